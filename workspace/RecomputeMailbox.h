#pragma once
// Where a background re-comparison queues its result (see TResultMailbox).

#include "WaitingCommand.h"

using TRecomputeMailbox = TResultMailbox;

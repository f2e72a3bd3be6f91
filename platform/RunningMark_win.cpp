#include "RunningMark.h"

#include "WideText_win.h"

namespace platform {

void MarkProgramRunning(std::u16string_view Name) {
  // The handle stays open on purpose: the system closes it when the process ends.
  CreateMutexW(nullptr, FALSE, detail::Wide(Name).c_str());
}

}  // namespace platform

#pragma once
// The modes each command that a comparison switches is enabled in. The
// control table of the main window names a row's command (its `Switch`);
// this table says when that command is usable. Rows stand in the order the
// commands are switched.

#include "WorkspaceView.h"

#include <span>

struct TCommandModes {
  TWorkspaceCommand Command;
  bool InText = false;    // after a text or document comparison
  bool InFolder = false;  // while a folder result is shown
};

// CancelCommand (while a command waits), BackToFolder (a pair opened from
// a folder result) and NextFilePair / PrevFilePair (such a pair with a
// different row after or before it) follow states of their own, not the mode.
inline constexpr TCommandModes CommandModes[] = {
    {TWorkspaceCommand::PrevDiff, true, true},
    {TWorkspaceCommand::NextDiff, true, true},
    // Merging, saving, undo and editing have no contents to work on in folder mode.
    {TWorkspaceCommand::LeftToRight, true, false},
    {TWorkspaceCommand::RightToLeft, true, false},
    {TWorkspaceCommand::SaveLeft, true, false},
    {TWorkspaceCommand::SaveRight, true, false},
    {TWorkspaceCommand::Undo, true, false},
    {TWorkspaceCommand::AllLeftDiffsToRight, true, false},
    {TWorkspaceCommand::AllRightDiffsToLeft, true, false},
    {TWorkspaceCommand::FirstDiff, true, true},
    {TWorkspaceCommand::LastDiff, true, true},
    {TWorkspaceCommand::EditSelected, true, false},
    {TWorkspaceCommand::SavePatch, true, false},
    {TWorkspaceCommand::Refresh, true, true},
};

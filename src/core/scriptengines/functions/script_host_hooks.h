// What the host program lends the scripts' global functions (clipboard, message boxes, the
// main window's caption and status, saving the project); the status, progress and message
// box hooks that actions share too are in host_hook.h. Set before runs, read from any run thread; a hook
// that is not set leaves the command-line behaviour.
#pragma once

#include <string>

#include "core/scripting/host_hook.h"

namespace quillon {

struct TScriptHostHooks {
  TScriptHostHook<std::string()> GetClipBoardText;
  TScriptHostHook<void(const std::string&)> CopyToClipBoard;
  TScriptHostHook<void()> SaveProject;
  TScriptHostHook<void(const std::string&)> SetCaption;
  TScriptHostHook<void(const std::string&)> SetBuildStatus;
  // The actions' message box hook itself, so a host sets it once for both.
  TMessageBoxMethod& MessageBox = MessageBoxHook();
};

TScriptHostHooks& ScriptHostHooks();

}  // namespace quillon

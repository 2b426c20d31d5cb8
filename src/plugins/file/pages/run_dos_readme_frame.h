// The "Read Me" page of Run DOS Command: fixed text on what the action is for. It reads and
// writes nothing.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TRunDOSReadme : public TPageModel {
 public:
  static constexpr const char* kText =
      "This action runs a command through the system's command interpreter. It is meant for the "
      "interpreter's built-in commands (such as cd, echo and ls; help lists the built-in commands) and "
      "for batch files and shell scripts.\n\n"
      "To run a program, use the Execute Program action instead.";

  TRunDOSReadme() : TPageModel("Read Me") { AddControl("memReadMe", TextState(kText)); }
};

}  // namespace quillon

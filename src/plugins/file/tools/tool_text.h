// Adding an expanded text (TToolText: the text the program gets and the text the log shows,
// password values masked) whole as unquoted words to the robocopy command line.
#pragma once

#include "core/actions/execute_base_action.h"
#include "core/process/command_line_builder.h"

namespace quillon {

// The words go in as an argument's name with the real text; the log shows the display text.
// (A named argument with a value goes through the program-running base's AddToolArgument.)
inline IArgumentPtr AddToolWords(ICommandLineBuilder& builder, const TToolText& words) {
  IArgumentPtr argument = builder.AddArgument(words.Value, "", TQuoted::qtNone);
  if (words.Shown != words.Value) argument->GetImplementation()->SetLogName(words.Shown);
  return argument;
}

}  // namespace quillon

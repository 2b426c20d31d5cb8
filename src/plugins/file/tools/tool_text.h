// Adding an expanded property (TToolText: the text the program gets and the text the log
// shows, password values masked) to the xcopy and robocopy command lines.
#pragma once

#include <string>
#include <string_view>

#include "core/actions/execute_base_action.h"
#include "core/process/command_line_builder.h"

namespace quillon {

// Adds the argument with the real value; the log form shows the display text instead.
inline IArgumentPtr AddToolArgument(ICommandLineBuilder& builder, std::string_view name, const TToolText& value,
                                    TQuoted quoted) {
  IArgumentPtr argument = builder.AddArgument(name, value.Value, quoted);
  if (value.Shown != value.Value) argument->GetImplementation()->SetLogValue(value.Shown);
  return argument;
}

// The same for a text added whole as an argument's name (unquoted words).
inline IArgumentPtr AddToolWords(ICommandLineBuilder& builder, const TToolText& words) {
  IArgumentPtr argument = builder.AddArgument(words.Value, "", TQuoted::qtNone);
  if (words.Shown != words.Value) argument->GetImplementation()->SetLogName(words.Shown);
  return argument;
}

}  // namespace quillon

#include "libs/cmdline/parse_result.h"

#include "libs/cmdline/command_definition.h"

namespace quillon::cmdline {

std::string TCommandLineParseResult::GetErrorText() const {
  std::string text;
  for (const std::string& error : errors_) {
    text += error;
    text += '\n';
  }
  return text;
}

std::string TCommandLineParseResult::GetCommandName() const {
  return command_ ? command_->GetName() : std::string();
}

}  // namespace quillon::cmdline

/*
 * Builds the error text and puts places before errors; errors_ and located_ grow together in
 * AddError, so one index serves both.
 */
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

void TCommandLineParseResult::LocateErrorsSince(std::size_t first, const std::string& place) {
  for (std::size_t i = first; i < errors_.size(); ++i) {
    // An error from a nested file was already placed by the inner call and keeps that place.
    if (located_[i]) continue;
    errors_[i].insert(0, place);
    located_[i] = true;
  }
}

bool TCommandLineParseResult::GetHasParameterFileErrors() const {
  for (std::size_t i = 0; i < errors_.size(); ++i) {
    // The two prefixes catch errors about a file named directly on the command line, which get no
    // place.
    if (located_[i] || errors_[i].starts_with("Parameter File [") || errors_[i].starts_with("Error parsing Parameter File ["))
      return true;
  }
  return false;
}

}  // namespace quillon::cmdline

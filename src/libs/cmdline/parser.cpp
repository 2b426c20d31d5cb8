/*
 * Turns argument texts into set options, a selected command and error lines. Parse first clears
 * what an earlier run left behind, then ParseArguments walks the list, and Validate reports
 * required options that stayed unset. An argument that names a parameter file goes to
 * ParseParameterFile, which reads its lines and hands them back to ParseArguments, so files can
 * nest. The nested calls share unamedIndex_ and openFiles_ and write into the same result.
 */
#include "libs/cmdline/parser.h"

#include <system_error>

#include "libs/cmdline/command_definition.h"
#include "libs/cmdline/console.h"
#include "libs/cmdline/options_registry.h"
#include "libs/cmdline/parameter_file.h"
#include "libs/cmdline/parse_result.h"

namespace quillon::cmdline {
namespace {

bool IsQuote(char c) { return c == '"' || c == '\''; }

// An option that does not offer IOptionDefInvoke counts as not found.
bool WasFound(const std::shared_ptr<IOptionDefinition>& option) {
  auto invoke = Supports<IOptionDefInvoke>(option);
  return invoke && invoke->WasFound();
}

void ClearFound(const ICommandDefinition& command) {
  OptionList options;
  command.GetAllRegisteredOptions(options);
  for (const auto& option : options)
    if (auto invoke = Supports<IOptionDefInvoke>(option)) invoke->ClearFound();
}

// Required options of one command that no argument set: every named one, but only the first
// positional one, since the later ones could not have been given without it.
void ValidateNamed(const ICommandDefinition& command, TCommandLineParseResult& result) {
  for (const auto& option : command.GetRegisteredOptions())
    if (option->GetRequired() && !WasFound(option))
      result.AddError("Required option [" + option->GetLongName() + "] was not specified");
}

void ValidateUnnamed(const ICommandDefinition& command, TCommandLineParseResult& result) {
  for (const auto& option : command.GetUnNamedOptions()) {
    if (option->GetRequired() && !WasFound(option)) {
      result.AddError("Required parameter <" + option->GetShortName() + "> was not specified");
      return;
    }
  }
}

}  // namespace

TCommandLineParser::TCommandLineParser(std::string nameValueSeparator)
    : nameValueSeparator_(std::move(nameValueSeparator)) {}

std::shared_ptr<ICommandLineParseResult> TCommandLineParser::Parse() { return Parse(ProcessArguments()); }

std::shared_ptr<ICommandLineParseResult> TCommandLineParser::Parse(const std::vector<std::string>& arguments) {
  auto result = std::make_shared<TCommandLineParseResult>();
  // Options remember being set; a second parse must not count what the first one set.
  for (const auto& command : TOptionsRegistry::GetAllCommands()) ClearFound(*command);
  // The position and the list of open files live in the parser, so one parser object cannot run
  // two parses at the same time.
  unamedIndex_ = 0;
  openFiles_.clear();
  ParseArguments(arguments, *result);
  Validate(*result);
  return result;
}

std::shared_ptr<IOptionDefinition> TCommandLineParser::FindOption(std::string_view name,
                                                                  const ICommandDefinition& command) {
  std::shared_ptr<IOptionDefinition> option;
  if (command.TryGetOption(name, option)) return option;
  // A command's own option hides a global one of the same name. The default command is the global
  // one, so a second lookup there would be pointless.
  if (!command.GetIsDefault() && TOptionsRegistry::GetDefaultCommand()->TryGetOption(name, option)) return option;
  return nullptr;
}

std::shared_ptr<IOptionDefinition> TCommandLineParser::FindParameterFileOption(const ICommandDefinition& command) {
  const ICommandDefinition* global = TOptionsRegistry::GetDefaultCommand().get();
  for (const ICommandDefinition* owner : {&command, global}) {
    for (const auto& option : owner->GetRegisteredOptions())
      if (option->GetIsOptionFile()) return option;
  }
  return nullptr;
}

std::string_view TCommandLineParser::NamePart(std::string_view text) const {
  // With a blank or empty separator the text holds no value, so all of it is the name. Otherwise
  // "out:x" with ":" gives "out", and a text without the separator comes back whole.
  if (nameValueSeparator_ == " " || nameValueSeparator_.empty()) return text;
  return text.substr(0, text.find(nameValueSeparator_));
}

bool TCommandLineParser::IsOptionArgument(std::string_view argument, const ICommandDefinition& command) const {
  if (argument.empty()) return false;
  if (argument.front() == '-' || argument.front() == '@') return true;
  // "/tmp/x" is looked up as "tmp/x" and stays a plain value unless an option has that name.
  return argument.front() == '/' && FindOption(NamePart(argument.substr(1)), command) != nullptr;
}

void TCommandLineParser::ParseArguments(const std::vector<std::string>& arguments, TCommandLineParseResult& result,
                                        const std::vector<std::string>* places) {
  std::shared_ptr<ICommandDefinition> command = TOptionsRegistry::GetDefaultCommand();
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.empty()) continue;
    // However the argument's turn ends, what it caused is placed at its line.
    struct TPlaceErrors {
      TCommandLineParseResult& result;
      // The number of errors before this argument; those from this index on are its own.
      std::size_t first;
      const std::string* place;
      ~TPlaceErrors() {
        if (place != nullptr) result.LocateErrorsSince(first, *place);
      }
    } placeErrors{result, result.Errors().size(), places != nullptr && i < places->size() ? &(*places)[i] : nullptr};

    std::shared_ptr<IOptionDefinition> option;
    std::string name;
    std::string value;
    bool named = IsOptionArgument(argument, *command);
    if (!named) {
      if (command->GetIsDefault()) {
        // Tried before the positional options, so a text equal to a command's name selects the
        // command while the default one is active.
        if (auto selected = TOptionsRegistry::GetCommandByName(argument)) {
          command = selected;
          result.SetCommand(selected);
          // Positions start again, now counted in the selected command's own list.
          unamedIndex_ = 0;
          continue;
        }
      }
      const OptionList& positional = command->GetUnNamedOptions();
      // With two positional options, the texts a, b and c go to the first, to the second, and then
      // to the second again if it repeats; otherwise c is an unknown option.
      if (unamedIndex_ >= 0 && static_cast<std::size_t>(unamedIndex_) < positional.size()) {
        option = positional[static_cast<std::size_t>(unamedIndex_++)];
      } else if (unamedIndex_ > 0 && positional.back()->GetRepeats()) {
        option = positional.back();
      } else {
        result.AddError("Unknown option : " + argument);
        continue;
      }
      name = argument;
    } else {
      std::string_view text = argument;
      text.remove_prefix(text.starts_with("--") ? 2 : 1);
      if (nameValueSeparator_ != " ") {
        // Only the first separator splits: "-url:a:b" with ":" gives the name "url" and the value
        // "a:b".
        std::size_t separator = nameValueSeparator_.empty() ? std::string_view::npos : text.find(nameValueSeparator_);
        if (separator == std::string_view::npos) {
          name = text;
        } else {
          name = text.substr(0, separator);
          value = text.substr(separator + nameValueSeparator_.size());
          // One pair of surrounding quotes is removed. The size check leaves a value that is a
          // single quote character alone.
          if (value.size() > 1 && IsQuote(value.front()) && IsQuote(value.back()))
            value = value.substr(1, value.size() - 2);
        }
      } else {
        name = text;
        // The value is the next argument unless that looks like an option itself. Moving i on
        // consumes it, while errors are still placed at the option's own line, because placeErrors
        // took its place before.
        if (i + 1 < arguments.size() && !IsOptionArgument(arguments[i + 1], *command)) value = arguments[++i];
      }
      option = FindOption(name, *command);
      if (!option && argument.front() == '@') {
        // "@FILE" names a parameter file for a host that reads them, as long as no option
        // bears that name.
        if (auto fileOption = FindParameterFileOption(*command); fileOption && fileOption->GetHasValue()) {
          // Takes everything after "@" instead of name, which would lose the rest of a file name
          // that contains the separator.
          ParseParameterFile(argument.substr(1), result);
          continue;
        }
      }
      if (!option) {
        result.AddError("Unknown command line option : " + argument);
        continue;
      }
    }

    // A value that was given but is empty, as in "-out:" or "-out:\"\"", is treated like a missing
    // one.
    if (option->GetHasValue() && value.empty()) {
      result.AddError("Option [" + name + "] expected a following " + nameValueSeparator_ +
                      "<value> but none was found");
      continue;
    }
    if (option->GetIsOptionFile()) {
      ParseParameterFile(!named ? argument : value.empty() ? name : value, result);
      continue;
    }
    try {
      // A positional option gets the argument itself, since value is filled only for named ones.
      // Exceptions end here as error lines, so the arguments after this one are still handled.
      if (auto invoke = Supports<IOptionDefInvoke>(option)) invoke->Invoke(named ? value : argument);
    } catch (const std::exception& error) {
      result.AddError("Error setting option : " + name + " to " + value + " : " + error.what());
    } catch (...) {
      result.AddError("Error setting option : " + name + " to " + value + " : unknown error");
    }
  }
}

void TCommandLineParser::ParseParameterFile(const std::string& fileName, TCommandLineParseResult& result) {
  std::error_code error;
  if (!std::filesystem::exists(fileName, error) || std::filesystem::is_directory(fileName, error)) {
    result.AddError("Parameter File [" + fileName + "] does not exist");
    return;
  }
  // Resolves links and dot parts, so "a.txt" and "./a.txt" compare as the same file. A relative
  // name is taken from the process's working directory, not from the folder of the file that names
  // it.
  std::filesystem::path identity = std::filesystem::weakly_canonical(fileName, error);
  if (error) identity = std::filesystem::absolute(fileName, error);
  // Only files still being read are compared, so naming the same file twice in a row is allowed.
  for (const auto& open : openFiles_) {
    if (open == identity) {
      result.AddError("Parameter File [" + fileName + "] includes itself");
      return;
    }
  }
  // Each level takes stack; a long chain of distinct files must end with a message, not a crash.
  if (openFiles_.size() >= kMaxParameterFileDepth) {
    // The outermost file finds the list empty, so 64 files can be open at once and the 65th is
    // refused.
    result.AddError("Parameter File [" + fileName + "] nested more than " + std::to_string(kMaxParameterFileDepth) +
                    " levels deep");
    return;
  }
  openFiles_.push_back(identity);
  try {
    // A line's blanks at either end are no part of its argument; blank lines are skipped.
    std::vector<std::string> arguments;
    // Runs parallel to arguments: both get one entry for each line that is not blank.
    std::vector<std::string> places;
    int number = 0;
    for (const std::string& line : ReadParameterFileLines(fileName)) {
      ++number;
      const std::size_t first = line.find_first_not_of(" \t");
      if (first == std::string::npos) continue;
      arguments.push_back(line.substr(first, line.find_last_not_of(" \t") - first + 1));
      places.push_back(fileName + ":" + std::to_string(number) + ": ");
    }
    // Starts only after the whole file was read, so a file that fails while being read sets no
    // options.
    ParseArguments(arguments, result, &places);
  } catch (const std::exception& failure) {
    result.AddError("Error parsing Parameter File [" + fileName + "] : " + failure.what());
  }
  // Also reached after a caught failure, so the file can be named again later in the same parse.
  openFiles_.pop_back();
}

// Runs after all arguments, so its errors carry no place. Global options are checked first, then
// those of the selected command, if there is one.
void TCommandLineParser::Validate(TCommandLineParseResult& result) const {
  const auto& defaults = *TOptionsRegistry::GetDefaultCommand();
  ValidateNamed(defaults, result);
  ValidateUnnamed(defaults, result);
  if (auto command = result.GetCommand()) {
    ValidateUnnamed(*command, result);
    ValidateNamed(*command, result);
  }
}

}  // namespace quillon::cmdline

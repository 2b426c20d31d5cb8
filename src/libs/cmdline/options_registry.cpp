/*
 * Holds the commands, global options and text settings of the process in one state object that
 * every function reaches through State(). Hosts register commands first and then parse; Parse
 * hands the current separator to a new parser. Enumeration works on sorted lists built for each
 * call, and the default command is kept apart from the named ones.
 */
#include "libs/cmdline/options_registry.h"

#include <algorithm>

#include "core/base/exception.h"
#include "core/base/names.h"
#include "libs/cmdline/console.h"
#include "libs/cmdline/parse_result.h"
#include "libs/cmdline/parser.h"

namespace quillon::cmdline {
namespace {

struct RegistryState {
  // Kept outside commandDefs, so neither a lookup by name nor EnumerateCommands reaches it.
  std::shared_ptr<ICommandDefinition> defaultCommand =
      std::make_shared<TCommandDefImpl>("", "", "", "", "", false, true);
  NameMap<std::shared_ptr<ICommandDefinition>> commandDefs;
  std::string nameValueSeparator = ":";
  int32_t descriptionTab = 35;
  // Measured once, when the state is created; a later resize of the terminal has no effect unless
  // the host calls SetConsoleWidth.
  int32_t consoleWidth = GetConsoleWidth();
};

RegistryState& State() {
  // Built on the first call, so registration works even from static initialisers in other source
  // files, whatever order they run in.
  static RegistryState state;
  return state;
}

std::vector<std::shared_ptr<ICommandDefinition>> VisibleCommandsByName() {
  std::vector<std::shared_ptr<ICommandDefinition>> commands;
  // Copying the pointers keeps the commands alive and lets a callback register or clear commands
  // without disturbing the loop that calls it.
  for (const auto& [name, command] : State().commandDefs)
    if (command->GetVisible()) commands.push_back(command);
  std::sort(commands.begin(), commands.end(),
            [](const auto& a, const auto& b) { return CompareText(a->GetName(), b->GetName()) < 0; });
  return commands;
}

std::shared_ptr<ICommandDefinition> CommandOrRaise(std::string_view name) {
  auto command = TOptionsRegistry::GetCommandByName(name);
  if (!command) throw Exception("Unknown command : " + std::string(name));
  return command;
}

}  // namespace

TCommandDefinition TOptionsRegistry::RegisterCommand(std::string name, std::string alias, std::string description,
                                                     std::string helpText, std::string usage, bool visible) {
  // The key is taken before name is moved away below. "Build" and "build" both give "build", so
  // the second registration raises and leaves the registry unchanged.
  std::string key = LowerAscii(name);
  if (State().commandDefs.contains(key)) throw EListError("Duplicates not allowed");
  auto command = std::make_shared<TCommandDefImpl>(std::move(name), std::move(alias), std::move(description),
                                                   std::move(helpText), std::move(usage), visible);
  // The map and the returned definition share one command, so options declared through the
  // definition afterwards are seen by lookups here. The definition stays usable after Clear, but
  // its command is then no longer registered.
  State().commandDefs.emplace(std::move(key), command);
  return TCommandDefinition(command);
}

std::shared_ptr<ICommandDefinition> TOptionsRegistry::GetCommandByName(std::string_view name) {
  auto found = State().commandDefs.find(name);
  return found == State().commandDefs.end() ? nullptr : found->second;
}

std::shared_ptr<ICommandDefinition> TOptionsRegistry::GetDefaultCommand() { return State().defaultCommand; }

std::vector<std::shared_ptr<ICommandDefinition>> TOptionsRegistry::GetAllCommands() {
  std::vector<std::shared_ptr<ICommandDefinition>> commands{State().defaultCommand};
  for (const auto& [name, command] : State().commandDefs) commands.push_back(command);
  return commands;
}

void TOptionsRegistry::Clear() {
  // The default command is emptied rather than replaced, so pointers obtained from
  // GetDefaultCommand stay current. The separator, description column and width keep their values.
  State().defaultCommand->Clear();
  State().commandDefs.clear();
}

std::shared_ptr<ICommandLineParseResult> TOptionsRegistry::Parse() {
  // The separator is read at this moment, so a change has to come before the call.
  return TCommandLineParser(NameValueSeparator()).Parse();
}

std::shared_ptr<ICommandLineParseResult> TOptionsRegistry::Parse(const std::vector<std::string>& arguments) {
  return TCommandLineParser(NameValueSeparator()).Parse(arguments);
}

void TOptionsRegistry::EnumerateCommands(const CommandNamesProc& proc) {
  for (const auto& command : VisibleCommandsByName()) proc(command->GetName(), command->GetDescription());
}

void TOptionsRegistry::EnumerateCommands(const CommandProc& proc) {
  for (const auto& command : VisibleCommandsByName()) proc(command);
}

void TOptionsRegistry::EmumerateCommandOptions(std::string_view commandName, const OptionNamesProc& proc) {
  // An empty name does not select the default command; it raises like any other name that is not
  // registered.
  CommandOrRaise(commandName)->EmumerateCommandOptions(proc);
}

void TOptionsRegistry::EmumerateCommandOptions(std::string_view commandName, const OptionProc& proc) {
  CommandOrRaise(commandName)->EmumerateCommandOptions(proc);
}

// Returns a reference to the stored text, so a caller that keeps it sees later changes by
// SetNameValueSeparator.
const std::string& TOptionsRegistry::NameValueSeparator() { return State().nameValueSeparator; }
void TOptionsRegistry::SetNameValueSeparator(std::string separator) {
  State().nameValueSeparator = std::move(separator);
}
int32_t TOptionsRegistry::DescriptionTab() { return State().descriptionTab; }
// Stored without a range check, as is the width below.
void TOptionsRegistry::SetDescriptionTab(int32_t column) { State().descriptionTab = column; }
int32_t TOptionsRegistry::ConsoleWidth() { return State().consoleWidth; }
void TOptionsRegistry::SetConsoleWidth(int32_t width) { State().consoleWidth = width; }

}  // namespace quillon::cmdline

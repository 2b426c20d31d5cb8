// Usage text of the registered commands and options, handed to the host one line a call.
#include <string>
#include <string_view>

#include "libs/cmdline/command_definition.h"
#include "libs/cmdline/console.h"
#include "libs/cmdline/options_registry.h"
#include "libs/cmdline/text_layout.h"

namespace quillon::cmdline {
namespace {

constexpr std::string_view kCommandBreakChars = " -\t";
constexpr std::string_view kOptionBreakChars = "\t ,-";

// Host texts may hold line breaks of their own; each becomes a line of its own.
void EmitText(std::string_view text, const TOptionsRegistry::LineProc& proc) {
  // With no width limit and no break characters, WrapText splits only at line breaks; an empty
  // text calls proc not at all.
  for (const std::string& line : WrapText(text, INT64_MAX, "")) proc(TrimRight(line));
}

// An option "output" with short name "o", a value and the separator ":" gives "
// -output|-o:<output>" plus the two-character end.
std::string OptionHead(const IOptionDefinition& option) {
  std::string head = option.GetIsUnnamed() ? " <" + option.GetShortName() + ">" : " -" + option.GetLongName();
  if (!option.GetIsUnnamed() && !option.GetShortName().empty()) head += "|-" + option.GetShortName();
  if (option.GetHasValue()) head += TOptionsRegistry::NameValueSeparator() + "<" + option.GetLongName() + ">";
  // Both endings are two characters wide, so the marker does not shift the columns.
  head += option.GetUsageMarker() ? " +" : "  ";
  return head;
}

void PrintOption(const IOptionDefinition& option, const TOptionsRegistry::LineProc& proc) {
  const int64_t tab = TOptionsRegistry::DescriptionTab();
  const int64_t descriptionWidth = int64_t{TOptionsRegistry::ConsoleWidth()} - tab;
  // With a console width of 80 and a tab of 25 the text wraps at 54, so a full line ends at column
  // 79, one short of the edge.
  std::vector<std::string> lines = WrapText(option.GetHelpText(), descriptionWidth - 1, kOptionBreakChars);
  std::string head = OptionHead(option);
  if (lines.empty()) {
    proc(TrimRight(head));
    return;
  }
  // A head wider than the tab is not cut; it pushes the first description line to the right, while
  // the following lines still start at the tab.
  proc(PadRight(head, tab) + Trim(lines.front()));
  for (std::size_t i = 1; i < lines.size(); ++i) proc(std::string(static_cast<std::size_t>(tab), ' ') + Trim(lines[i]));
  // A description of several lines is set off from the next option by an empty line.
  if (lines.size() > 1) proc("");
}

void PrintOptions(const ICommandDefinition& command, const TOptionsRegistry::LineProc& proc) {
  for (const auto& option : SortedOptions(command)) PrintOption(*option, proc);
}

void PrintCommandLine(const ICommandDefinition& command, const TOptionsRegistry::LineProc& proc) {
  const int64_t tab = TOptionsRegistry::DescriptionTab();
  const int64_t width = int64_t{TOptionsRegistry::ConsoleWidth()} - tab - 2;
  std::vector<std::string> lines = WrapText(command.GetDescription(), width, kCommandBreakChars);
  std::string head(1, ' ');
  // The leading blank and a name padded to tab - 1 together fill tab columns, so the description
  // starts where its continuation lines do.
  head += PadRight(command.GetName(), tab - 1);
  proc(lines.empty() ? TrimRight(head) : TrimRight(head + lines.front()));
  for (std::size_t i = 1; i < lines.size(); ++i) proc(TrimRight(std::string(static_cast<std::size_t>(tab), ' ') + lines[i]));
  proc("");
}

}  // namespace

void TOptionsRegistry::PrintUsage(std::string_view commandName, const LineProc& proc) {
  if (commandName.empty()) {
    // Without a command name the general usage is printed, including its usage line.
    PrintUsage(proc, true);
    return;
  }
  auto command = GetCommandByName(commandName);
  if (!command) {
    proc("Unknown command : " + std::string(commandName));
    return;
  }
  PrintUsage(command, proc);
}

void TOptionsRegistry::PrintUsage(const std::shared_ptr<ICommandDefinition>& command, const LineProc& proc) {
  const std::string program = ProgramName();
  // The default command stands for the global options, so it gets no usage line or description.
  if (command->GetIsDefault()) {
    proc("");
    proc("Options:");
  } else {
    proc("Usage: " + program + " " + command->GetUsage());
    proc("");
    EmitText(command->GetDescription(), proc);
    if (!command->GetHelpText().empty()) {
      proc("");
      EmitText(command->GetHelpText(), proc);
    }
    proc("");
    proc("Options:");
  }
  PrintOptions(*command, proc);
  // Global options follow under the same heading, because the parser accepts them together with
  // every command.
  if (!command->GetIsDefault()) PrintOptions(*GetDefaultCommand(), proc);
  if (!command->GetExamples().empty()) {
    proc("");
    proc("Examples :");
    for (const std::string& example : command->GetExamples()) {
      proc("");
      proc("  " + program + " " + example);
    }
  }
}

void TOptionsRegistry::PrintUsage(const LineProc& proc, bool printDefaultUsageLine) {
  const std::string program = ProgramName();
  proc("");
  // With at most one registered command there is nothing to choose, so the command list is left
  // out. Only this branch looks at printDefaultUsageLine.
  if (GetAllCommands().size() <= 1) {
    if (printDefaultUsageLine) {
      proc("");
      proc("Usage : " + program + " [options]");
    }
    PrintUsage(GetDefaultCommand(), proc);
    return;
  }
  proc("Usage : " + program + " [command] [options]");
  proc("");
  proc("Commands :");
  EnumerateCommands([&proc](const std::shared_ptr<ICommandDefinition>& command) { PrintCommandLine(*command, proc); });
  // Ends the list with the global options only; a command's own options appear when usage is asked
  // for that command.
  PrintUsage(GetDefaultCommand(), proc);
}

}  // namespace quillon::cmdline

// The process-wide registry of commands and options that a host program declares before it
// parses its command line and prints usage text. Not thread-safe: register, parse and print
// from one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "libs/cmdline/command_definition.h"

namespace quillon::cmdline {

class ICommandLineParseResult;

class TOptionsRegistry {
 public:
  using CommandNamesProc = std::function<void(const std::string& name, const std::string& description)>;
  using CommandProc = std::function<void(const std::shared_ptr<ICommandDefinition>& command)>;
  // Receives one line of usage text a call; an empty text is an empty line.
  using LineProc = std::function<void(const std::string& line)>;

  TOptionsRegistry() = delete;

  // Raises EListError "Duplicates not allowed" for a name registered before (in any case).
  static TCommandDefinition RegisterCommand(std::string name, std::string alias, std::string description,
                                            std::string helpText, std::string usage, bool visible = true);
  // Nothing when no command has that name.
  static std::shared_ptr<ICommandDefinition> GetCommandByName(std::string_view name);
  // The command without a name that holds the global options.
  static std::shared_ptr<ICommandDefinition> GetDefaultCommand();
  // The default command first, then every registered command, visible or not.
  static std::vector<std::shared_ptr<ICommandDefinition>> GetAllCommands();
  // Drops the global options and every registered command.
  static void Clear();

  static std::shared_ptr<ICommandLineParseResult> Parse();
  static std::shared_ptr<ICommandLineParseResult> Parse(const std::vector<std::string>& arguments);

  // Visible commands, sorted by name without regard to letter case.
  static void EnumerateCommands(const CommandNamesProc& proc);
  static void EnumerateCommands(const CommandProc& proc);
  // Raises Exception "Unknown command : " + name for a name not registered.
  static void EmumerateCommandOptions(std::string_view commandName, const OptionNamesProc& proc);
  static void EmumerateCommandOptions(std::string_view commandName, const OptionProc& proc);

  // Usage text of one command by name (empty: the whole program), of one command, or of the
  // whole program.
  static void PrintUsage(std::string_view commandName, const LineProc& proc);
  static void PrintUsage(const std::shared_ptr<ICommandDefinition>& command, const LineProc& proc);
  static void PrintUsage(const LineProc& proc, bool printDefaultUsageLine);

  // Global options, held by the default command.
  template <class T>
  static std::shared_ptr<IOptionDefinition> RegisterOption(std::string longName, std::string shortName,
                                                           std::string helpText,
                                                           std::function<void(const T&)> setter) {
    return TCommandDefinition(GetDefaultCommand())
        .RegisterOption<T>(std::move(longName), std::move(shortName), std::move(helpText), std::move(setter));
  }
  template <class E>
    requires std::is_enum_v<E>
  static std::shared_ptr<IOptionDefinition> RegisterOption(std::string longName, std::string shortName,
                                                           std::string helpText, TEnumNames<E> names,
                                                           std::function<void(const E&)> setter) {
    return TCommandDefinition(GetDefaultCommand())
        .RegisterOption<E>(std::move(longName), std::move(shortName), std::move(helpText), std::move(names),
                           std::move(setter));
  }
  template <class T>
  static std::shared_ptr<IOptionDefinition> RegisterUnNamedOption(std::string name, std::string helpText,
                                                                  std::function<void(const T&)> setter) {
    return TCommandDefinition(GetDefaultCommand())
        .RegisterUnNamedOption<T>(std::move(name), std::move(helpText), std::move(setter));
  }

  // Splits "-name:value"; ":" unless changed. A blank takes the value from the next argument.
  static const std::string& NameValueSeparator();
  static void SetNameValueSeparator(std::string separator);
  // Column at which descriptions start in usage text; 35 unless changed.
  static int32_t DescriptionTab();
  static void SetDescriptionTab(int32_t column);
  // Width usage text wraps to: the terminal's when standard output was one at start-up,
  // otherwise kNoConsoleWidth (no wrapping).
  static int32_t ConsoleWidth();
  static void SetConsoleWidth(int32_t width);
};

}  // namespace quillon::cmdline

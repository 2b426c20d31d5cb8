// Reads argument texts into the options and commands of TOptionsRegistry. Bad input never
// raises: every problem becomes an error line of the result, and parsing goes on.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"

namespace quillon::cmdline {

class ICommandDefinition;
class IOptionDefinition;
class ICommandLineParseResult;
class TCommandLineParseResult;

class ICommandLineParser : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{6F970026-D1EE-4A3E-8A99-300AD3EE9C33}";

  // The process's own arguments.
  virtual std::shared_ptr<ICommandLineParseResult> Parse() = 0;
  virtual std::shared_ptr<ICommandLineParseResult> Parse(const std::vector<std::string>& arguments) = 0;
};

class TCommandLineParser final : public ICommandLineParser {
 public:
  // nameValueSeparator splits "-name:value"; a blank means the value is the next argument.
  explicit TCommandLineParser(std::string nameValueSeparator);

  // How deep parameter files may name further parameter files.
  static constexpr std::size_t kMaxParameterFileDepth = 64;

  std::shared_ptr<ICommandLineParseResult> Parse() override;
  std::shared_ptr<ICommandLineParseResult> Parse(const std::vector<std::string>& arguments) override;

 private:
  // places, when given, holds each argument's "FILE:LINE: " for the errors it causes.
  void ParseArguments(const std::vector<std::string>& arguments, TCommandLineParseResult& result,
                      const std::vector<std::string>* places = nullptr);
  void ParseParameterFile(const std::string& fileName, TCommandLineParseResult& result);
  void Validate(TCommandLineParseResult& result) const;

  // The option that name denotes in command, or else among the global options.
  static std::shared_ptr<IOptionDefinition> FindOption(std::string_view name, const ICommandDefinition& command);
  // The named option of command, or else the global one, whose value names a parameter file.
  static std::shared_ptr<IOptionDefinition> FindParameterFileOption(const ICommandDefinition& command);
  // The option name in the text after a prefix.
  std::string_view NamePart(std::string_view text) const;
  // Whether argument stands for an option rather than a value. "/" starts every absolute
  // path, so it counts as a prefix only before a registered option's name.
  bool IsOptionArgument(std::string_view argument, const ICommandDefinition& command) const;

  int unamedIndex_ = 0;
  std::string nameValueSeparator_;
  // Parameter files being read, outermost first; a file that reappears would never end.
  std::vector<std::filesystem::path> openFiles_;
};

}  // namespace quillon::cmdline

// The outcome of parsing a command line: the selected command and every problem found, one
// error line each, in the order the arguments gave them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"

namespace quillon::cmdline {

class ICommandDefinition;

class ICommandLineParseResult : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{1715B9FF-8A34-47C9-843E-619C5AEA3F32}";

  virtual bool GetHasErrors() const = 0;
  // The error lines, each followed by a line break.
  virtual std::string GetErrorText() const = 0;
  // The selected command's name; empty when none was selected.
  virtual std::string GetCommandName() const = 0;
};

// What the parser writes into a result.
class IInternalParseResult : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{9EADABED-511B-4095-9ACA-A5E431AB653D}";

  virtual void AddError(std::string error) = 0;
  virtual void SetCommand(std::shared_ptr<ICommandDefinition> command) = 0;
  virtual std::shared_ptr<ICommandDefinition> GetCommand() const = 0;
};

class TCommandLineParseResult final : public ICommandLineParseResult, public IInternalParseResult {
 public:
  bool GetHasErrors() const override { return !errors_.empty(); }
  std::string GetErrorText() const override;
  std::string GetCommandName() const override;

  void AddError(std::string error) override {
    errors_.push_back(std::move(error));
    located_.push_back(false);
  }
  // Prefixes the errors from index first on that have no place yet with place ("FILE:LINE: "):
  // those an argument read from a parameter file caused.
  void LocateErrorsSince(std::size_t first, const std::string& place);
  // Whether any error came from a parameter file: its lines say all, without the usage.
  bool GetHasParameterFileErrors() const;
  void SetCommand(std::shared_ptr<ICommandDefinition> command) override { command_ = std::move(command); }
  std::shared_ptr<ICommandDefinition> GetCommand() const override { return command_; }

  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  std::vector<std::string> errors_;
  std::vector<bool> located_;
  std::shared_ptr<ICommandDefinition> command_;
};

}  // namespace quillon::cmdline

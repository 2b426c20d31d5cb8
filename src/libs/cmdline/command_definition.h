// A command of the command line ("build", "run", ...) with its own options and examples, and
// the value type through which a host declares them. The registry's default command, with an
// empty name, holds the global options.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"
#include "core/base/names.h"
#include "libs/cmdline/option_definition.h"

namespace quillon::cmdline {

using OptionList = std::vector<std::shared_ptr<IOptionDefinition>>;
using OptionNamesProc =
    std::function<void(const std::string& longName, const std::string& shortName, const std::string& helpText)>;
using OptionProc = std::function<void(const std::shared_ptr<IOptionDefinition>& option)>;

class ICommandDefinition : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{58199FE2-19DF-4F9B-894F-BD1C5B62E0CB}";

  // Named options in registration order.
  virtual const OptionList& GetRegisteredOptions() const = 0;
  // Positional options in registration order.
  virtual const OptionList& GetUnNamedOptions() const = 0;
  // Appends the positional, then the named options to list.
  virtual void GetAllRegisteredOptions(OptionList& list) const = 0;
  virtual const std::string& GetName() const = 0;
  // Stored and shown only; commands are found by name.
  virtual const std::string& GetAlias() const = 0;
  virtual const std::string& GetDescription() const = 0;
  virtual const std::string& GetHelpText() const = 0;
  // The usage line after the program name.
  virtual const std::string& GetUsage() const = 0;
  virtual bool GetVisible() const = 0;
  virtual bool GetIsDefault() const = 0;
  virtual const std::vector<std::string>& GetExamples() const = 0;
  // A later option with a name already known takes that name over.
  virtual void AddOption(std::shared_ptr<IOptionDefinition> option) = 0;
  virtual bool TryGetOption(std::string_view name, std::shared_ptr<IOptionDefinition>& option) const = 0;
  virtual bool HasOption(std::string_view name) const = 0;
  // Drops every option.
  virtual void Clear() = 0;
  // Every option, positional and named, sorted by long name without regard to letter case.
  virtual void EmumerateCommandOptions(const OptionNamesProc& proc) const = 0;
  virtual void EmumerateCommandOptions(const OptionProc& proc) const = 0;
  virtual void AddExample(std::string example) = 0;
};

class TCommandDefImpl final : public ICommandDefinition {
 public:
  TCommandDefImpl(std::string name, std::string alias, std::string description, std::string helpText,
                  std::string usage, bool visible, bool isDefault = false);

  const OptionList& GetRegisteredOptions() const override { return registeredOptions_; }
  const OptionList& GetUnNamedOptions() const override { return unnamedOptions_; }
  void GetAllRegisteredOptions(OptionList& list) const override;
  const std::string& GetName() const override { return name_; }
  const std::string& GetAlias() const override { return alias_; }
  const std::string& GetDescription() const override { return description_; }
  const std::string& GetHelpText() const override { return helpText_; }
  const std::string& GetUsage() const override { return usage_; }
  bool GetVisible() const override { return visible_; }
  bool GetIsDefault() const override { return isDefault_; }
  const std::vector<std::string>& GetExamples() const override { return examples_; }
  void AddOption(std::shared_ptr<IOptionDefinition> option) override;
  bool TryGetOption(std::string_view name, std::shared_ptr<IOptionDefinition>& option) const override;
  bool HasOption(std::string_view name) const override;
  void Clear() override;
  void EmumerateCommandOptions(const OptionNamesProc& proc) const override;
  void EmumerateCommandOptions(const OptionProc& proc) const override;
  void AddExample(std::string example) override { examples_.push_back(std::move(example)); }

 private:
  std::string name_;
  std::string alias_;
  std::string description_;
  std::string helpText_;
  std::string usage_;
  bool visible_;
  bool isDefault_;
  NameMap<std::shared_ptr<IOptionDefinition>> optionsLookup_;
  OptionList unnamedOptions_;
  OptionList registeredOptions_;
  std::vector<std::string> examples_;
};

// Every option of a command, positional and named, sorted by long name without regard to
// letter case (positional options have none and come first, in registration order).
OptionList SortedOptions(const ICommandDefinition& command);

// What registering a command gives the host: the command, and the means to declare its
// options and examples.
class TCommandDefinition {
 public:
  explicit TCommandDefinition(std::shared_ptr<ICommandDefinition> command) : command_(std::move(command)) {}

  const std::shared_ptr<ICommandDefinition>& Command() const { return command_; }
  const std::string& GetName() const { return command_->GetName(); }
  const std::string& GetAlias() const { return command_->GetAlias(); }
  const std::string& GetDescription() const { return command_->GetDescription(); }
  const std::string& GetUsage() const { return command_->GetUsage(); }
  const std::vector<std::string>& GetExamples() const { return command_->GetExamples(); }
  bool HasOption(std::string_view name) const { return command_->HasOption(name); }

  void AddExample(std::string example) { command_->AddExample(std::move(example)); }

  // A named option of type T (string, bool, an integer or floating-point type).
  template <class T>
  std::shared_ptr<IOptionDefinition> RegisterOption(std::string longName, std::string shortName,
                                                    std::string helpText, std::function<void(const T&)> setter) {
    return Add(MakeOption<T>(std::move(longName), std::move(shortName), std::move(helpText), std::move(setter)));
  }

  // A named option whose value is one of the member names of enumeration E.
  template <class E>
    requires std::is_enum_v<E>
  std::shared_ptr<IOptionDefinition> RegisterOption(std::string longName, std::string shortName,
                                                    std::string helpText, TEnumNames<E> names,
                                                    std::function<void(const E&)> setter) {
    return Add(MakeOption<E>(std::move(longName), std::move(shortName), std::move(helpText), std::move(names),
                             std::move(setter)));
  }

  // The next positional option; name appears in usage text as <name>.
  template <class T>
  std::shared_ptr<IOptionDefinition> RegisterUnNamedOption(std::string name, std::string helpText,
                                                           std::function<void(const T&)> setter) {
    return Add(MakeUnNamedOption<T>(std::move(name), std::move(helpText), std::move(setter)));
  }

 private:
  std::shared_ptr<IOptionDefinition> Add(std::shared_ptr<TOptionDefinition> option) {
    command_->AddOption(option);
    return option;
  }

  std::shared_ptr<ICommandDefinition> command_;
};

}  // namespace quillon::cmdline

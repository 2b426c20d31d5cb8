// Assembles the argument text of an external tool from an ordered list of named arguments,
// each with its separators and quoting rule, in two forms: the real text for the process and
// a log text in which password values are masked.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/interface.h"

namespace quillon {

class TArgument;
class TCommandLine;

enum class TQuoted { qtNone, qtSingle, qtDouble, qtAutoSingle, qtAutoDouble };

// Quotes a text by the rule; every rule but qtNone first removes quotes already around it,
// then escapes double quotes inside, and the backslashes before them or before a closing double
// quote, as the platform's command-line splitter reads them (SplitCommandLineArguments).
std::string QuoteArgumentText(std::string_view text, TQuoted quoted);

class IArgument : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{22AABFAF-7CCF-4A1E-8AB6-0FCFDE03E9B4}";

  virtual TArgument* GetImplementation() = 0;
  // Placed after this argument when another follows.
  virtual std::string GetSep() const = 0;
  virtual void SetSep(std::string_view separator) = 0;
  // Placed between name and value.
  virtual std::string GetNameSep() const = 0;
  virtual void SetNameSep(std::string_view separator) = 0;
  virtual std::string GetValue() const = 0;
  virtual void SetValue(std::string_view value) = 0;
  virtual std::string GetName() const = 0;
  virtual void SetName(std::string_view name) = 0;
  virtual TQuoted GetQuoted() const = 0;
  virtual void SetQuoted(TQuoted quoted) = 0;
  virtual std::string GetAsString() const = 0;
  // As GetAsString, with "****" for a password's value (or its name when it has no value).
  virtual std::string GetAsLogString() const = 0;
  // Quote the name when the value is empty.
  virtual bool GetQuoteName() const = 0;
  virtual void SetQuoteName(bool value) = 0;
};

class TArgument final : public IArgument {
 public:
  TArgument(std::string name, std::string value, TQuoted quoted, bool password, std::string nameSep = " ",
            std::string sep = " ");

  TArgument* GetImplementation() override { return this; }
  std::string GetSep() const override { return sep_; }
  void SetSep(std::string_view separator) override { sep_ = separator; }
  std::string GetNameSep() const override { return nameSep_; }
  void SetNameSep(std::string_view separator) override { nameSep_ = separator; }
  std::string GetValue() const override { return value_; }
  void SetValue(std::string_view value) override { value_ = value; }
  std::string GetName() const override { return name_; }
  void SetName(std::string_view name) override { name_ = name; }
  TQuoted GetQuoted() const override { return quoted_; }
  void SetQuoted(TQuoted quoted) override { quoted_ = quoted; }
  std::string GetAsString() const override { return Text(false); }
  std::string GetAsLogString() const override { return Text(true); }
  bool GetQuoteName() const override { return quoteName_; }
  void SetQuoteName(bool value) override { quoteName_ = value; }
  bool IsPassword() const noexcept { return password_; }
  // The name the log form shows in place of the real one: an expanded text in its display
  // form, whose secrets read as masks while the process gets the real text.
  void SetLogName(std::string name) { logName_ = std::move(name); hasLogName_ = true; }
  // The same for the value: the log quotes and shows this text in place of the real value.
  void SetLogValue(std::string value) { logValue_ = std::move(value); hasLogValue_ = true; }
  // GetAsString (GetAsLogString when masked) appended to out, for a whole command line
  // built without a copy per argument.
  void AppendText(std::string& out, bool masked) const;
  const std::string& Sep() const noexcept { return sep_; }

 private:
  std::string Text(bool masked) const;

  std::string name_;
  std::string logName_;
  bool hasLogName_ = false;
  std::string logValue_;
  bool hasLogValue_ = false;
  std::string value_;
  std::string nameSep_;
  std::string sep_;
  TQuoted quoted_;
  bool quoteName_ = false;
  const bool password_;
};

using IArgumentPtr = std::shared_ptr<IArgument>;

class ICommandLineBuilder : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{70280187-3A4C-45F4-BD02-00AB63193BE3}";

  virtual TCommandLine* GetImplementation() = 0;
  virtual std::string GetDefValueSep() const = 0;
  virtual void SetDefValueSep(std::string_view separator) = 0;
  virtual std::string GetDefArgSep() const = 0;
  virtual void SetDefArgSep(std::string_view separator) = 0;
  virtual std::string GetAsString() const = 0;
  virtual std::string GetAsLogString() const = 0;
  virtual IArgumentPtr AddArgument(std::string_view name, std::string_view value, TQuoted quoted) = 0;
  virtual IArgumentPtr AddPasswordArgument(std::string_view name, std::string_view value, TQuoted quoted) = 0;
  // Removes that very argument when present.
  virtual void RemoveArgument(const IArgumentPtr& argument) = 0;
  // Removes the first argument of that name when there is one.
  virtual void RemoveArgument2(std::string_view name) = 0;
  virtual int GetCount() const = 0;
  // nullptr for an index outside 0 to GetCount() - 1.
  virtual IArgumentPtr GetArgument(int index) const = 0;
  // The first argument whose name is exactly this text (case-sensitive), or nullptr.
  virtual IArgumentPtr GetArgumentByName(std::string_view name) const = 0;
  // A new argument just before (after) the given one; nullptr, and nothing added, when the
  // given one is not in the list.
  virtual IArgumentPtr AddArgumentBefore(const IArgumentPtr& argument, std::string_view name, std::string_view value,
                                         TQuoted quoted) = 0;
  virtual IArgumentPtr AddArgumentBefore(std::string_view argumentName, std::string_view name, std::string_view value,
                                         TQuoted quoted) = 0;
  virtual IArgumentPtr AddArgumentAfter(const IArgumentPtr& argument, std::string_view name, std::string_view value,
                                        TQuoted quoted) = 0;
  virtual IArgumentPtr AddArgumentAfter(std::string_view argumentName, std::string_view name, std::string_view value,
                                        TQuoted quoted) = 0;
  // Inserts an existing argument before (after) the given one; false when that is not found.
  virtual bool InsertArgumentBefore(const IArgumentPtr& newArgument, const IArgumentPtr& argument) = 0;
  virtual bool InsertArgumentBefore(const IArgumentPtr& newArgument, std::string_view argumentName) = 0;
  virtual bool InsertArgumentAfter(const IArgumentPtr& newArgument, const IArgumentPtr& argument) = 0;
  virtual bool InsertArgumentAfter(const IArgumentPtr& newArgument, std::string_view argumentName) = 0;
  virtual void Clear() = 0;
};

class TCommandLine final : public ICommandLineBuilder {
 public:
  TCommandLine* GetImplementation() override { return this; }
  std::string GetDefValueSep() const override { return defValueSep_; }
  void SetDefValueSep(std::string_view separator) override { defValueSep_ = separator; }
  std::string GetDefArgSep() const override { return defArgSep_; }
  void SetDefArgSep(std::string_view separator) override { defArgSep_ = separator; }
  std::string GetAsString() const override { return Text(false); }
  std::string GetAsLogString() const override { return Text(true); }
  IArgumentPtr AddArgument(std::string_view name, std::string_view value, TQuoted quoted) override;
  IArgumentPtr AddPasswordArgument(std::string_view name, std::string_view value, TQuoted quoted) override;
  void RemoveArgument(const IArgumentPtr& argument) override;
  void RemoveArgument2(std::string_view name) override;
  int GetCount() const override { return static_cast<int>(arguments_.size()); }
  IArgumentPtr GetArgument(int index) const override;
  IArgumentPtr GetArgumentByName(std::string_view name) const override;
  IArgumentPtr AddArgumentBefore(const IArgumentPtr& argument, std::string_view name, std::string_view value,
                                 TQuoted quoted) override;
  IArgumentPtr AddArgumentBefore(std::string_view argumentName, std::string_view name, std::string_view value,
                                 TQuoted quoted) override;
  IArgumentPtr AddArgumentAfter(const IArgumentPtr& argument, std::string_view name, std::string_view value,
                                TQuoted quoted) override;
  IArgumentPtr AddArgumentAfter(std::string_view argumentName, std::string_view name, std::string_view value,
                                TQuoted quoted) override;
  bool InsertArgumentBefore(const IArgumentPtr& newArgument, const IArgumentPtr& argument) override;
  bool InsertArgumentBefore(const IArgumentPtr& newArgument, std::string_view argumentName) override;
  bool InsertArgumentAfter(const IArgumentPtr& newArgument, const IArgumentPtr& argument) override;
  bool InsertArgumentAfter(const IArgumentPtr& newArgument, std::string_view argumentName) override;
  void Clear() override { arguments_.clear(); }

 private:
  IArgumentPtr NewArgument(std::string_view name, std::string_view value, TQuoted quoted, bool password) const;
  int IndexOf(const IArgumentPtr& argument) const;
  // Inserts at the place of anchor (offset 0) or after it (offset 1); false without anchor.
  bool InsertAt(const IArgumentPtr& newArgument, int anchor, int offset);
  IArgumentPtr AddAt(int anchor, int offset, std::string_view name, std::string_view value, TQuoted quoted);
  std::string Text(bool masked) const;

  std::vector<IArgumentPtr> arguments_;
  std::string defValueSep_ = " ";
  std::string defArgSep_ = " ";
};

}  // namespace quillon

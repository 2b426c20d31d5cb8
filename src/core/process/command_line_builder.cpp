/*
 * Builds a tool's argument text by joining an ordered list of arguments, each of which writes its
 * own name, separator and quoted value. TCommandLine::Text drives both forms: it passes the masked
 * flag to TArgument::AppendText, which picks the real or the log text, and puts the separators
 * between arguments. Placing an argument relative to another comes down to IndexOf and InsertAt,
 * where -1 stands for a missing anchor. The list holds shared pointers, so an argument changed
 * after it was added shows in the next text built.
 */
#include "core/process/command_line_builder.h"

#include <algorithm>

#include "core/utils/string_quote.h"
#include "platform/command_line_split.h"

namespace quillon {

namespace {

// Of fixed length, so the log does not show how long the password is.
constexpr std::string_view kMasked = "****";

// Most arguments are written as they are: those need no quoted copy of their own.
void AppendQuoted(std::string& out, std::string_view text, TQuoted quoted) {
  if (quoted == TQuoted::qtNone) {
    out += text;
  } else {
    out += QuoteArgumentText(text, quoted);
  }
}

}  // namespace

std::string QuoteArgumentText(std::string_view text, TQuoted quoted) {
  if (quoted == TQuoted::qtNone) return std::string(text);
  const std::string stripped = StripQuotes(text);
  const bool autoForm = quoted == TQuoted::qtAutoSingle || quoted == TQuoted::qtAutoDouble;
  // The auto rules enclose only a text with a space: under qtAutoDouble, a b becomes "a b" while
  // ab stays bare. The other two enclose in any case, so an empty text under qtDouble gives a pair
  // of quotes.
  const bool enclose = !autoForm || stripped.find(' ') != std::string::npos;
  const char quote = quoted == TQuoted::qtSingle || quoted == TQuoted::qtAutoSingle ? '\'' : '"';
  // The program's arguments are split by the platform's rules, which read double quotes and
  // the backslashes before them: escaped, the value reaches the program as the log shows it.
  std::string result;
  result.reserve(stripped.size() + 2);
  if (enclose) result += quote;
  // The flag says that a closing double quote follows. In "C:\my dir\" the last backslash must be
  // doubled, or it would escape that quote. A single quote is an ordinary character to the
  // platform's rules, so it does not set the flag.
  AppendCommandLineText(result, stripped, enclose && quote == '"');
  if (enclose) result += quote;
  return result;
}

TArgument::TArgument(std::string name, std::string value, TQuoted quoted, bool password, std::string nameSep,
                     std::string sep)
    : name_(std::move(name)),
      value_(std::move(value)),
      nameSep_(std::move(nameSep)),
      sep_(std::move(sep)),
      quoted_(quoted),
      password_(password) {}

std::string TArgument::Text(bool masked) const {
  std::string text;
  AppendText(text, masked);
  return text;
}

void TArgument::AppendText(std::string& out, bool masked) const {
  const bool hide = masked && password_;
  const std::string& name = masked && hasLogName_ ? logName_ : name_;
  // Name -u, name separator "=" and value bob give -u=bob; with an empty name the separator goes
  // too and bob is left.
  if (!value_.empty()) {
    out += name;
    if (!name.empty()) out += nameSep_;
    const std::string_view value = masked && hasLogValue_ ? std::string_view(logValue_) : std::string_view(value_);
    // The password mask wins over a log value. It passes through the same quoting, so it shows as
    // "****" under qtDouble but bare under qtAutoDouble, as it has no space.
    AppendQuoted(out, hide ? kMasked : value, quoted_);
    return;
  }
  const std::string_view text = hide ? kMasked : std::string_view(name);
  // Without a value the quoting rule counts only when quoteName_ is set; otherwise the name is
  // written as it stands.
  if (quoteName_) {
    AppendQuoted(out, text, quoted_);
  } else {
    out += text;
  }
}

IArgumentPtr TCommandLine::NewArgument(std::string_view name, std::string_view value, TQuoted quoted,
                                       bool password) const {
  // The default separators are copied into the argument, so changing them later affects only
  // arguments made afterwards.
  return std::make_shared<TArgument>(std::string(name), std::string(value), quoted, password, defValueSep_, defArgSep_);
}

IArgumentPtr TCommandLine::AddArgument(std::string_view name, std::string_view value, TQuoted quoted) {
  arguments_.push_back(NewArgument(name, value, quoted, false));
  return arguments_.back();
}

IArgumentPtr TCommandLine::AddPasswordArgument(std::string_view name, std::string_view value, TQuoted quoted) {
  arguments_.push_back(NewArgument(name, value, quoted, true));
  return arguments_.back();
}

// Compares pointers, not contents: another argument with the same name and value is not a match.
int TCommandLine::IndexOf(const IArgumentPtr& argument) const {
  if (argument == nullptr) return -1;
  const auto it = std::find(arguments_.begin(), arguments_.end(), argument);
  return it == arguments_.end() ? -1 : static_cast<int>(it - arguments_.begin());
}

void TCommandLine::RemoveArgument(const IArgumentPtr& argument) {
  const int index = IndexOf(argument);
  if (index >= 0) arguments_.erase(arguments_.begin() + index);
}

// An unknown name gives nullptr, which IndexOf turns into -1, so nothing is removed.
void TCommandLine::RemoveArgument2(std::string_view name) { RemoveArgument(GetArgumentByName(name)); }

IArgumentPtr TCommandLine::GetArgument(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return arguments_[static_cast<std::size_t>(index)];
}

IArgumentPtr TCommandLine::GetArgumentByName(std::string_view name) const {
  for (const IArgumentPtr& argument : arguments_) {
    if (argument->GetName() == name) return argument;
  }
  return nullptr;
}

bool TCommandLine::InsertAt(const IArgumentPtr& newArgument, int anchor, int offset) {
  // Refusing a null argument keeps null pointers out of the list; Text and GetArgumentByName
  // dereference its entries without a check.
  if (anchor < 0 || newArgument == nullptr) return false;
  // In a list of three, anchor 2 with offset 1 gives position 3, the end, which is still a valid
  // place to insert.
  arguments_.insert(arguments_.begin() + anchor + offset, newArgument);
  return true;
}

IArgumentPtr TCommandLine::AddAt(int anchor, int offset, std::string_view name, std::string_view value, TQuoted quoted) {
  // Checked before the argument is made, so InsertAt cannot refuse it and its result needs no
  // look.
  if (anchor < 0) return nullptr;
  IArgumentPtr argument = NewArgument(name, value, quoted, false);
  InsertAt(argument, anchor, offset);
  return argument;
}

IArgumentPtr TCommandLine::AddArgumentBefore(const IArgumentPtr& argument, std::string_view name,
                                             std::string_view value, TQuoted quoted) {
  return AddAt(IndexOf(argument), 0, name, value, quoted);
}

// When several arguments share the name, the first one is the anchor.
IArgumentPtr TCommandLine::AddArgumentBefore(std::string_view argumentName, std::string_view name,
                                             std::string_view value, TQuoted quoted) {
  return AddAt(IndexOf(GetArgumentByName(argumentName)), 0, name, value, quoted);
}

IArgumentPtr TCommandLine::AddArgumentAfter(const IArgumentPtr& argument, std::string_view name,
                                            std::string_view value, TQuoted quoted) {
  return AddAt(IndexOf(argument), 1, name, value, quoted);
}

IArgumentPtr TCommandLine::AddArgumentAfter(std::string_view argumentName, std::string_view name,
                                            std::string_view value, TQuoted quoted) {
  return AddAt(IndexOf(GetArgumentByName(argumentName)), 1, name, value, quoted);
}

// Whether newArgument is already in the list is not checked; to move an argument, remove it first.
bool TCommandLine::InsertArgumentBefore(const IArgumentPtr& newArgument, const IArgumentPtr& argument) {
  return InsertAt(newArgument, IndexOf(argument), 0);
}

bool TCommandLine::InsertArgumentBefore(const IArgumentPtr& newArgument, std::string_view argumentName) {
  return InsertAt(newArgument, IndexOf(GetArgumentByName(argumentName)), 0);
}

bool TCommandLine::InsertArgumentAfter(const IArgumentPtr& newArgument, const IArgumentPtr& argument) {
  return InsertAt(newArgument, IndexOf(argument), 1);
}

bool TCommandLine::InsertArgumentAfter(const IArgumentPtr& newArgument, std::string_view argumentName) {
  return InsertAt(newArgument, IndexOf(GetArgumentByName(argumentName)), 1);
}

std::string TCommandLine::Text(bool masked) const {
  std::string text;
  for (std::size_t i = 0; i < arguments_.size(); ++i) {
    const TArgument& argument = *arguments_[i]->GetImplementation();
    argument.AppendText(text, masked);
    // The separator comes from the argument before the gap, and the last one's is left out: a with
    // separator "," followed by b gives a,b.
    if (i + 1 < arguments_.size()) text += argument.Sep();
  }
  return text;
}

}  // namespace quillon

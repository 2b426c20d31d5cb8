#include "core/scriptengines/vbscript/regexp_object.h"

#include "core/base/names.h"
#include "core/base/unicode.h"
#include "core/scriptengines/vbscript/builtins.h"
#include "core/scriptengines/vbscript/conversions.h"
#include "core/scriptengines/vbscript/script_error.h"
#include "core/utils/perl_regex.h"

namespace quillon::vbscript {

namespace {

// A read-only list answering Count, Item(i) (the default) and For Each.
class ItemList : public NativeObject {
 public:
  ItemList(std::string className, std::vector<Value> items) : className_(std::move(className)), items_(std::move(items)) {}
  std::string ClassName() const override { return className_; }
  bool Invoke(Interpreter&, const std::string& name, InvokeKind kind, std::vector<Value>& args, Value& result) override {
    if (kind == InvokeKind::Let || kind == InvokeKind::Set) return false;
    if (SameText(name, "Count") || SameText(name, "Length")) {
      result = Value::Long(static_cast<int32_t>(items_.size()));
      return true;
    }
    if (!name.empty() && !SameText(name, "Item")) return false;
    if (args.size() != 1) throw ScriptError(450);
    const int32_t index = ToLong(args[0]);
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) throw ScriptError(5);
    result = items_[static_cast<std::size_t>(index)];
    return true;
  }
  bool Enumerate(std::vector<Value>& items) override {
    items = items_;
    return true;
  }

 private:
  std::string className_;
  std::vector<Value> items_;
};

class MatchObject : public NativeObject {
 public:
  MatchObject(std::string value, int32_t firstIndex, std::shared_ptr<ItemList> subMatches)
      : value_(std::move(value)), firstIndex_(firstIndex), subMatches_(std::move(subMatches)) {}
  std::string ClassName() const override { return "IMatch2"; }
  bool Invoke(Interpreter& in, const std::string& name, InvokeKind kind, std::vector<Value>& args,
              Value& result) override {
    if (kind == InvokeKind::Let || kind == InvokeKind::Set) return false;
    if (SameText(name, "SubMatches") && !args.empty()) return subMatches_->Invoke(in, "", kind, args, result);
    if (name.empty() || SameText(name, "Value")) result = Value::String(value_);
    else if (SameText(name, "FirstIndex")) result = Value::Long(firstIndex_);
    else if (SameText(name, "Length")) result = Value::Long(static_cast<int32_t>(Utf16Length(value_)));
    else if (SameText(name, "SubMatches")) result = Value::Object(subMatches_);
    else return false;
    return true;
  }

 private:
  std::string value_;
  int32_t firstIndex_;
  std::shared_ptr<ItemList> subMatches_;
};

class RegExpObject : public NativeObject {
 public:
  std::string ClassName() const override { return "IRegExp2"; }
  bool Invoke(Interpreter&, const std::string& name, InvokeKind kind, std::vector<Value>& args, Value& result) override;

 private:
  struct Found {
    std::size_t start, end;
    TRegExSpans spans;
  };

  TPerlRegEx& Compiled();
  std::vector<Found> Search(const std::string& subject, bool all);
  Value Execute(const std::string& subject);
  std::string Replace(const std::string& subject, const std::string& replacement);

  std::string pattern_;
  bool ignoreCase_ = false;
  bool global_ = false;
  bool multiLine_ = false;
  std::unique_ptr<TPerlRegEx> regex_;
};

bool BoolProperty(bool& field, InvokeKind kind, std::vector<Value>& args, Value& result) {
  if (kind == InvokeKind::Let) {
    if (args.size() != 1) throw ScriptError(450);
    field = ToBoolean(args[0]);
  } else {
    result = Value::Boolean(field);
  }
  return true;
}

bool RegExpObject::Invoke(Interpreter&, const std::string& name, InvokeKind kind, std::vector<Value>& args,
                          Value& result) {
  if (kind == InvokeKind::Set) return false;
  if (SameText(name, "Pattern")) {
    if (kind == InvokeKind::Let) {
      if (args.size() != 1) throw ScriptError(450);
      pattern_ = ToText(args[0]);
      regex_.reset();
    } else {
      result = Value::String(pattern_);
    }
    return true;
  }
  if (SameText(name, "IgnoreCase")) {
    regex_.reset();
    return BoolProperty(ignoreCase_, kind, args, result);
  }
  if (SameText(name, "Global")) return BoolProperty(global_, kind, args, result);
  if (SameText(name, "MultiLine")) {
    regex_.reset();
    return BoolProperty(multiLine_, kind, args, result);
  }
  if (kind == InvokeKind::Let) return false;
  if (SameText(name, "Test")) {
    if (args.size() != 1) throw ScriptError(450);
    result = Value::Boolean(!Search(TextArg(args[0]), false).empty());
  } else if (SameText(name, "Execute")) {
    if (args.size() != 1) throw ScriptError(450);
    result = Execute(TextArg(args[0]));
  } else if (SameText(name, "Replace")) {
    if (args.size() != 2) throw ScriptError(450);
    result = MakeString(Replace(TextArg(args[0]), TextArg(args[1])));
  } else {
    return false;
  }
  return true;
}

TPerlRegEx& RegExpObject::Compiled() {
  if (!regex_) {
    RegExOptions options;
    if (ignoreCase_) options.Include(RegExOption::IgnoreCase);
    if (multiLine_) options.Include(RegExOption::MultiLine);
    // VBScript documents its classes as ASCII ranges (\w is [A-Za-z0-9_]); scripts rely on it.
    auto regex = std::make_unique<TPerlRegEx>(pattern_, options, TRegExClasses::Ascii);
    try {
      regex->Compile();
    } catch (const Exception&) {
      throw ScriptError(5017);
    }
    regex_ = std::move(regex);
  }
  return *regex_;
}

std::vector<RegExpObject::Found> RegExpObject::Search(const std::string& subject, bool all) {
  std::vector<Found> found;
  if (pattern_.empty()) return found;
  TPerlRegEx& regex = Compiled();
  const std::string valid = IsValidUtf8(subject) ? subject : Utf16ToUtf8(Utf8ToUtf16(subject));
  std::size_t start = 0;
  while (start <= valid.size()) {
    TRegExSpans spans;
    try {
      if (!regex.Search(valid, start, spans)) break;
    } catch (const Exception& error) {
      throw ScriptError(5017, error.Message(), std::string(kRuntimeSource));
    }
    found.push_back({spans[0].start, spans[0].end, spans});
    if (!all) break;
    start = spans[0].end > start ? spans[0].end : start + 1;
    if (found.size() > kMaxArrayElements) throw ScriptError(7);
  }
  return found;
}

Value RegExpObject::Execute(const std::string& subject) {
  std::vector<Value> matches;
  Utf16PositionMap positions(subject);
  for (const Found& f : Search(subject, global_)) {
    std::vector<Value> groups;
    for (int g = 1; g < f.spans.Count(); ++g) {
      const TRegExSpan& span = f.spans[g];
      groups.push_back(span.IsSet() ? Value::String(subject.substr(span.start, span.Length())) : Value());
    }
    auto subMatches = std::make_shared<ItemList>("ISubMatches", std::move(groups));
    matches.push_back(Value::Object(std::make_shared<MatchObject>(
        subject.substr(f.start, f.end - f.start), static_cast<int32_t>(positions.ToUtf16Index(f.start)),
        std::move(subMatches))));
  }
  return Value::Object(std::make_shared<ItemList>("IMatchCollection2", std::move(matches)));
}

std::string RegExpObject::Replace(const std::string& subject, const std::string& replacement) {
  std::string out;
  std::size_t last = 0;
  for (const Found& f : Search(subject, global_)) {
    out.append(subject, last, f.start - last);
    for (std::size_t i = 0; i < replacement.size(); ++i) {
      const char c = replacement[i];
      if (c != '$' || i + 1 >= replacement.size()) {
        out += c;
        continue;
      }
      const char n = replacement[i + 1];
      if (n == '$') {
        out += '$';
        ++i;
      } else if (n == '&') {
        out.append(subject, f.start, f.end - f.start);
        ++i;
      } else if (n == '`') {
        out.append(subject, 0, f.start);
        ++i;
      } else if (n == '\'') {
        out.append(subject, f.end);
        ++i;
      } else if (n >= '0' && n <= '9') {
        int group = n - '0';
        std::size_t used = 1;
        if (i + 2 < replacement.size() && replacement[i + 2] >= '0' && replacement[i + 2] <= '9' &&
            group * 10 + (replacement[i + 2] - '0') < f.spans.Count()) {
          group = group * 10 + (replacement[i + 2] - '0');
          used = 2;
        }
        if (group == 0 || group >= f.spans.Count()) {
          out += c;
          continue;
        }
        const TRegExSpan& span = f.spans[group];
        if (span.IsSet()) out.append(subject, span.start, span.Length());
        i += used;
      } else {
        out += c;
      }
      if (out.size() > kMaxStringBytes) throw ScriptError(7);
    }
    last = f.end;
  }
  out.append(subject, last);
  return out;
}

}  // namespace

std::shared_ptr<NativeObject> NewRegExp() { return std::make_shared<RegExpObject>(); }

}  // namespace quillon::vbscript

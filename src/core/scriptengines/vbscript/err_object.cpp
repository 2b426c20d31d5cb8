#include "core/scriptengines/vbscript/err_object.h"

#include "core/base/names.h"
#include "core/scriptengines/vbscript/builtins.h"
#include "core/scriptengines/vbscript/conversions.h"
#include "core/scriptengines/vbscript/script_error.h"

namespace quillon::vbscript {

void ErrObject::Set(const ScriptError& error) {
  number_ = error.Number();
  description_ = error.Description();
  source_ = error.Source();
  helpFile_.clear();
  helpContext_ = 0;
}

void ErrObject::Clear() {
  number_ = 0;
  description_.clear();
  source_.clear();
  helpFile_.clear();
  helpContext_ = 0;
}

bool ErrObject::Invoke(Interpreter&, const std::string& name, InvokeKind kind, std::vector<Value>& args,
                       Value& result) {
  const bool put = kind == InvokeKind::Let;
  auto property = [&](auto& field, auto convert) {
    if (put) {
      if (args.size() != 1) throw ScriptError(450);
      field = convert(args[0]);
    } else {
      if (!args.empty()) throw ScriptError(450);
      result = Value::String(field);
    }
  };
  if (name.empty() || SameText(name, "Number")) {
    if (put) {
      if (args.size() != 1) throw ScriptError(450);
      number_ = ToLong(args[0]);
    } else {
      result = Value::Long(number_);
    }
  } else if (SameText(name, "Description")) {
    property(description_, [](const Value& v) { return ToText(v); });
  } else if (SameText(name, "Source")) {
    property(source_, [](const Value& v) { return ToText(v); });
  } else if (SameText(name, "HelpFile")) {
    property(helpFile_, [](const Value& v) { return ToText(v); });
  } else if (SameText(name, "HelpContext")) {
    if (put) {
      if (args.size() != 1) throw ScriptError(450);
      helpContext_ = ToLong(args[0]);
    } else {
      result = Value::Long(helpContext_);
    }
  } else if (SameText(name, "Clear") && !put) {
    Clear();
    result = Value();
  } else if (SameText(name, "Raise") && !put) {
    if (!HasArg(args, 0) || args.size() > 5) throw ScriptError(450);
    const int32_t number = ToLong(args[0]);
    if (number == 0) throw ScriptError(5);
    std::string source = HasArg(args, 1) ? ToText(args[1]) : std::string(kRuntimeSource);
    std::string description;
    if (HasArg(args, 2)) {
      description = ToText(args[2]);
    } else {
      description = std::string(ErrorText(number));
      if (description.empty()) description = "Unknown runtime error";
    }
    ScriptError error(number, std::move(description), std::move(source));
    throw error;
  } else {
    return false;
  }
  return true;
}

}  // namespace quillon::vbscript

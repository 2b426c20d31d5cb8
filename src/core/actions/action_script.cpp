/*
 * Holds an action's script text, its breakpoint lines and the parameters passed to it. Registered
 * properties connect the script's stored form to its getters and setters, so loaded values pass
 * through the same trimming and parsing as values set in code. Breakpoints live as a list of line
 * numbers and are stored as one comma-separated string. The parameter block is created with the
 * script and is not among its registered properties.
 */
#include "core/actions/action_script.h"

#include <algorithm>

#include "core/base/convert.h"
#include "core/base/format.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/serialization/serialization_registry.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TScriptParam) {
  c.Property("Name", &TScriptParam::GetName, &TScriptParam::SetName);
  c.Property("ParamType", &TScriptParam::GetParamType, &TScriptParam::SetParamType);
}

std::shared_ptr<IKWActionScriptParameter> TScriptParams::GetParam(int32_t index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return FParams[size_t(index)];
}

// Add does not check names, so duplicates can exist; the search runs in list order and the
// earliest match wins.
std::shared_ptr<IKWActionScriptParameter> TScriptParams::GetParamByName(std::string_view name) const {
  for (const auto& param : FParams) {
    if (SameText(param->GetName(), name)) return param;
  }
  return nullptr;
}

std::shared_ptr<IKWActionScriptParameter> TScriptParams::Add() {
  FParams.push_back(std::make_shared<TScriptParam>());
  return FParams.back();
}

std::shared_ptr<IKWActionScriptParameter> TScriptParams::Add(const std::string& name, TScriptParamType kind) {
  FParams.push_back(std::make_shared<TScriptParam>(name, kind));
  return FParams.back();
}

// Later parameters move down one index. A caller still holding the removed parameter keeps it
// alive through its shared pointer.
void TScriptParams::Delete(int32_t index) {
  if (index >= 0 && index < GetCount()) FParams.erase(FParams.begin() + index);
}

QUILLON_IMPLEMENT_CLASS(TBuildScript) {
  c.SerializeAs("action.script");
  c.Property("Name", &TBuildScript::GetName, &TBuildScript::SetName);
  c.Property("Script", &TBuildScript::GetScript, &TBuildScript::SetScript).TypeName("TScriptProperty");
  c.Property("ScriptLanguage", &TBuildScript::GetScriptLanguage, &TBuildScript::SetScriptLanguage);
  c.Property("BreakPointsStore", &TBuildScript::GetBreakPointsStore, &TBuildScript::SetBreakPointsStore);
}

TBuildScript::TBuildScript() : FParams(std::make_shared<TScriptParams>()) {}

// Only one pair is cut: "a\r\n\r\n" becomes "a\r\n", and a lone "\n" at the end stays.
void TBuildScript::SetScript(const std::string& value) {
  constexpr std::string_view kCRLF = "\r\n";
  if (value.ends_with(kCRLF)) {
    FScript = value.substr(0, value.size() - kCRLF.size());
  } else {
    FScript = value;
  }
}

// Keeps each line at most once, in the order added rather than sorted; RemoveBreakPoint relies on
// this when it erases a single match.
void TBuildScript::AddBreakPoint(int32_t line) {
  if (std::find(FBreakPoints.begin(), FBreakPoints.end(), line) == FBreakPoints.end()) FBreakPoints.push_back(line);
}

void TBuildScript::RemoveBreakPoint(int32_t line) {
  auto found = std::find(FBreakPoints.begin(), FBreakPoints.end(), line);
  if (found != FBreakPoints.end()) FBreakPoints.erase(found);
}

int32_t TBuildScript::GetBreakPoint(int32_t index) const {
  if (index < 0 || index >= GetBreakPointCount()) throw EListError(Format("List index out of bounds (%d)", {index}));
  return FBreakPoints[size_t(index)];
}

std::string TBuildScript::GetBreakPointsStore() const {
  std::string text;
  for (int32_t line : FBreakPoints) {
    if (!text.empty()) text += ',';
    text += std::to_string(line);
  }
  return text;
}

void TBuildScript::SetBreakPointsStore(const std::string& value) {
  FBreakPoints.clear();
  size_t start = 0;
  while (start <= value.size()) {
    size_t comma = value.find(',', start);
    if (comma == std::string::npos) comma = value.size();
    int line = 0;
    // Hand-edited files may carry junk between the commas; it is dropped, not an error.
    if (TryStrToInt(std::string_view(value).substr(start, comma - start), line)) AddBreakPoint(line);
    start = comma + 1;
  }
}

std::shared_ptr<IKWActionScript> CreateScriptObject() { return std::make_shared<TBuildScript>(); }

void RegisterActionScriptTypes() { TSerializationRegistry::RegisterClass<TBuildScript>(); }

}  // namespace quillon

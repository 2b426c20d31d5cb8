// The base action's event scripts, breakpoint and cloning.
#include <algorithm>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/base_action.h"
#include "core/actions/breakpoint_interfaces.h"
#include "core/base/names.h"
#include "core/base/reflection/property_info.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"

namespace quillon {

namespace {

bool IsBlankText(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' '; });
}

}  // namespace

std::shared_ptr<IKWActionScript> TKWAction::GetScript(int32_t index) const {
  if (index < 0 || index >= int32_t(scripts_.size())) return nullptr;
  return scripts_[size_t(index)];
}

std::shared_ptr<IKWActionScript> TKWAction::GetScriptByName(const std::string& name) const {
  const int32_t index = GetIndexOfScript(name);
  return index < 0 ? nullptr : scripts_[size_t(index)];
}

int32_t TKWAction::GetIndexOfScript(const std::string& name) const {
  for (size_t i = 0; i < scripts_.size(); ++i) {
    if (SameText(scripts_[i]->GetName(), name)) return int32_t(i);
  }
  return -1;
}

int32_t TKWAction::GetScriptCount() const { return int32_t(scripts_.size()); }

std::shared_ptr<IKWActionScript> TKWAction::AddScript(const std::string& name) {
  return GetScriptByName(name);
}

void TKWAction::AddChildScript(const std::shared_ptr<IKWActionScript>& script) {
  if (!script) return;
  // A stored script takes the place of the standard one of the same name.
  const int32_t index = GetIndexOfScript(script->GetName());
  if (index >= 0) {
    scripts_[size_t(index)] = script;
  } else {
    scripts_.push_back(script);
  }
  InitialiseScriptParams(script);
}

void TKWAction::ClearScripts() {
  scripts_.clear();
  AddActionScripts();
}

void TKWAction::SetDefaultScriptLang(const std::string& language) {
  for (const auto& script : scripts_) script->SetScriptLanguage(language);
}

bool TKWAction::ActionHasScript() const {
  return std::any_of(scripts_.begin(), scripts_.end(), [](const auto& script) {
    return !SameText(script->GetName(), "Condition") && !IsBlankText(script->GetScript());
  });
}

bool TKWAction::ActionHasCondition() const {
  auto condition = GetCondition();
  return condition && !IsBlankText(condition->GetScript());
}

std::shared_ptr<IKWActionScript> TKWAction::GetCondition() const { return GetScriptByName("Condition"); }

void TKWAction::AddActionScripts() {}

std::shared_ptr<IActionBreakPoint> TKWAction::GetBreakPoint() const { return breakPoint_; }

std::shared_ptr<IActionBreakPoint> TKWAction::CreateBreakPoint() { return breakPoint_; }

void TKWAction::AssignBreakPoint(const std::shared_ptr<IActionBreakPoint>& breakPoint) { breakPoint_ = breakPoint; }

void TKWAction::CloneBreakPoint(const std::shared_ptr<IActionBreakPoint>& breakPoint) {
  breakPoint_ = breakPoint ? breakPoint->Clone() : nullptr;
  if (breakPoint_) breakPoint_->SetActionID(GetObjectID());
}

void TKWAction::ClearBreakPoint() { breakPoint_.reset(); }

std::shared_ptr<IKWAction> TKWAction::CloneAction(bool, const std::shared_ptr<ISerializable>&, bool) {
  return nullptr;
}

void TKWAction::CloneBreakPointsOfTree(TKWAction&, TKWAction&) {}

}  // namespace quillon

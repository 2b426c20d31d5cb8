// The base action's event scripts, breakpoint and cloning.
#include <algorithm>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/base_action.h"
#include "core/actions/action_script.h"
#include "core/actions/breakpoint.h"
#include "core/actions/standard_scripts.h"
#include "core/actions/breakpoint_interfaces.h"
#include "core/base/names.h"
#include "core/base/reflection/property_info.h"
#include "core/base/string_list.h"
#include "core/base/trim.h"
#include "core/base/variant.h"
#include "core/actions/output_monitor_interfaces.h"
#include "core/serialization/qlxml_copy.h"

namespace quillon {

// The list is made on first use, so readers and editors come through here rather than touching
// scripts_. The acquire load pairs with the release store below: a thread that sees the flag set
// also sees the filled list, and takes no lock. The lock covers only the making; callers use the
// returned reference without it.
TKWActionScriptList& TKWAction::Scripts() const {
  if (!scriptsMade_.load(std::memory_order_acquire)) {
    // Re-entrant: an AddActionScripts override adds its own scripts through AddScript.
    std::lock_guard lock(scriptsLock_);
    // The flag is tested again because another thread may have made the list while this one
    // waited. makingScripts_ stops a nested call on the same thread from starting over: it gets
    // the partly filled list instead.
    if (!scriptsMade_.load(std::memory_order_relaxed) && !makingScripts_) {
      makingScripts_ = true;
      const_cast<TKWAction*>(this)->AddActionScripts();
      makingScripts_ = false;
      // Set only after the list is filled, so other threads wait at the lock until then.
      scriptsMade_.store(true, std::memory_order_release);
    }
  }
  return scripts_;
}

std::shared_ptr<IKWActionScript> TKWAction::GetScript(int32_t index) const {
  // Asking for the size makes the list if need be, so an index is judged against the full set.
  if (index < 0 || index >= int32_t(Scripts().size())) return nullptr;
  return Scripts()[size_t(index)];
}

std::shared_ptr<IKWActionScript> TKWAction::GetScriptByName(const std::string& name) const {
  const int32_t index = GetIndexOfScript(name);
  return index < 0 ? nullptr : Scripts()[size_t(index)];
}

int32_t TKWAction::GetIndexOfScript(const std::string& name) const {
  const TKWActionScriptList& scripts = Scripts();
  for (size_t i = 0; i < scripts.size(); ++i) {
    if (SameText(scripts[i]->GetName(), name)) return int32_t(i);
  }
  return -1;
}

std::shared_ptr<IKWActionScript> TKWAction::GetScriptToRun(const std::string& name) const {
  // Made scripts start blank, so scripts never made hold nothing to run.
  if (!scriptsMade_.load(std::memory_order_acquire)) return nullptr;
  auto script = GetScriptByName(name);
  return script && !IsBlankText(script->GetScript()) ? script : nullptr;
}

int32_t TKWAction::GetScriptCount() const { return int32_t(Scripts().size()); }

// A name already present gives back the existing script with its text and language untouched, so
// adding twice leaves one entry.
std::shared_ptr<IKWActionScript> TKWAction::AddScript(const std::string& name) {
  if (auto existing = GetScriptByName(name)) return existing;
  auto script = CreateScriptObject();
  script->SetName(name);
  script->SetScriptLanguage("JavaScript");
  // The action's own InitialiseScriptParams is asked only when the standard declarations do not
  // cover this script.
  if (!DeclareStandardScriptParams(*script)) InitialiseScriptParams(script);
  Scripts().push_back(script);
  return script;
}

void TKWAction::AddChildScript(const std::shared_ptr<IKWActionScript>& script) {
  if (!script) return;
  AddLoadedScript(Scripts(), script, IsComment(),
                  [this](const std::shared_ptr<IKWActionScript>& s) { InitialiseScriptParams(s); });
}

void TKWAction::ClearScripts() {
  // Going through Scripts() settles the made flag first. Were scripts_ cleared directly on an
  // unused action, the next Scripts() call would run AddActionScripts a second time.
  Scripts().clear();
  AddActionScripts();
}

void TKWAction::SetDefaultScriptLang(const std::string& language) {
  for (const auto& script : Scripts()) script->SetScriptLanguage(language);
}

// Condition text does not count here; ActionHasCondition answers for it. An action with only a
// condition gives false here and true there.
bool TKWAction::ActionHasScript() const {
  return std::any_of(Scripts().begin(), Scripts().end(), [](const auto& script) {
    return !SameText(script->GetName(), "Condition") && !IsBlankText(script->GetScript());
  });
}

bool TKWAction::ActionHasCondition() const {
  auto condition = GetCondition();
  return condition && !IsBlankText(condition->GetScript());
}

std::shared_ptr<IKWActionScript> TKWAction::GetCondition() const { return GetScriptByName("Condition"); }

void TKWAction::AddActionScripts() { AddStandardScripts(scripts_, IsComment()); }

std::shared_ptr<IActionBreakPoint> TKWAction::GetBreakPoint() const {
  return extras_ ? extras_->breakPoint : nullptr;
}

std::shared_ptr<IActionBreakPoint> TKWAction::CreateBreakPoint() {
  std::shared_ptr<IActionBreakPoint>& breakPoint = Extras().breakPoint;
  breakPoint = CreateActionBreakPoint();
  breakPoint->SetActionID(GetObjectID());
  return breakPoint;
}

// Shares the given breakpoint and leaves its action ID alone, unlike CloneBreakPoint. Null on an
// action without extras returns without making them.
void TKWAction::AssignBreakPoint(const std::shared_ptr<IActionBreakPoint>& breakPoint) {
  if (extras_ || breakPoint) Extras().breakPoint = breakPoint;
}

void TKWAction::CloneBreakPoint(const std::shared_ptr<IActionBreakPoint>& breakPoint) {
  std::shared_ptr<IActionBreakPoint> clone = breakPoint ? breakPoint->Clone() : nullptr;
  // Nothing to store and nothing to clear, so no extras are made.
  if (!extras_ && !clone) return;
  Extras().breakPoint = clone;
  if (clone) clone->SetActionID(GetObjectID());
}

void TKWAction::ClearBreakPoint() {
  if (extras_) extras_->breakPoint.reset();
}

// A copy as a project file would give it back, with every child the action stores; without
// includeChildren the copy's children are detached, so it stands alone.
std::shared_ptr<IKWAction> TKWAction::CloneAction(bool includeChildren, const std::shared_ptr<ISerializable>& newRoot,
                                                  bool newIDs) {
  auto copy = std::dynamic_pointer_cast<TKWAction>(CopyQLXMLObject(Self(), newRoot ? newRoot : GetRootObject()));
  if (!copy) throw EAssertionFailed("Cannot clone an action of class " + ClassType().Name());
  if (!includeChildren) {
    // Detaching a child shrinks the list, so index 0 is the next one each time; the local
    // reference keeps the child alive meanwhile.
    while (copy->GetChildActionCount() > 0) {
      auto child = copy->GetChildAction(0);
      if (auto* c = AsAction(child)) {
        c->SetParent(nullptr);
      } else {
        copy->RemoveChildAction(child);
      }
    }
  }
  // This comes before the breakpoints are copied, because CloneBreakPoint stamps the ID the copy
  // has at that moment.
  if (newIDs) copy->ResetID();
  if (auto breakPoint = GetBreakPoint()) copy->CloneBreakPoint(breakPoint);
  if (includeChildren) CloneBreakPointsOfTree(*copy);
  return copy;
}

// Breakpoints of the subtree go to the copies in the same places; a subtree whose shape
// differs from its copy's is left out.
void TKWAction::CloneBreakPointsOfTree(TKWAction& copy) {
  // Children are paired by position, so the counts must match. The test is made at each level: a
  // mismatch deep down leaves out that branch only, and its siblings still get their breakpoints.
  if (copy.GetChildActionCount() != GetChildActionCount()) return;
  for (int32_t i = 0; i < GetChildActionCount(); ++i) {
    auto* source = AsAction(GetChildAction(i));
    auto* target = AsAction(copy.GetChildAction(i));
    if (!source || !target) continue;
    if (auto breakPoint = source->GetBreakPoint()) target->CloneBreakPoint(breakPoint);
    source->CloneBreakPointsOfTree(*target);
  }
}

}  // namespace quillon

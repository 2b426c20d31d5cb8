/*
 * Decides whether an interactive run stops at an action, and keeps the breakpoints it looks up.
 * Evaluate counts a hit, copies the condition's texts under the lock, runs the script with the
 * lock released and then applies the pass count. The list holds shared pointers under a lock of
 * its own, so a breakpoint taken from it stays alive after removal. GetByAction takes a
 * breakpoint's lock while holding the list's, so code holding a breakpoint's lock must not call
 * into the list.
 */
#include "core/actions/breakpoint.h"

#include <algorithm>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_script.h"
#include "core/base/format.h"
#include "core/base/reflection/class_builder.h"
#include "core/scripting/lent_script_engine.h"

namespace quillon {

namespace {

constexpr std::string_view kBreakPointScriptName = "breakpoint";

EListError IndexError(int32_t index) { return EListError(Format("List index out of bounds (%d)", {index})); }

}  // namespace

QUILLON_IMPLEMENT_CLASS(TActionBreakPoint) {
  c.Property("Enabled", &TActionBreakPoint::GetEnabled, &TActionBreakPoint::SetEnabled);
  c.Property("Condition", &TActionBreakPoint::GetCondition, &TActionBreakPoint::SetCondition);
  c.Property("Language", &TActionBreakPoint::GetConditionLang, &TActionBreakPoint::SetConditionLang);
  // The count is unsigned inside but published as a signed 32-bit number.
  c.Property(
      "PassCount", [](const TActionBreakPoint& b) { return int32_t(b.GetPassCount()); },
      [](TActionBreakPoint& b, int32_t value) { b.SetPassCount(uint32_t(value)); });
  c.Property("ActionID", &TActionBreakPoint::GetActionID, &TActionBreakPoint::SetActionID);
}

// The script object is made once and never replaced, so the accessors use it without a check; the
// lock guards its contents.
TActionBreakPoint::TActionBreakPoint() : FScript(CreateScriptObject()) {
  FScript->SetName(std::string(kBreakPointScriptName));
}

std::string TActionBreakPoint::GetActionID() const {
  std::lock_guard guard(FLock);
  return FActionID;
}

void TActionBreakPoint::SetActionID(const std::string& value) {
  std::lock_guard guard(FLock);
  FActionID = value;
}

std::string TActionBreakPoint::GetCondition() const {
  std::lock_guard guard(FLock);
  return FScript->GetScript();
}

void TActionBreakPoint::SetCondition(const std::string& value) {
  std::lock_guard guard(FLock);
  FScript->SetScript(value);
}

std::string TActionBreakPoint::GetConditionLang() const {
  std::lock_guard guard(FLock);
  return FScript->GetScriptLanguage();
}

void TActionBreakPoint::SetConditionLang(const std::string& value) {
  std::lock_guard guard(FLock);
  FScript->SetScriptLanguage(value);
}

std::shared_ptr<IActionBreakPoint> TActionBreakPoint::Clone() const {
  auto copy = std::make_shared<TActionBreakPoint>();
  {
    // Only the source is locked, as no other thread can see the copy yet.
    std::lock_guard guard(FLock);
    copy->FScript->SetName(FScript->GetName());
    copy->FScript->SetScript(FScript->GetScript());
    copy->FScript->SetScriptLanguage(FScript->GetScriptLanguage());
  }
  copy->FEnabled = FEnabled.load();
  copy->FPassCount = FPassCount.load();
  // The hits go along: a copy of a breakpoint with 4 hits counts its next one as the fifth. Call
  // Reset for a fresh start.
  copy->FHitCount = FHitCount.load();
  return copy;
}

bool TActionBreakPoint::Evaluate(const std::shared_ptr<IKWAction>& action) {
  // Counted before the condition runs, so a hit whose condition is false or raises still counts.
  // The local copy keeps this hit's own number when another thread adds one meanwhile.
  const uint32_t hits = ++FHitCount;
  std::string name, condition, language;
  {
    // The lock covers the copying only: the mutex is not recursive, so a condition that reached
    // this breakpoint while it was held would deadlock, and a long script would block the editor.
    std::lock_guard guard(FLock);
    name = FScript->GetName();
    condition = FScript->GetScript();
    language = FScript->GetScriptLanguage();
  }
  bool result = true;
  if (!condition.empty()) {
    TLentScriptEngine engine(language);
    engine->SetAction(action);
    engine->SetDisableDebugger(true);
    result = engine->EvaluateScript(name, condition, language);
  }
  const uint32_t passCount = FPassCount;
  // A nonzero pass count replaces the condition's answer: with 3, hits 1 and 2 answer false and
  // hit 3 and later ones true. The condition has still run by then, so its exception still reaches
  // the caller.
  if (passCount != 0) result = hits >= passCount;
  return result;
}

int32_t TActionBreakPointList::GetCount() const {
  std::lock_guard guard(FLock);
  return int32_t(FBreakPoints.size());
}

std::shared_ptr<IActionBreakPoint> TActionBreakPointList::AddNewBreakPoint() {
  auto breakPoint = CreateActionBreakPoint();
  // Add takes the lock itself, so it must not be held here. The breakpoint is listed before the
  // caller can give it an action ID.
  Add(breakPoint);
  return breakPoint;
}

void TActionBreakPointList::Add(const std::shared_ptr<IActionBreakPoint>& breakPoint) {
  if (!breakPoint) return;
  std::lock_guard guard(FLock);
  FBreakPoints.push_back(breakPoint);
}

void TActionBreakPointList::AddList(const IActionBreakPointList& other) {
  // Copied first: the other list takes its own lock, and may be this list.
  std::vector<std::shared_ptr<IActionBreakPoint>> items;
  const int32_t count = other.GetCount();
  for (int32_t i = 0; i < count; ++i) items.push_back(other.GetByIndex(i));
  std::lock_guard guard(FLock);
  // Copies pointers, not breakpoints: adding the list a, b to itself gives a, b, a, b, with both
  // places sharing one object.
  FBreakPoints.insert(FBreakPoints.end(), items.begin(), items.end());
}

void TActionBreakPointList::Insert(const std::shared_ptr<IActionBreakPoint>& breakPoint, int32_t index) {
  std::lock_guard guard(FLock);
  // An index equal to the count appends. The check comes first, so a bad index raises even when
  // the pointer is empty.
  if (index < 0 || index > int32_t(FBreakPoints.size())) throw IndexError(index);
  if (breakPoint) FBreakPoints.insert(FBreakPoints.begin() + index, breakPoint);
}

// Compares pointers and removes the first match only: taking a from a, b, a leaves b, a. A
// breakpoint not in the list is ignored.
void TActionBreakPointList::Remove(const std::shared_ptr<IActionBreakPoint>& breakPoint) {
  std::lock_guard guard(FLock);
  auto found = std::find(FBreakPoints.begin(), FBreakPoints.end(), breakPoint);
  if (found != FBreakPoints.end()) FBreakPoints.erase(found);
}

std::shared_ptr<IActionBreakPoint> TActionBreakPointList::GetByAction(const IKWAction& action) const {
  // Read before locking, so the action's code does not run under the list's lock.
  const std::string id = action.GetObjectID();
  std::lock_guard guard(FLock);
  for (const auto& breakPoint : FBreakPoints) {
    if (breakPoint->GetActionID() == id) return breakPoint;
  }
  return nullptr;
}

std::shared_ptr<IActionBreakPoint> TActionBreakPointList::GetByIndex(int32_t index) const {
  std::lock_guard guard(FLock);
  // Unlike Insert, the count itself is out of range here, so an empty list refuses index 0 too.
  if (index < 0 || index >= int32_t(FBreakPoints.size())) throw IndexError(index);
  return FBreakPoints[size_t(index)];
}

// Looks for the same object, so a clone with equal settings is not found and gives -1.
int32_t TActionBreakPointList::IndexOf(const std::shared_ptr<IActionBreakPoint>& breakPoint) const {
  std::lock_guard guard(FLock);
  auto found = std::find(FBreakPoints.begin(), FBreakPoints.end(), breakPoint);
  return found == FBreakPoints.end() ? -1 : int32_t(found - FBreakPoints.begin());
}

void TActionBreakPointList::Clear() {
  std::lock_guard guard(FLock);
  FBreakPoints.clear();
}

std::shared_ptr<IActionBreakPoint> CreateActionBreakPoint() { return std::make_shared<TActionBreakPoint>(); }

std::shared_ptr<IActionBreakPointList> CreateActionBreakPointList() {
  return std::make_shared<TActionBreakPointList>();
}

}  // namespace quillon

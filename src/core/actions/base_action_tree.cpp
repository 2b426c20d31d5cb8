// The base action's place in the action tree: parent, children and the walks over them.
#include "core/actions/base_action.h"

#include <cstddef>

#include "core/actions/action_child_index.h"
#include "core/actions/action_list_edits.h"
#include "core/base/names.h"

namespace quillon {

// ---- Tree.

std::shared_ptr<IKWAction> TKWAction::GetParent() const { return parent_.lock(); }

// Moves the action between the child lists and its own parent link together. The old parent's list
// gives up its reference, so the caller must hold one of its own. Setting the same parent again
// moves the action to the end: for [A, B, C], A gives [B, C, A].
void TKWAction::SetParent(const std::shared_ptr<IKWAction>& parent) {
  NoteActionListEdit();
  if (auto old = parent_.lock()) {
    if (auto* p = AsAction(old)) p->RemoveChildAction(Self());
  }
  parent_.reset();
  if (parent) {
    // The link is set before the new parent lists the child and before ParentChanged, so handlers
    // already find the new parent. Detaching with null does not call ParentChanged.
    parent_ = parent;
    if (auto* p = AsAction(parent)) p->AddChildAction(Self());
    ParentChanged();
  }
}

// Sets the upward link alone: neither parent's child list changes and ParentChanged is not called,
// so the caller keeps the lists in step.
void TKWAction::InternalSetParent(const std::shared_ptr<IKWAction>& parent) {
  if (!parent) throw EAssertionFailed("InternalSetParent needs a parent (core/actions/base_action.cpp)");
  NoteActionListEdit();
  parent_ = parent;
}

bool TKWAction::GetIsRootAction() const { return !GetParent(); }

// Null and duplicates are ignored. Only the list changes here; the child's own parent link is
// SetParent's work.
void TKWAction::AddChildAction(const std::shared_ptr<IKWAction>& action) {
  if (!action || IsChildAction(action)) return;
  NoteActionListEdit();
  children_.push_back(action);
  // An existing index is extended by the new last child; otherwise it is first built when the list
  // reaches kFromSize.
  if (childIndex_) {
    childIndex_->AddLast(children_);
  } else if (children_.size() >= TChildIndex::kFromSize) {
    ReindexChildren();
  }
}

void TKWAction::RemoveChildAction(const std::shared_ptr<IKWAction>& action) {
  // An action that is not in the list changes nothing and is not noted as an edit.
  if (std::erase(children_, action) == 0) return;
  NoteActionListEdit();
  ReindexChildren();
}

void TKWAction::RemoveChildren() {
  NoteActionListEdit();
  children_.clear();
  childIndex_.reset();
}

// Keeps the rule that an index exists only from kFromSize children up. It must run after a removal
// or insertion that shifts positions, since lookups go through the index whenever there is one.
void TKWAction::ReindexChildren() {
  if (children_.size() < TChildIndex::kFromSize) {
    childIndex_.reset();
    return;
  }
  if (!childIndex_) childIndex_ = std::make_unique<TChildIndex>();
  childIndex_->Rebuild(children_);
}

std::shared_ptr<IKWAction> TKWAction::GetChildAction(int32_t index) const {
  if (index < 0 || index >= int32_t(children_.size())) return nullptr;
  return children_[size_t(index)];
}

int32_t TKWAction::GetChildActionCount() const { return int32_t(children_.size()); }
bool TKWAction::GetHasChildActions() const { return !children_.empty(); }

int32_t TKWAction::GetChildActionIndexOf(const std::shared_ptr<IKWAction>& action) const {
  return GetChildActionIndexOf(action.get());
}

int32_t TKWAction::GetChildActionIndexOf(const IKWAction* action) const {
  // A run asks for the child it just ran or one next to it (the block actions look a step or
  // two either way for their partners): remember where the last answer was, which is cheaper
  // still than the index. Per thread, so branches on other threads never share it; it is only
  // a hint, checked against the list each time.
  thread_local const TKWAction* lastParent = nullptr;
  thread_local size_t lastIndex = 0;
  // The remembered address is only compared, never followed, so it may outlive its action.
  if (lastParent == this) {
    // With a last answer of 4 the positions tried are 4, 5, 3, 6 and 2, the next step first.
    for (const std::ptrdiff_t step : {0, 1, -1, 2, -2}) {
      const auto i = static_cast<std::ptrdiff_t>(lastIndex) + step;
      if (i >= 0 && i < static_cast<std::ptrdiff_t>(children_.size()) && children_[size_t(i)].get() == action) {
        lastIndex = size_t(i);
        return int32_t(i);
      }
    }
  }
  int32_t found = -1;
  if (childIndex_) {
    found = int32_t(childIndex_->Find(children_, action));
  } else {
    for (size_t i = 0; i < children_.size(); ++i) {
      if (children_[i].get() == action) {
        found = int32_t(i);
        break;
      }
    }
  }
  // A miss keeps the earlier hint and returns -1.
  if (found >= 0) {
    lastParent = this;
    lastIndex = size_t(found);
  }
  return found;
}

bool TKWAction::IsChildAction(const std::shared_ptr<IKWAction>& action) const {
  return GetChildActionIndexOf(action) >= 0;
}

// Does nothing unless both are children here and differ.
void TKWAction::MoveChildBefore(const std::shared_ptr<IKWAction>& childAction, const std::shared_ptr<IKWAction>& action) {
  if (GetChildActionIndexOf(childAction) < 0 || GetChildActionIndexOf(action) < 0 || childAction == action) return;
  NoteActionListEdit();
  std::erase(children_, childAction);
  // The lookup on the next line may use the index, so it must already match the shortened list;
  // the insertion then calls for another rebuild.
  ReindexChildren();
  // The target's place is looked up after the removal, which may have shifted it. Moving A before
  // C in [A, B, C, D] leaves [B, C, D] with C at 1, giving [B, A, C, D].
  children_.insert(children_.begin() + GetChildActionIndexOf(action), childAction);
  ReindexChildren();
}

void TKWAction::MoveChildAfter(const std::shared_ptr<IKWAction>& childAction, const std::shared_ptr<IKWAction>& action) {
  if (GetChildActionIndexOf(childAction) < 0 || GetChildActionIndexOf(action) < 0 || childAction == action) return;
  NoteActionListEdit();
  std::erase(children_, childAction);
  ReindexChildren();
  // Moving A after C in [A, B, C, D] finds C at 1 once A is out and inserts at 2, giving [B, C, A,
  // D].
  children_.insert(children_.begin() + GetChildActionIndexOf(action) + 1, childAction);
  ReindexChildren();
}

std::shared_ptr<IKWAction> TKWAction::GetNextSibling() const {
  auto* parent = AsAction(GetParent());
  if (!parent) return nullptr;
  // For the last child the index runs one past the end, which GetChildAction answers with null.
  return parent->GetChildAction(parent->GetChildActionIndexOf(this) + 1);
}

std::shared_ptr<IKWAction> TKWAction::GetPrevSibling() const {
  auto* parent = AsAction(GetParent());
  if (!parent) return nullptr;
  const int32_t index = parent->GetChildActionIndexOf(this);
  return index > 0 ? parent->GetChildAction(index - 1) : nullptr;
}

bool TKWAction::IsUnder(const std::shared_ptr<IKWAction>& action) const {
  if (!action) return false;
  for (auto parent = GetParent(); parent; parent = parent->GetParent()) {
    if (parent == action) return true;
  }
  return false;
}

// An action with a parent counts as its own sibling; two roots are not siblings.
bool TKWAction::IsSibling(const std::shared_ptr<IKWAction>& action) const {
  return action && GetParent() && action->GetParent() == GetParent();
}

// Goes by the other action's parent link, whereas IsChildAction searches this action's list.
bool TKWAction::IsChild(const std::shared_ptr<IKWAction>& action) const {
  return action && action->GetParent().get() == static_cast<const IKWAction*>(this);
}

// All direct children are tried before any deeper level, so a direct child wins over a match
// inside an earlier branch. This action's own ID is not compared.
std::shared_ptr<IKWAction> TKWAction::GetActionByOriginalID(const std::string& id) const {
  for (const auto& child : children_) {
    if (auto* c = AsAction(child); c && SameText(c->GetOriginalActionID(), id)) return child;
  }
  for (const auto& child : children_) {
    if (auto* c = AsAction(child)) {
      if (auto found = c->GetActionByOriginalID(id)) return found;
    }
  }
  return nullptr;
}

bool TKWAction::GetIsRunable() { return GetEnabled() && !GetFiltered() && GetActionType() != atCommentAction; }

namespace {
bool IsRunnable(const std::shared_ptr<IKWAction>& action) {
  if (TKWAction* a = action->BaseAction()) return a->GetIsRunable();
  return action->GetEnabled() && action->GetActionType() != atCommentAction;
}
}  // namespace

std::shared_ptr<IKWAction> TKWAction::GetFirstExcutableChildAction() const {
  for (const auto& child : children_) {
    if (IsRunnable(child)) return child;
  }
  return nullptr;
}

// Null means either no runnable child is left or the action is no child here; GetNextAction rules
// out the second by asking IsChildAction first.
std::shared_ptr<IKWAction> TKWAction::GetNextExcutableChildAction(const std::shared_ptr<IKWAction>& child) const {
  const int32_t index = GetChildActionIndexOf(child);
  if (index < 0) return nullptr;
  for (size_t i = size_t(index) + 1; i < children_.size(); ++i) {
    if (IsRunnable(children_[i])) return children_[i];
  }
  return nullptr;
}

void TKWAction::ParentChanged() {
  HandleParentChanged();
  for (const auto& child : children_) {
    if (auto* c = AsAction(child)) c->ParentChanged();
  }
}

void TKWAction::Clear() {
  // Runs while the children are still attached, parent before child; the lists themselves are then
  // emptied from the bottom up.
  BeforeDeletion();
  for (const auto& child : children_) {
    if (auto* c = AsAction(child)) c->Clear();
  }
  NoteActionListEdit();
  children_.clear();
  childIndex_.reset();
}

// Only a destination that is an async action or lies under one restricts the move, and then a
// single banned descendant refuses the whole subtree.
bool TKWAction::CanMoveTo(const std::shared_ptr<IKWAction>& newParent) {
  auto* parent = AsAction(newParent);
  if (!parent || !parent->IsUnderAsync()) return true;
  return !IsActionOrKidsBannedUnderAsync();
}

bool TKWAction::IsUnderAsync() {
  if (GetActionType() == atAsyncAction) return true;
  auto* parent = AsAction(GetParent());
  return parent && parent->IsUnderAsync();
}

bool TKWAction::IsActionOrKidsBannedUnderAsync() {
  if (!CanRunUnderAsync()) return true;
  for (const auto& child : children_) {
    if (auto* c = AsAction(child); c && c->IsActionOrKidsBannedUnderAsync()) return true;
  }
  return false;
}

// Looks at all levels below but not at this action's own status. bsErrorIgnored does not count as
// an error.
bool TKWAction::GetHasChildErrors() const {
  for (const auto& child : children_) {
    if (child->GetActionStatus() == bsError) return true;
    if (auto* c = AsAction(child); c && c->GetHasChildErrors()) return true;
  }
  return false;
}

bool TKWAction::IsHiddenFromLog() const {
  if (hideActionFromLog_) return true;
  auto* parent = AsAction(GetParent());
  return parent && parent->GetHideActionFromLog();
}

}  // namespace quillon

/*
 * Keeps the texts of a queue or stack in one deque that several threads may fill and drain. The
 * kind matters only when AddLocked adds an item, since Pop and Peek read the front for both kinds.
 * Methods that touch the items take lock_ themselves, and as it is not recursive, none may call
 * another of them while holding it. Those that add notify itemAdded_ after unlocking, which wakes
 * a waiting Pop.
 */
#include "core/actions/lists/list_object.h"

#include <chrono>

#include "core/base/exception.h"
#include "core/base/interfaced_string_list.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/utils/line_split.h"
#include "core/variables/step_secret_scope.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWListObject) {
  c.Property("Name", &TKWListObject::NameValue, &TKWListObject::SetName);
  c.Property("ListType", &TKWListObject::ListTypeValue, &TKWListObject::SetListType).Default(ltQueue);
}

std::string TKWListObject::Get_Category() { return std::string(kListObjectCategory); }

std::string TKWListObject::NameValue() const {
  std::lock_guard guard(lock_);
  return FName;
}

TKWListType TKWListObject::ListTypeValue() const {
  std::lock_guard guard(lock_);
  return FListType;
}

std::string TKWListObject::GetName() { return NameValue(); }

void TKWListObject::SetName(const std::string& name) {
  std::lock_guard guard(lock_);
  FName = name;
}

void TKWListObject::ClearList() {
  std::lock_guard guard(lock_);
  FList.clear();
  // The mark goes only here, together with the items; popping the last item leaves it set.
  FHoldsSecret = false;
}

int TKWListObject::GetCount() {
  std::lock_guard guard(lock_);
  return static_cast<int>(FList.size());
}

bool TKWListObject::IsEmpty() { return GetCount() == 0; }

TKWListType TKWListObject::GetListType() { return ListTypeValue(); }

// Items already held keep their order; the new kind counts only for later adds.
void TKWListObject::SetListType(TKWListType value) {
  std::lock_guard guard(lock_);
  FListType = value;
}

// Adding a, b, c leaves a, b, c in a queue but c, b, a in a stack, so the next Pop gives a or c.
// The mark is or-ed in, so a later add by a step that read no secret cannot clear it.
void TKWListObject::AddLocked(std::string text) {
  FHoldsSecret = FHoldsSecret || TStepSecretScope::SecretRead();
  if (FListType == ltStack) {
    FList.push_front(std::move(text));
  } else {
    FList.push_back(std::move(text));
  }
}

void TKWListObject::AddListItems(std::string_view text) {
  {
    // Held for the whole text, so no other thread's items land between its lines.
    std::lock_guard guard(lock_);
    SplitStr(text, [this](std::string_view line) { AddLocked(std::string(line)); });
  }
  itemAdded_.notify_all();
}

void TKWListObject::Push(const std::string& text) {
  if (text.empty()) return;
  {
    std::lock_guard guard(lock_);
    AddLocked(text);
  }
  itemAdded_.notify_all();
}

void TKWListObject::Push(const TStringList& items) {
  {
    std::lock_guard guard(lock_);
    for (int i = 0; i < items.Count(); ++i) {
      const std::string& item = items[i];
      if (!item.empty() && item != "\r\n") AddLocked(item);
    }
  }
  itemAdded_.notify_all();
}

std::string TKWListObject::Pop(int timeoutSeconds) {
  std::unique_lock guard(lock_);
  if (timeoutSeconds > 0) {
    // The wait gives up the lock while it sleeps, which lets adders in. The condition is tested
    // again on each wake, because notify_all may wake several pops for a single item and the first
    // of them takes it.
    itemAdded_.wait_for(guard, std::chrono::seconds(timeoutSeconds), [this] { return !FList.empty(); });
  }
  if (FList.empty()) {
    if (timeoutSeconds <= 0) throw Exception("No items in the list.");
    throw Exception("No items in the list. Timed out after " + std::to_string(timeoutSeconds) + " seconds.");
  }
  if (FHoldsSecret) TStepSecretScope::NoteSecretRead();
  std::string item = std::move(FList.front());
  FList.pop_front();
  return item;
}

std::string TKWListObject::Peek() {
  std::lock_guard guard(lock_);
  if (FList.empty()) throw Exception("No items in the list");
  if (FHoldsSecret) TStepSecretScope::NoteSecretRead();
  return FList.front();
}

void TKWListObject::Insert(const std::string& text, int index) {
  if (text.empty()) return;
  {
    std::lock_guard guard(lock_);
    // An index equal to the size is allowed and appends: with three items, 0 to 3 pass and 4
    // throws. The position counts from the front whatever the kind.
    if (index < 0 || index > static_cast<int>(FList.size())) {
      throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    FList.insert(FList.begin() + index, text);
  }
  itemAdded_.notify_all();
}

std::shared_ptr<IInterfacedStringList> TKWListObject::GetListItems() {
  // Through the joined text, as callers expect: an item holding a line break reads back as
  // two lines.
  std::string text;
  {
    std::lock_guard guard(lock_);
    if (FHoldsSecret) TStepSecretScope::NoteSecretRead();
    for (const std::string& item : FList) text.append(item).append("\r\n");
  }
  // Built from the copied text once the lock is free, so splitting it holds up no other thread.
  auto items = std::make_shared<TBaseInterfacedStringList>();
  items->SetText(text);
  return items;
}

}  // namespace quillon

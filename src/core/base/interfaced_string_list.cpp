/*
 * Forwards the shared list interface to one TStringList and adds care about when object references
 * are let go. SetObject, Delete and Clear first copy the references they are about to drop into
 * locals, then change the list, so the last release happens as those locals die. Remove is built
 * from IndexOfObject and Delete, and relies on both treating "not found" as harmless.
 */
#include "core/base/interfaced_string_list.h"

#include <utility>
#include <vector>

namespace quillon {

TBaseInterfacedStringList::TBaseInterfacedStringList() {
  list_.SetSorted(false);
  list_.SetDuplicates(TDuplicates::dupAccept);
  list_.SetCaseSensitive(false);
}

// Clearing here, while list_ is still a live member, lets an object released by it call back into
// an intact, empty list. The call resolves to this class's Clear, even when a derived class
// overrides it.
TBaseInterfacedStringList::~TBaseInterfacedStringList() { Clear(); }

int TBaseInterfacedStringList::GetCount() const { return list_.Count(); }

std::shared_ptr<IInterface> TBaseInterfacedStringList::GetObject(int index) const { return list_.Objects(index); }

// The list lets go of a reference only once it is consistent again, so an object whose
// destructor comes back to this list finds it in a valid state.

void TBaseInterfacedStringList::SetObject(int index, std::shared_ptr<IInterface> object) {
  // Holds the old reference until the function returns, after the new one is in place. Unlike
  // Delete, the index is passed on unchecked.
  std::shared_ptr<IInterface> previous = list_.Objects(index);
  list_.SetObject(index, std::move(object));
}

std::string TBaseInterfacedStringList::GetString(int index) const { return list_.Strings(index); }

void TBaseInterfacedStringList::SetString(int index, std::string text) { list_.SetString(index, std::move(text)); }

TDuplicates TBaseInterfacedStringList::GetDuplicates() const { return list_.Duplicates(); }

void TBaseInterfacedStringList::SetDuplicates(TDuplicates value) { list_.SetDuplicates(value); }

std::string TBaseInterfacedStringList::GetText() const { return list_.Text(); }

void TBaseInterfacedStringList::SetText(std::string_view text) { list_.SetText(text); }

int TBaseInterfacedStringList::Add(std::string text) { return list_.Add(std::move(text)); }

int TBaseInterfacedStringList::AddObject(std::string text, std::shared_ptr<IInterface> object) {
  return list_.AddObject(std::move(text), std::move(object));
}

void TBaseInterfacedStringList::Clear() {
  std::vector<std::shared_ptr<IInterface>> released;
  // Room is made before anything changes: if this allocation throws, the list is untouched, and
  // the copies below never reallocate.
  released.reserve(list_.Count());
  for (int i = 0; i < list_.Count(); ++i) released.push_back(list_.Objects(i));
  list_.Clear();
}

void TBaseInterfacedStringList::Delete(int index) {
  // This check also absorbs the -1 that Remove passes on when no line holds the object.
  if (index < 0 || index >= list_.Count()) return;
  std::shared_ptr<IInterface> released = list_.Objects(index);
  list_.Delete(index);
}

void TBaseInterfacedStringList::Remove(const std::shared_ptr<IInterface>& object) {
  Delete(IndexOfObject(object));
}

void TBaseInterfacedStringList::Exchange(int index1, int index2) { list_.Exchange(index1, index2); }

bool TBaseInterfacedStringList::Find(std::string_view text, int& index) const { return list_.Find(text, index); }

int TBaseInterfacedStringList::IndexOf(std::string_view text) const { return list_.IndexOf(text); }

int TBaseInterfacedStringList::IndexOfName(std::string_view name) const { return list_.IndexOfName(name); }

int TBaseInterfacedStringList::IndexOfObject(const std::shared_ptr<IInterface>& object) const {
  // An empty reference names no object, so it does not pick out a line that has none.
  if (!object) return -1;
  return list_.IndexOfObject(object.get());
}

void TBaseInterfacedStringList::Insert(int index, std::string text) { list_.Insert(index, std::move(text)); }

void TBaseInterfacedStringList::InsertObject(int index, std::string text, std::shared_ptr<IInterface> object) {
  list_.InsertObject(index, std::move(text), std::move(object));
}

void TBaseInterfacedStringList::Move(int currentIndex, int newIndex) { list_.Move(currentIndex, newIndex); }

void TBaseInterfacedStringList::Sort() { list_.Sort(); }

}  // namespace quillon

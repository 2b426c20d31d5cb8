/*
 * Thin helpers over TStringList, whose own IndexOf and IndexOfName decide what counts as equal; a
 * negative index means absent.
 */
#include "core/utils/string_list_helpers.h"

#include <string>

namespace quillon {

bool TKWStringsHelper::Contains(const TStringList& list, std::string_view text) { return list.IndexOf(text) >= 0; }

bool TKWStringsHelper::ContainsName(const TStringList& list, std::string_view name) {
  return list.IndexOfName(name) >= 0;
}

void TKWStringsHelper::EnsureInList(TStringList& list, std::string_view text) {
  if (!Contains(list, text)) list.Add(std::string(text));
}

void TKWStringsHelper::FreeObjectsAndNil(std::unique_ptr<TStringList>& list) {
  if (!list) return;
  // The objects are detached while their lines still exist; only then is the list cleared and
  // destroyed.
  for (int i = list->Count() - 1; i >= 0; --i) list->SetObject(i, nullptr);
  list->Clear();
  list.reset();
}

TStringList TKWStringListHelper::CreateSorted() {
  TStringList list;
  list.SetSorted(true);
  return list;
}

}  // namespace quillon

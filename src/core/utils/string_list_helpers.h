// Operations every string list offers beyond its own: membership tests, adding once,
// releasing attached objects, and the sorted list that look-up code starts from.
#pragma once

#include <memory>
#include <string_view>

#include "core/base/string_list.h"

namespace quillon {

struct TKWStringsHelper {
  // The list holds the text (the name of a name=value line), by the list's own comparison.
  static bool Contains(const TStringList& list, std::string_view text);
  static bool ContainsName(const TStringList& list, std::string_view name);
  // Adds the text unless the list holds it.
  static void EnsureInList(TStringList& list, std::string_view text);
  // Releases every attached object (last line first), clears the list, destroys it and
  // empties the pointer. Does nothing for an empty pointer.
  static void FreeObjectsAndNil(std::unique_ptr<TStringList>& list);
};

struct TKWStringListHelper {
  // A new, empty, sorted plain string list.
  static TStringList CreateSorted();
};

// A list whose entries compare by ASCII folding, for long lists that are sorted and searched
// often. Every list here compares that way unless made case-sensitive; the class keeps the
// name that callers and plug-ins know.
class TKWStringListFastCompare : public TStringList {
 public:
  static TStringList CreateSorted() { return TKWStringListHelper::CreateSorted(); }
};

}  // namespace quillon

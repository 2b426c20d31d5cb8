#include "core/variables/filesets/fileset_sort.h"

#include <algorithm>

#include "core/base/names.h"
#include "core/utils/natural_sort.h"

namespace quillon {
namespace {

template <class Compare>
void SortBy(std::vector<TFileSetEntry>& entries, bool ascending, Compare compare) {
  std::sort(entries.begin(), entries.end(), [&](const TFileSetEntry& a, const TFileSetEntry& b) {
    const int c = compare(a, b);
    return ascending ? c < 0 : c > 0;
  });
}

int Sign(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

void SortFileSetEntries(std::vector<TFileSetEntry>& entries, TFileSetSorting sortBy, bool ascending) {
  switch (sortBy) {
    case fsNameNatural:
      SortBy(entries, ascending, [](const TFileSetEntry& a, const TFileSetEntry& b) {
        return XPSortCompareStrings(a.Name, b.Name);
      });
      break;
    case fsNameASCII:
      SortBy(entries, ascending,
             [](const TFileSetEntry& a, const TFileSetEntry& b) { return CompareText(a.Name, b.Name); });
      break;
    case fsSize:
      SortBy(entries, ascending,
             [](const TFileSetEntry& a, const TFileSetEntry& b) { return Sign(a.Rec.Size, b.Rec.Size); });
      break;
    case fsDate:
      SortBy(entries, ascending,
             [](const TFileSetEntry& a, const TFileSetEntry& b) { return Sign(a.Rec.Time, b.Rec.Time); });
      break;
    default:
      SortBy(entries, true, [](const TFileSetEntry& a, const TFileSetEntry& b) {
        return Sign(a.Rec.OriginalOrder, b.Rec.OriginalOrder);
      });
      break;
  }
}

}  // namespace quillon

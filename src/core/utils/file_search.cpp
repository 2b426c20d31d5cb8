#include "core/utils/file_search.h"

#include <algorithm>

#include "core/utils/path_text.h"

namespace quillon {
namespace {

unsigned char LowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

bool InSearchOrder(const TFileEntry& a, const TFileEntry& b) {
  const std::string& x = a.Name;
  const std::string& y = b.Name;
  const size_t common = std::min(x.size(), y.size());
  for (size_t i = 0; i < common; ++i) {
    const unsigned char l = LowerAscii(static_cast<unsigned char>(x[i]));
    const unsigned char r = LowerAscii(static_cast<unsigned char>(y[i]));
    if (l != r) return l < r;
  }
  if (x.size() != y.size()) return x.size() < y.size();
  return x < y;
}

}  // namespace

void SortInSearchOrder(std::vector<TFileEntry>& entries) { std::sort(entries.begin(), entries.end(), InSearchOrder); }

int SearchFolder(IFileSystem& fileSystem, const std::string& folder, std::string_view mask,
                 std::vector<TFileEntry>& found, TListDetail detail) {
  const size_t before = found.size();
  TNameFilter keep;
  if (mask != "*" && mask != "*.*") keep = [mask](std::string_view name) { return MatchesIncludeMask(name, mask); };
  const int error = fileSystem.ListFolder(folder, found, detail, keep);
  if (error != 0) return error;
  std::sort(found.begin() + static_cast<std::ptrdiff_t>(before), found.end(), InSearchOrder);
  return 0;
}

bool MatchesSearchMask(std::string_view name, std::string_view mask) {
  return mask == "*" || mask == "*.*" || MatchesIncludeMask(name, mask);
}

TSearchPattern SplitSearchPattern(std::string_view pattern) {
  const std::string text = path_text::ToSlashes(pattern);
  const size_t cut = text.rfind('/');
  if (cut == std::string::npos) return {".", text};
  TSearchPattern parts{text.substr(0, cut), text.substr(cut + 1)};
  while (parts.Folder.size() > 1 && parts.Folder.back() == '/') parts.Folder.pop_back();
  if (parts.Folder.empty()) parts.Folder = "/";
  return parts;
}

int SearchPattern(IFileSystem& fileSystem, std::string_view pattern, std::vector<TFileEntry>& found) {
  const TSearchPattern parts = SplitSearchPattern(pattern);
  return SearchFolder(fileSystem, parts.Folder, parts.Mask, found);
}

}  // namespace quillon

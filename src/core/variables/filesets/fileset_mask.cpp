/*
 * Takes pattern texts apart into root, folder filter and mask, and holds the masks that exclude
 * names. The mask class checks its text in the constructor, so a bad mask fails before a name is
 * tested and Matches can use the stored text as it is.
 */
#include "core/variables/filesets/fileset_mask.h"

#include "core/utils/path_text.h"

namespace quillon {

TFileSetPatternParts SplitFileSetPattern(std::string_view pattern, bool defaultMask) {
  while (!pattern.empty() && static_cast<unsigned char>(pattern.front()) <= 32) pattern.remove_prefix(1);
  while (!pattern.empty() && static_cast<unsigned char>(pattern.back()) <= 32) pattern.remove_suffix(1);
  const std::string p = path_text::ToSlashes(pattern);
  TFileSetPatternParts parts;
  std::string dir;
  const size_t last = p.rfind('/');
  if (!p.empty() && p.back() == '/') {
    dir = p;
    if (defaultMask) parts.Mask = "*.*";
  } else if (last == std::string::npos) {
    parts.Mask = p.empty() && defaultMask ? "*.*" : p;
  } else {
    dir = p.substr(0, last + 1);
    parts.Mask = p.substr(last + 1);
  }
  // Without its end delimiter "docs/api/" becomes "docs/api", which the filter branch wraps as
  // "/docs/api/"; the delimiters on both sides keep it from matching inside a longer folder name.
  if (!dir.empty()) dir.pop_back();
  if (!dir.empty() && dir.front() == '/') {
    parts.Root = dir;
  } else if (!dir.empty()) {
    parts.Filter = "/" + dir + "/";
  }
  return parts;
}

TFileSetExcludeMask::TFileSetExcludeMask(std::string mask) : mask_(std::move(mask)) {
  if (!ExcludeMaskIsReadable(mask_)) {
    throw EFileSetMaskError("Invalid exclude mask \"" + mask_ + "\": a \"[\" is never closed");
  }
}

bool TFileSetExcludeMask::Matches(std::string_view name) const { return MatchesExcludeMask(name, mask_); }

}  // namespace quillon

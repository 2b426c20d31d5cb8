// How a pattern text is read: its split into a root, a directory filter and a file-name mask,
// and the exclude masks made from it. Paths use "/" inside; "\\" in a
// pattern is read as "/" so that projects written on Windows keep working.
#pragma once

#include <string>
#include <string_view>

#include "core/base/exception.h"
#include "core/utils/file_mask.h"

namespace quillon {

// An exclude mask the wildcard rules cannot read (a "[" that is never closed).
QUILLON_DECLARE_EXCEPTION(EFileSetMaskError, Exception);

struct TFileSetPatternParts {
  std::string Root;    // "/src" for "/src/*.cpp": the walk starts there
  std::string Filter;  // "/src/" for "src/*.cpp": folders whose relative path holds it
  std::string Mask;    // "*.cpp"
};

// Both delimiters in, "/" out. With defaultMask a pattern without a mask gets "*.*".
TFileSetPatternParts SplitFileSetPattern(std::string_view pattern, bool defaultMask);

// Exclude masks add character sets: "[abc]", ranges "[a-z]" and "[!...]" for a character not
// in the set. Checked once when made.
class TFileSetExcludeMask {
 public:
  // Raises EFileSetMaskError for a mask that cannot be read.
  explicit TFileSetExcludeMask(std::string mask);
  bool Matches(std::string_view name) const;
  const std::string& Text() const noexcept { return mask_; }

 private:
  std::string mask_;
};

}  // namespace quillon

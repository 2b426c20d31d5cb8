// The highest instance a run has added of each identifier, kept by a 32-bit digest of the
// identifier's hash in one open-addressed table: eight bytes an identifier, where a map node
// takes forty, so a run of 100,000 actions keeps about 1 MB. Identifiers of one digest share
// their highest instance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quillon {

class TLogInstanceBounds {
 public:
  // Made with instance when the digest is new, raised to instance otherwise.
  void Raise(std::size_t hash, int32_t instance);
  // The highest instance added under that hash's digest; none when nothing was.
  std::optional<int32_t> Highest(std::size_t hash) const;
  // Forgets every digest and gives the table's memory back.
  void Clear();
  std::size_t Count() const { return count_; }

 private:
  struct TSlot {
    uint32_t Digest = 0;  // 0: empty
    int32_t Highest = 0;
  };
  static uint32_t DigestOf(std::size_t hash);
  // The slot holding the digest, or the empty one where it would go.
  std::size_t Find(uint32_t digest) const;
  void Grow();

  std::vector<TSlot> slots_;  // a power of two long, at most three quarters full
  std::size_t count_ = 0;
};

}  // namespace quillon

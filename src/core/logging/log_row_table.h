// One generation of the run's map from identifier to its latest instance and row: an
// open-addressed table whose slots hold the identifier's text in place, so adding and finding a
// row touches one cache line and allocates nothing once the table has grown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class TLogRowTable {
 public:
  struct TEntry {
    int32_t InstanceID;
    int64_t LogID;
  };

  // The entry of the identifier with that hash, if it has one.
  std::optional<TEntry> Find(std::string_view id, std::size_t hash) const;
  // Makes or replaces the identifier's entry.
  void Put(std::string_view id, std::size_t hash, TEntry entry);
  // Forgets every entry and keeps the memory for the next generation.
  void Clear();
  std::size_t Count() const { return count_; }

 private:
  // A log's identifiers are GUID texts, 38 bytes; a longer one is kept beside the table.
  static constexpr std::size_t kInlineText = 38;
  struct TSlot {
    std::size_t Hash = 0;
    int64_t LogID = 0;
    int32_t InstanceID = 0;
    uint16_t Size = 0;
    bool Used = false;
    char Text[kInlineText];
  };

  std::string_view TextOf(std::size_t at) const;
  // The slot holding the identifier, or the empty one where it would go.
  std::size_t Probe(std::string_view id, std::size_t hash) const;
  void Grow();

  std::vector<TSlot> slots_;  // a power of two long, at most half full
  // The text of each slot whose identifier is longer than kInlineText, by slot; made on the
  // first such identifier.
  std::unique_ptr<std::string[]> longTexts_;
  std::size_t count_ = 0;
};

}  // namespace quillon

// A mapping of the document model: values under exact, case-sensitive keys, iterated in
// the order the keys were first added.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "libs/yaml/sequence.h"

namespace quillon::yaml {

// Holds a mapping as a vector of key and value pairs, which carries the order and access by
// position, with a hash index beside it for lookup by key once the mapping has grown. Presence
// tests go through Find and leave the entries alone, while GetOrAdd is the path that may insert
// during a read. Both containers describe the same keys, so while the index exists a change to one
// has to be matched in the other. Readers of the whole mapping get the vector itself through
// Entries, not a copy.
class TYAMLMapping final : public TYAMLCollection, public virtual IYAMLMapping {
 public:
  using TEntry = std::pair<std::string, std::shared_ptr<IYAMLValue>>;

  TYAMLMapping(const std::shared_ptr<IYAMLValue>& parent, const TYAMLTagArg& tag)
      : TYAMLCollection(parent, tag, TYAMLValueType::vtMapping) {}
  // Sets the new node's parent link but does not store the node in that parent; the caller still
  // has to do so. The default tag has empty text and no tag object.
  static std::shared_ptr<TYAMLMapping> Create(const std::shared_ptr<IYAMLValue>& parent, const TYAMLTagArg& tag = {}) {
    return std::make_shared<TYAMLMapping>(parent, tag);
  }

  int GetCount() const override { return static_cast<int>(entries_.size()); }
  std::shared_ptr<IYAMLValue> GetValue(std::string_view key) override;
  bool TryGetValue(std::string_view key, std::shared_ptr<IYAMLValue>& value) override;
  std::shared_ptr<IYAMLValue> GetNodes(int index) override;
  void Clear() override;

  const std::string& GetKey(int index) const override;

  // The typed getters are not const because reading a missing key inserts it. Such a read can grow
  // the entries and invalidate iterators over them, so test with ContainsKey first when the
  // mapping must stay unchanged.
  std::string GetObjectString(std::string_view key) override;
  std::int32_t GetObjectInt(std::string_view key) override;
  std::int64_t GetObjectLong(std::string_view key) override;
  std::uint64_t GetObjectULong(std::string_view key) override;
  double GetObjectFloat(std::string_view key) override;
  std::int64_t GetObjectCurrency(std::string_view key) override;
  TDateTime GetObjectDateTime(std::string_view key) override;
  TDateTime GetObjectUtcDateTime(std::string_view key) override;
  bool GetObjectBool(std::string_view key) override;
  std::shared_ptr<IYAMLSequence> GetArray(std::string_view key) override;
  std::shared_ptr<IYAMLMapping> GetObj(std::string_view key) override;

  void SetObjectString(std::string_view key, std::string_view value) override;
  void SetObjectInt(std::string_view key, std::int32_t value) override;
  void SetObjectLong(std::string_view key, std::int64_t value) override;
  void SetObjectULong(std::string_view key, std::uint64_t value) override;
  void SetObjectFloat(std::string_view key, double value) override;
  void SetObjectCurrency(std::string_view key, std::int64_t value) override;
  void SetObjectDateTime(std::string_view key, TDateTime value) override;
  void SetObjectUtcDateTime(std::string_view key, TDateTime value) override;
  void SetObjectBool(std::string_view key, bool value) override;
  void SetArray(std::string_view key, std::shared_ptr<IYAMLSequence> value) override;
  void SetObject(std::string_view key, std::shared_ptr<IYAMLMapping> value) override;

  using IYAMLMapping::AddOrSetValue;
  // The using-declaration above keeps the interface's const char* overload visible. Without it a
  // string literal would pick this bool overload, since pointer to bool is a built-in conversion
  // and ranks ahead of the one to string_view.
  std::shared_ptr<IYAMLValue> AddOrSetValue(std::string_view key, bool value, const TYAMLTagArg& tag = {}) override;
  std::shared_ptr<IYAMLValue> AddOrSetValue(std::string_view key, std::int32_t value, const TYAMLTagArg& tag = {}) override;
  // Without an exact overload, an unsigned 32-bit argument would be ambiguous between the other
  // number types.
  std::shared_ptr<IYAMLValue> AddOrSetValue(std::string_view key, std::uint32_t value,
                                            const TYAMLTagArg& tag = {}) override;
  std::shared_ptr<IYAMLValue> AddOrSetValue(std::string_view key, std::int64_t value, const TYAMLTagArg& tag = {}) override;
  std::shared_ptr<IYAMLValue> AddOrSetValue(std::string_view key, std::uint64_t value,
                                            const TYAMLTagArg& tag = {}) override;
  // Without this overload a float would be promoted to double, and 0.1f would arrive as
  // 0.10000000149011612.
  std::shared_ptr<IYAMLValue> AddOrSetValue(std::string_view key, float value, const TYAMLTagArg& tag = {}) override;
  std::shared_ptr<IYAMLValue> AddOrSetValue(std::string_view key, double value, const TYAMLTagArg& tag = {}) override;
  // Needs its own name because a plain int64 overload of AddOrSetValue already exists. On the
  // scale given at AsCurrency, 12.5 is passed as 125000.
  std::shared_ptr<IYAMLValue> AddOrSetCurrencyValue(std::string_view key, std::int64_t value,
                                                    const TYAMLTagArg& tag = {}) override;
  // Calls with a const char* end up here too, a null pointer having been turned into empty text.
  std::shared_ptr<IYAMLValue> AddOrSetValue(std::string_view key, std::string_view value,
                                            const TYAMLTagArg& tag = {}) override;
  std::shared_ptr<IYAMLValue> AddOrSetDateTimeValue(std::string_view key, TDateTime value, bool isUTC,
                                                    const TYAMLTagArg& tag = {}) override;
  std::shared_ptr<IYAMLSequence> AddOrSetSequence(std::string_view key, const TYAMLTagArg& tag = {}) override;
  std::shared_ptr<IYAMLMapping> AddOrSetMapping(std::string_view key, const TYAMLTagArg& tag = {}) override;
  std::shared_ptr<IYAMLSet> AddOrSetSet(std::string_view key, const TYAMLTagArg& tag = {}) override;

  bool ContainsKey(std::string_view key) const override { return Find(key) != nullptr; }
  bool Contains(std::string_view key) const override { return Find(key) != nullptr; }

  // Stores the node itself under the key (its parent link stays as it is).
  void AddOrSetValue(std::string_view key, std::shared_ptr<IYAMLValue> value);
  // Adds the source's entries whose keys are not present yet: scalars as new nodes, other
  // nodes shared. Answers how many entries were added.
  int MergeMapping(const std::shared_ptr<IYAMLMapping>& source);

  // The entries in key order, for readers of the whole mapping.
  const std::vector<TEntry>& Entries() const { return entries_; }

 private:
  // Together with std::equal_to<> in the index type, is_transparent lets a string_view be looked
  // up without first building a std::string.
  struct THash {
    using is_transparent = void;
    // Stored std::string keys convert to string_view here, so a key and a view of the same text
    // hash alike.
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
  };
  // Small mappings are searched in order; an index is built once they grow.
  static constexpr std::size_t kIndexFrom = 12;

  // A null result means the key is absent. A pointer into entries_ dangles once the vector grows,
  // so don't hold it across an insertion.
  const TEntry* Find(std::string_view key) const;
  std::shared_ptr<IYAMLValue> AddScalar(std::string_view key, std::string text, TYAMLValueType type,
                                        const TYAMLTagArg& tag);
  // The value under the key, added with a default node built by `make` when missing.
  template <class Make>
  std::shared_ptr<IYAMLValue> GetOrAdd(std::string_view key, Make make);

  // TEntriesView reads this vector in place, so adding or removing entries during such a walk
  // invalidates it.
  std::vector<TEntry> entries_;
  // Null until built, so test it before use. It owns its own copies of the keys, and its 32-bit
  // numbers, unlike pointers to entries, survive a reallocation of entries_.
  std::unique_ptr<std::unordered_map<std::string, std::uint32_t, THash, std::equal_to<>>> index_;
};

}  // namespace quillon::yaml

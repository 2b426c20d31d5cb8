// Collections of the document model: the common comment lines, ordered sequences, and sets
// (sequences that refuse a member whose text they already hold, ignoring case).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/base/names.h"
#include "libs/yaml/value.h"

namespace quillon::yaml {

// Common base of the collection nodes. It keeps the comment lines and offers the path queries in
// one place, leaving member storage to the derived classes.
class TYAMLCollection : public TYAMLValue, public virtual IYAMLCollection {
 public:
  bool GetHasComments() const override { return !comments_.empty(); }
  // Hands out the stored list itself, so edits through the reference change this node and what
  // GetHasComments reports.
  std::vector<std::string>& GetComments() override { return comments_; }
  void SetComments(std::vector<std::string> lines) override { comments_ = std::move(lines); }
  void AddComment(std::string_view text) override { comments_.emplace_back(text); }
  void ClearComments() override { comments_.clear(); }
  std::shared_ptr<IYAMLSequence> Query(std::string_view path) override;
  bool QuerySingle(std::string_view path, std::shared_ptr<IYAMLValue>& value) override;

 protected:
  // The TCollectionInit argument selects the TYAMLValue constructor meant for collections. Being
  // protected, this one can run only as part of a derived class.
  TYAMLCollection(const std::shared_ptr<IYAMLValue>& parent, const TYAMLTagArg& tag, TYAMLValueType valueType)
      : TYAMLValue(TCollectionInit{}, parent, tag, valueType) {}

 private:
  std::vector<std::string> comments_;
};

// Keeps its members in insertion order and shares their ownership with anyone holding a pointer to
// them. A derived class can change what gets added by overriding Append, since all the Add
// functions end there.
class TYAMLSequence : public TYAMLCollection, public virtual IYAMLSequence {
 public:
  // Public because std::make_shared in Create has to reach it; it delegates to the protected
  // constructor with the type of a plain sequence.
  TYAMLSequence(const std::shared_ptr<IYAMLValue>& parent, const TYAMLTagArg& tag)
      : TYAMLSequence(parent, tag, TYAMLValueType::vtSequence) {}
  static std::shared_ptr<TYAMLSequence> Create(const std::shared_ptr<IYAMLValue>& parent, const TYAMLTagArg& tag = {}) {
    return std::make_shared<TYAMLSequence>(parent, tag);
  }

  int GetCount() const override { return static_cast<int>(items_.size()); }
  std::shared_ptr<IYAMLValue> GetValue(std::string_view key) override;
  // Follows GetItem, so an index out of range gives a null node and does not throw.
  std::shared_ptr<IYAMLValue> GetNodes(int index) override { return GetItem(index); }
  void Clear() override;

  std::shared_ptr<IYAMLValue> GetItem(int index) override;
  // From here to GetObj the getters need an existing member: on an empty sequence even index 0
  // throws.
  std::string GetString(int index) override;
  std::int32_t GetInt(int index) override;
  std::int64_t GetLong(int index) override;
  std::uint64_t GetULong(int index) override;
  double GetFloat(int index) override;
  std::int64_t GetCurrency(int index) override;
  TDateTime GetDateTime(int index) override;
  TDateTime GetUtcDateTime(int index) override;
  bool GetBool(int index) override;
  std::shared_ptr<IYAMLSequence> GetArray(int index) override;
  std::shared_ptr<IYAMLMapping> GetObj(int index) override;

  // The setters replace an existing member and never extend the sequence. With 3 members the valid
  // indices are 0 to 2, and index 3 throws; a new member has to come through an Add function.
  void SetString(int index, std::string_view value) override;
  void SetInt(int index, std::int32_t value) override;
  void SetLong(int index, std::int64_t value) override;
  void SetULong(int index, std::uint64_t value) override;
  void SetFloat(int index, double value) override;
  void SetCurrency(int index, std::int64_t value) override;
  void SetDateTime(int index, TDateTime value) override;
  void SetUtcDateTime(int index, TDateTime value) override;
  void SetBool(int index, bool value) override;
  void SetArray(int index, std::shared_ptr<IYAMLSequence> value) override;
  void SetObject(int index, std::shared_ptr<IYAMLMapping> value) override;

  using IYAMLSequence::AddValue;
  void AddValue(std::shared_ptr<IYAMLValue> value) override;
  std::shared_ptr<IYAMLValue> AddValue(bool value, const TYAMLTagArg& tag = {}) override;
  std::shared_ptr<IYAMLValue> AddValue(std::int32_t value, const TYAMLTagArg& tag = {}) override;
  std::shared_ptr<IYAMLValue> AddValue(std::uint32_t value, const TYAMLTagArg& tag = {}) override;
  std::shared_ptr<IYAMLValue> AddValue(std::int64_t value, const TYAMLTagArg& tag = {}) override;
  std::shared_ptr<IYAMLValue> AddValue(std::uint64_t value, const TYAMLTagArg& tag = {}) override;
  std::shared_ptr<IYAMLValue> AddValue(float value, const TYAMLTagArg& tag = {}) override;
  std::shared_ptr<IYAMLValue> AddValue(double value, const TYAMLTagArg& tag = {}) override;
  std::shared_ptr<IYAMLValue> AddCurrencyValue(std::int64_t value, const TYAMLTagArg& tag = {}) override;
  std::shared_ptr<IYAMLValue> AddValue(std::string_view value, const TYAMLTagArg& tag = {}) override;
  std::shared_ptr<IYAMLValue> AddDateTimeValue(TDateTime value, bool isUTC, const TYAMLTagArg& tag = {}) override;
  std::shared_ptr<IYAMLMapping> AddMapping(const TYAMLTagArg& tag = {}) override;
  std::shared_ptr<IYAMLSequence> AddSequence(const TYAMLTagArg& tag = {}) override;
  std::shared_ptr<IYAMLSet> AddSet(const TYAMLTagArg& tag = {}) override;

  // The members in order, for readers of the whole sequence.
  const std::vector<std::shared_ptr<IYAMLValue>>& Items() const { return items_; }

 protected:
  // Lets a derived class reuse the whole sequence under another value type, as TYAMLSet does with
  // vtSet.
  TYAMLSequence(const std::shared_ptr<IYAMLValue>& parent, const TYAMLTagArg& tag, TYAMLValueType valueType)
      : TYAMLCollection(parent, tag, valueType) {}

  // Appending goes through here, so a set can refuse a duplicate.
  virtual void Append(std::shared_ptr<IYAMLValue> value) { items_.push_back(std::move(value)); }
  void ClearItems() { items_.clear(); }

 private:
  // Throws EArgumentOutOfRangeException for a negative index or one at or past the count.
  const std::shared_ptr<IYAMLValue>& CheckedItem(int index) const;
  void Replace(int index, std::shared_ptr<IYAMLValue> value);
  // Shared ending of the scalar Add functions, which differ only in how they turn their value into
  // text and which type they pass.
  std::shared_ptr<IYAMLValue> AddScalar(std::string text, TYAMLValueType type, const TYAMLTagArg& tag);

  // Position in this vector is the index callers use.
  std::vector<std::shared_ptr<IYAMLValue>> items_;
};

// A sequence whose Append first looks the member's text up in values_. Order, indexing and
// comments are inherited, so only adding and clearing need their own versions.
class TYAMLSet final : public TYAMLSequence, public virtual IYAMLSet {
 public:
  TYAMLSet(const std::shared_ptr<IYAMLValue>& parent, const TYAMLTagArg& tag)
      : TYAMLSequence(parent, tag, TYAMLValueType::vtSet) {}
  static std::shared_ptr<TYAMLSet> Create(const std::shared_ptr<IYAMLValue>& parent, const TYAMLTagArg& tag = {}) {
    return std::make_shared<TYAMLSet>(parent, tag);
  }

  void Clear() override;

 protected:
  void Append(std::shared_ptr<IYAMLValue> value) override;

 private:
  // Texts of the appended members, as AsString gave them at that moment. It serves only the
  // duplicate test; order and the nodes themselves live in the base class, so code that empties
  // one must empty the other.
  NameSet values_;
};

}  // namespace quillon::yaml

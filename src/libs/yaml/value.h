// A node of the document model: a scalar that keeps its value as text and converts on
// demand, and the base of the collections. The tag is parsed on construction and a
// core-schema tag ("!!int", "!!str", ...) fixes the scalar's kind.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "libs/yaml/model.h"

namespace quillon::yaml {

class TYAMLValue : public virtual IYAMLValue, public std::enable_shared_from_this<TYAMLValue> {
 public:
  // A parentless null node.
  TYAMLValue();
  TYAMLValue(const std::shared_ptr<IYAMLValue>& parent, const TYAMLTagArg& tag, std::string rawValue,
             TYAMLValueType valueType);
  ~TYAMLValue() override = default;

  static std::shared_ptr<TYAMLValue> Create(const std::shared_ptr<IYAMLValue>& parent, const TYAMLTagArg& tag,
                                            std::string rawValue, TYAMLValueType valueType) {
    return std::make_shared<TYAMLValue>(parent, tag, std::move(rawValue), valueType);
  }

  const std::string& GetComment() const override { return comment_; }
  void SetComment(std::string_view comment) override { comment_ = comment; }
  const std::string& GetTag() const override { return tag_; }
  std::shared_ptr<IYAMLTagInfo> GetTagInfo() const override { return tagInfo_; }
  std::shared_ptr<IYAMLValue> GetParent() const override { return parent_.lock(); }
  const std::string& GetRawValue() const override { return rawValue_; }
  TYAMLValueType GetValueType() const override { return valueType_; }
  std::shared_ptr<IYAMLValue> GetValue(std::string_view key) override;
  int GetCount() const override { return 0; }

  bool IsNull() const override { return valueType_ == TYAMLValueType::vtNull; }
  bool IsBoolean() const override { return valueType_ == TYAMLValueType::vtBoolean; }
  bool IsInteger() const override { return valueType_ == TYAMLValueType::vtInteger; }
  bool IsFloat() const override { return valueType_ == TYAMLValueType::vtFloat; }
  bool IsString() const override { return valueType_ == TYAMLValueType::vtString; }
  bool IsSequence() const override { return valueType_ == TYAMLValueType::vtSequence; }
  bool IsMapping() const override { return valueType_ == TYAMLValueType::vtMapping; }
  bool IsSet() const override { return valueType_ == TYAMLValueType::vtSet; }
  bool IsScalar() const override;
  bool IsAlias() const override { return valueType_ == TYAMLValueType::vtAlias; }
  bool IsTimeStamp() const override { return valueType_ == TYAMLValueType::vtTimestamp; }
  bool IsNumeric() const override { return IsInteger() || IsFloat(); }

  bool AsBoolean() const override;
  std::int64_t AsInteger() const override;
  double AsFloat() const override;
  std::int64_t AsCurrency() const override;
  const std::string& AsString() const override;
  std::shared_ptr<IYAMLSequence> AsSequence() override;
  std::shared_ptr<IYAMLMapping> AsMapping() override;
  std::shared_ptr<IYAMLCollection> AsCollection() override;
  std::shared_ptr<IYAMLSet> AsSet() override;
  TDateTime AsLocalDateTime() const override;
  TDateTime AsUTCDateTime() const override;

  std::string ToString() const override;
  bool TryGetValue(std::string_view key, std::shared_ptr<IYAMLValue>& value) override;
  void SetTag(std::string_view tag) override;
  void SetTagInfo(std::shared_ptr<IYAMLTagInfo> tagInfo) override;
  void ClearTag() override;

  // Indexed access to members; scalars and mappings refuse it.
  virtual std::shared_ptr<IYAMLValue> GetNodes(int index);
  // The topmost node reached through the parent links (the node itself without a parent).
  std::shared_ptr<IYAMLValue> FindRoot();

  // The node's tag, by its resolved form or its text as written, ignoring case.
  bool IsTaggedAs(std::string_view tag) const;

 protected:
  // Collections: the kind is given and no scalar conversion applies.
  struct TCollectionInit {};
  TYAMLValue(TCollectionInit, const std::shared_ptr<IYAMLValue>& parent, const TYAMLTagArg& tag,
             TYAMLValueType valueType);

  std::shared_ptr<IYAMLValue> Self() { return shared_from_this(); }

 private:
  void AssignTag(const TYAMLTagArg& tag);
  void ApplyTagConversion();

  TYAMLValueType valueType_;
  std::string rawValue_;
  std::string tag_;
  std::shared_ptr<IYAMLTagInfo> tagInfo_;
  std::weak_ptr<IYAMLValue> parent_;
  std::string comment_;
};

}  // namespace quillon::yaml

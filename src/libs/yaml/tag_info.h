// What a YAML tag text means: its kind (core-schema "!!" tag, local, named handle, verbatim,
// global URI or unresolved) and its parts, as the document model and the writers see it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"

namespace quillon::yaml {

enum class TYAMLTagType { ytStandard, ytGlobal, ytLocal, ytCustom, ytVerbatim, ytUnresolved };

class IYAMLTagInfo : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{A1B2C3D4-E5F6-4789-A012-3456789ABCDE}";

  virtual TYAMLTagType GetTagType() const = 0;
  virtual const std::string& GetOriginalText() const = 0;  // the tag as written
  virtual const std::string& GetResolvedTag() const = 0;   // the full tag
  virtual const std::string& GetHandle() const = 0;
  virtual const std::string& GetSuffix() const = 0;
  virtual const std::string& GetPrefix() const = 0;
  virtual bool IsStandardTag() const = 0;
  virtual bool IsGlobalTag() const = 0;
  virtual bool IsLocalTag() const = 0;
  virtual bool IsCustomTag() const = 0;
  virtual bool IsVerbatimTag() const = 0;
  virtual bool IsUnresolved() const = 0;
  // Same kind and the same resolved tag, ignoring letter case.
  virtual bool AreEqual(const std::shared_ptr<IYAMLTagInfo>& other) const = 0;
  // The text as written, or the resolved tag when that is empty.
  virtual std::string ToString() const = 0;
};

class TYAMLTagInfo final : public IYAMLTagInfo {
 public:
  TYAMLTagInfo(TYAMLTagType tagType, std::string prefix, std::string suffix, std::string handle,
               std::string resolvedTag, std::string originalText);

  TYAMLTagType GetTagType() const override { return tagType_; }
  const std::string& GetOriginalText() const override { return originalText_; }
  const std::string& GetResolvedTag() const override { return resolvedTag_; }
  const std::string& GetHandle() const override { return handle_; }
  const std::string& GetSuffix() const override { return suffix_; }
  const std::string& GetPrefix() const override { return prefix_; }
  bool IsStandardTag() const override { return tagType_ == TYAMLTagType::ytStandard; }
  bool IsGlobalTag() const override { return tagType_ == TYAMLTagType::ytGlobal; }
  bool IsLocalTag() const override { return tagType_ == TYAMLTagType::ytLocal; }
  bool IsCustomTag() const override { return tagType_ == TYAMLTagType::ytCustom; }
  bool IsVerbatimTag() const override { return tagType_ == TYAMLTagType::ytVerbatim; }
  bool IsUnresolved() const override { return tagType_ == TYAMLTagType::ytUnresolved; }
  bool AreEqual(const std::shared_ptr<IYAMLTagInfo>& other) const override;
  std::string ToString() const override;

 private:
  TYAMLTagType tagType_;
  std::string originalText_;
  std::string resolvedTag_;
  std::string handle_;
  std::string suffix_;
  std::string prefix_;
};

// Builds tag objects from their parts or from a tag text.
class TYAMLTagInfoFactory {
 public:
  static constexpr std::string_view kStandardPrefix = "tag:yaml.org,2002:";

  static std::shared_ptr<IYAMLTagInfo> CreateStandardTag(std::string_view name);
  static std::shared_ptr<IYAMLTagInfo> CreateLocalTag(std::string_view name);
  static std::shared_ptr<IYAMLTagInfo> CreateCustomTag(std::string_view handle, std::string_view suffix,
                                                       std::string_view prefix);
  static std::shared_ptr<IYAMLTagInfo> CreateVerbatimTag(std::string_view uri);
  static std::shared_ptr<IYAMLTagInfo> CreateUnresolvedTag(std::string_view text);
  // The same as ParseTag of the text; the resolved URI plays no part.
  static std::shared_ptr<IYAMLTagInfo> CreateFromText(std::string_view text, std::string_view resolvedUri);
  static std::shared_ptr<IYAMLTagInfo> ParseTag(std::string_view text);

  static bool IsValidTagHandle(std::string_view handle);
  static bool IsValidTagSuffix(std::string_view suffix);
  static bool IsValidTagURI(std::string_view uri);
  // Standard before non-standard, global before non-global, custom before non-custom, then
  // the resolved tags compared without regard to case.
  static int CompareTagsByPriority(const std::shared_ptr<IYAMLTagInfo>& a, const std::shared_ptr<IYAMLTagInfo>& b);
  // The type name of a core-schema tag name ("int" -> "integer"); other names unchanged.
  static std::string GetStandardTagType(std::string_view name);
};

}  // namespace quillon::yaml

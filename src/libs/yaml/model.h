// The YAML/JSON document model as host programs see it: nodes (scalars, sequences, sets,
// mappings) with typed access and conversions, documents with their directives, and the
// parser and writer option objects. Nodes are reference-counted; a tree is used by one
// thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"
#include "libs/yaml/date_utils.h"
#include "libs/yaml/tag_info.h"

namespace quillon::yaml {

enum class TYAMLValueType : std::uint8_t {
  vtNull,
  vtBoolean,
  vtInteger,
  vtFloat,
  vtString,
  vtSequence,
  vtMapping,
  vtSet,
  vtTimestamp,
  vtAlias,
};

enum class TYAMLDuplicateKeyBehavior { dkOverwrite, dkError };
enum class TYAMLOutputFormat { yofBlock, yofFlow, yofMixed };
enum class TYAMLBlockScalarStyle { bssNone, bssLiteral, bssFolded };
enum class TYAMLBlockChompingIndicator { bciClip, bciStrip, bciKeep };
// The text encoding of stream and file output.
enum class TYAMLTextEncoding { UTF8, UTF16LE, UTF16BE };

class IYAMLCollection;
class IYAMLSequence;
class IYAMLSet;
class IYAMLMapping;

// A tag handed to a node builder: a tag text ("!!int", may be empty) or a ready tag object.
class TYAMLTagArg {
 public:
  TYAMLTagArg() = default;
  TYAMLTagArg(const char* text) : text_(text ? text : "") {}
  TYAMLTagArg(std::string_view text) : text_(text) {}
  TYAMLTagArg(const std::string& text) : text_(text) {}
  TYAMLTagArg(std::shared_ptr<IYAMLTagInfo> info) : info_(std::move(info)) {}

  std::string_view Text() const { return text_; }
  const std::shared_ptr<IYAMLTagInfo>& Info() const { return info_; }

 private:
  std::string_view text_;
  std::shared_ptr<IYAMLTagInfo> info_;
};

class IYAMLValue : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{EE9C4727-863F-4B7E-9331-A51E78E51068}";

  // The comment written on the node's own line.
  virtual const std::string& GetComment() const = 0;
  virtual void SetComment(std::string_view comment) = 0;
  virtual const std::string& GetTag() const = 0;
  virtual std::shared_ptr<IYAMLTagInfo> GetTagInfo() const = 0;
  // The collection the node was created in or attached to, or none.
  virtual std::shared_ptr<IYAMLValue> GetParent() const = 0;
  virtual const std::string& GetRawValue() const = 0;
  virtual TYAMLValueType GetValueType() const = 0;
  virtual std::shared_ptr<IYAMLValue> GetValue(std::string_view key) = 0;
  virtual int GetCount() const = 0;

  virtual bool IsNull() const = 0;
  virtual bool IsBoolean() const = 0;
  virtual bool IsInteger() const = 0;
  virtual bool IsFloat() const = 0;
  virtual bool IsString() const = 0;
  virtual bool IsSequence() const = 0;
  virtual bool IsMapping() const = 0;
  virtual bool IsSet() const = 0;
  virtual bool IsScalar() const = 0;
  virtual bool IsAlias() const = 0;
  virtual bool IsTimeStamp() const = 0;
  virtual bool IsNumeric() const = 0;

  virtual bool AsBoolean() const = 0;
  virtual std::int64_t AsInteger() const = 0;
  virtual double AsFloat() const = 0;
  virtual std::int64_t AsCurrency() const = 0;  // scaled by 10000
  virtual const std::string& AsString() const = 0;
  virtual std::shared_ptr<IYAMLSequence> AsSequence() = 0;
  virtual std::shared_ptr<IYAMLMapping> AsMapping() = 0;
  virtual std::shared_ptr<IYAMLCollection> AsCollection() = 0;
  virtual std::shared_ptr<IYAMLSet> AsSet() = 0;
  virtual TDateTime AsLocalDateTime() const = 0;
  virtual TDateTime AsUTCDateTime() const = 0;

  virtual std::string ToString() const = 0;
  virtual bool TryGetValue(std::string_view key, std::shared_ptr<IYAMLValue>& value) = 0;
  // Replace the tag only; the node's kind and text stay.
  virtual void SetTag(std::string_view tag) = 0;
  virtual void SetTagInfo(std::shared_ptr<IYAMLTagInfo> tagInfo) = 0;
  virtual void ClearTag() = 0;
};

class IYAMLCollection : public virtual IYAMLValue {
 public:
  static constexpr std::string_view IID = "{9FAE91CC-6945-4D51-882F-EBA0EEF6F7DB}";

  // The comment lines written before the collection.
  virtual bool GetHasComments() const = 0;
  virtual std::vector<std::string>& GetComments() = 0;
  virtual void SetComments(std::vector<std::string> lines) = 0;
  virtual void AddComment(std::string_view text) = 0;
  virtual void ClearComments() = 0;
  virtual void Clear() = 0;
  // Path queries with this collection as the root ("$"); malformed paths raise EYAMLPathError.
  virtual std::shared_ptr<IYAMLSequence> Query(std::string_view path) = 0;
  virtual bool QuerySingle(std::string_view path, std::shared_ptr<IYAMLValue>& value) = 0;
};

class IYAMLSequence : public virtual IYAMLCollection {
 public:
  static constexpr std::string_view IID = "{CDBF0300-5E70-45A7-97B7-BA268F1C57E8}";

  // Outside 0..Count-1: a fresh null node whose parent is the sequence, not added to it.
  virtual std::shared_ptr<IYAMLValue> GetItem(int index) = 0;

  // Typed access by index; an index outside 0..Count-1 raises EArgumentOutOfRangeException.
  virtual std::string GetString(int index) = 0;
  virtual std::int32_t GetInt(int index) = 0;
  virtual std::int64_t GetLong(int index) = 0;
  virtual std::uint64_t GetULong(int index) = 0;
  virtual double GetFloat(int index) = 0;
  virtual std::int64_t GetCurrency(int index) = 0;
  virtual TDateTime GetDateTime(int index) = 0;
  virtual TDateTime GetUtcDateTime(int index) = 0;
  virtual bool GetBool(int index) = 0;
  virtual std::shared_ptr<IYAMLSequence> GetArray(int index) = 0;
  virtual std::shared_ptr<IYAMLMapping> GetObj(int index) = 0;

  virtual void SetString(int index, std::string_view value) = 0;
  virtual void SetInt(int index, std::int32_t value) = 0;
  virtual void SetLong(int index, std::int64_t value) = 0;
  virtual void SetULong(int index, std::uint64_t value) = 0;
  virtual void SetFloat(int index, double value) = 0;
  virtual void SetCurrency(int index, std::int64_t value) = 0;
  virtual void SetDateTime(int index, TDateTime value) = 0;
  virtual void SetUtcDateTime(int index, TDateTime value) = 0;
  virtual void SetBool(int index, bool value) = 0;
  virtual void SetArray(int index, std::shared_ptr<IYAMLSequence> value) = 0;
  virtual void SetObject(int index, std::shared_ptr<IYAMLMapping> value) = 0;

  // Appends the node itself (its parent link stays as it is); none raises EArgumentException.
  virtual void AddValue(std::shared_ptr<IYAMLValue> value) = 0;

  // Builders: each creates a node with the sequence as parent, appends it and returns it.
  virtual std::shared_ptr<IYAMLValue> AddValue(bool value, const TYAMLTagArg& tag = {}) = 0;
  virtual std::shared_ptr<IYAMLValue> AddValue(std::int32_t value, const TYAMLTagArg& tag = {}) = 0;
  virtual std::shared_ptr<IYAMLValue> AddValue(std::uint32_t value, const TYAMLTagArg& tag = {}) = 0;
  virtual std::shared_ptr<IYAMLValue> AddValue(std::int64_t value, const TYAMLTagArg& tag = {}) = 0;
  virtual std::shared_ptr<IYAMLValue> AddValue(std::uint64_t value, const TYAMLTagArg& tag = {}) = 0;
  virtual std::shared_ptr<IYAMLValue> AddValue(float value, const TYAMLTagArg& tag = {}) = 0;
  virtual std::shared_ptr<IYAMLValue> AddValue(double value, const TYAMLTagArg& tag = {}) = 0;
  virtual std::shared_ptr<IYAMLValue> AddCurrencyValue(std::int64_t value, const TYAMLTagArg& tag = {}) = 0;
  virtual std::shared_ptr<IYAMLValue> AddValue(std::string_view value, const TYAMLTagArg& tag = {}) = 0;
  std::shared_ptr<IYAMLValue> AddValue(const char* value, const TYAMLTagArg& tag = {}) {
    return AddValue(std::string_view(value ? value : ""), tag);
  }
  // A date-time is a double, so it has its own name beside the float builders.
  virtual std::shared_ptr<IYAMLValue> AddDateTimeValue(TDateTime value, bool isUTC, const TYAMLTagArg& tag = {}) = 0;
  virtual std::shared_ptr<IYAMLMapping> AddMapping(const TYAMLTagArg& tag = {}) = 0;
  virtual std::shared_ptr<IYAMLSequence> AddSequence(const TYAMLTagArg& tag = {}) = 0;
  virtual std::shared_ptr<IYAMLSet> AddSet(const TYAMLTagArg& tag = {}) = 0;
};

// A sequence that refuses members whose text (ignoring case) it already holds.
class IYAMLSet : public virtual IYAMLSequence {
 public:
  static constexpr std::string_view IID = "{1FEADB99-E4A3-449F-8F15-9FCEE61DDFA2}";
};

class IYAMLMapping : public virtual IYAMLCollection {
 public:
  static constexpr std::string_view IID = "{536225FF-85BF-41EB-B1D1-6E96665EC6E0}";

  // Keys in first-insertion order; the reference holds until the mapping changes.
  virtual const std::string& GetKey(int index) const = 0;

  // Typed access by key; a missing key is first added with a default of the getter's kind.
  virtual std::string GetObjectString(std::string_view key) = 0;
  virtual std::int32_t GetObjectInt(std::string_view key) = 0;
  virtual std::int64_t GetObjectLong(std::string_view key) = 0;
  virtual std::uint64_t GetObjectULong(std::string_view key) = 0;
  virtual double GetObjectFloat(std::string_view key) = 0;
  virtual std::int64_t GetObjectCurrency(std::string_view key) = 0;
  virtual TDateTime GetObjectDateTime(std::string_view key) = 0;
  virtual TDateTime GetObjectUtcDateTime(std::string_view key) = 0;
  virtual bool GetObjectBool(std::string_view key) = 0;
  virtual std::shared_ptr<IYAMLSequence> GetArray(std::string_view key) = 0;
  virtual std::shared_ptr<IYAMLMapping> GetObj(std::string_view key) = 0;

  virtual void SetObjectString(std::string_view key, std::string_view value) = 0;
  virtual void SetObjectInt(std::string_view key, std::int32_t value) = 0;
  virtual void SetObjectLong(std::string_view key, std::int64_t value) = 0;
  virtual void SetObjectULong(std::string_view key, std::uint64_t value) = 0;
  virtual void SetObjectFloat(std::string_view key, double value) = 0;
  virtual void SetObjectCurrency(std::string_view key, std::int64_t value) = 0;
  virtual void SetObjectDateTime(std::string_view key, TDateTime value) = 0;
  virtual void SetObjectUtcDateTime(std::string_view key, TDateTime value) = 0;
  virtual void SetObjectBool(std::string_view key, bool value) = 0;
  virtual void SetArray(std::string_view key, std::shared_ptr<IYAMLSequence> value) = 0;
  virtual void SetObject(std::string_view key, std::shared_ptr<IYAMLMapping> value) = 0;

  // Builders: each creates a node with the mapping as parent, stores it under the key
  // (a replaced key keeps its first position) and returns it.
  virtual std::shared_ptr<IYAMLValue> AddOrSetValue(std::string_view key, bool value, const TYAMLTagArg& tag = {}) = 0;
  virtual std::shared_ptr<IYAMLValue> AddOrSetValue(std::string_view key, std::int32_t value,
                                                    const TYAMLTagArg& tag = {}) = 0;
  virtual std::shared_ptr<IYAMLValue> AddOrSetValue(std::string_view key, std::uint32_t value,
                                                    const TYAMLTagArg& tag = {}) = 0;
  virtual std::shared_ptr<IYAMLValue> AddOrSetValue(std::string_view key, std::int64_t value,
                                                    const TYAMLTagArg& tag = {}) = 0;
  virtual std::shared_ptr<IYAMLValue> AddOrSetValue(std::string_view key, std::uint64_t value,
                                                    const TYAMLTagArg& tag = {}) = 0;
  virtual std::shared_ptr<IYAMLValue> AddOrSetValue(std::string_view key, float value, const TYAMLTagArg& tag = {}) = 0;
  virtual std::shared_ptr<IYAMLValue> AddOrSetValue(std::string_view key, double value, const TYAMLTagArg& tag = {}) = 0;
  virtual std::shared_ptr<IYAMLValue> AddOrSetCurrencyValue(std::string_view key, std::int64_t value,
                                                            const TYAMLTagArg& tag = {}) = 0;
  virtual std::shared_ptr<IYAMLValue> AddOrSetValue(std::string_view key, std::string_view value,
                                                    const TYAMLTagArg& tag = {}) = 0;
  std::shared_ptr<IYAMLValue> AddOrSetValue(std::string_view key, const char* value, const TYAMLTagArg& tag = {}) {
    return AddOrSetValue(key, std::string_view(value ? value : ""), tag);
  }
  virtual std::shared_ptr<IYAMLValue> AddOrSetDateTimeValue(std::string_view key, TDateTime value, bool isUTC,
                                                            const TYAMLTagArg& tag = {}) = 0;
  virtual std::shared_ptr<IYAMLSequence> AddOrSetSequence(std::string_view key, const TYAMLTagArg& tag = {}) = 0;
  virtual std::shared_ptr<IYAMLMapping> AddOrSetMapping(std::string_view key, const TYAMLTagArg& tag = {}) = 0;
  virtual std::shared_ptr<IYAMLSet> AddOrSetSet(std::string_view key, const TYAMLTagArg& tag = {}) = 0;

  virtual bool ContainsKey(std::string_view key) const = 0;
  virtual bool Contains(std::string_view key) const = 0;
};

class IYAMLVersionDirective : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{04670ED9-67B1-44D2-8A05-BDC10E5DB8E6}";

  virtual int GetMajor() const = 0;
  virtual int GetMinor() const = 0;
  virtual std::string ToString() const = 0;  // "1.2"
  // Both versions have major 1 and minor 1 or 2.
  virtual bool IsCompatible(const std::shared_ptr<IYAMLVersionDirective>& other) const = 0;
};

class IYAMLTagDirective : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{2EF8BB4C-6772-41EA-B1F6-817F57F24657}";

  virtual const std::string& GetHandle() const = 0;
  virtual const std::string& GetPrefix() const = 0;
  virtual std::string ToString() const = 0;  // "handle prefix", as written after "%TAG "
};

class IYAMLEmitOptions : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{22849B1C-084B-4D9D-A0B8-205AD03C4F37}";

  virtual TYAMLOutputFormat GetFormat() const = 0;
  virtual void SetFormat(TYAMLOutputFormat value) = 0;
  virtual int GetIndentSize() const = 0;
  virtual void SetIndentSize(int value) = 0;  // 0 or less becomes 1
  virtual bool GetQuoteStrings() const = 0;
  virtual void SetQuoteStrings(bool value) = 0;
  virtual bool GetEmitDocumentMarkers() const = 0;
  virtual void SetEmitDocumentMarkers(bool value) = 0;
  virtual int GetMaxLineLength() const = 0;
  virtual void SetMaxLineLength(int value) = 0;  // below 80 becomes 80
  virtual TYAMLTextEncoding GetEncoding() const = 0;
  virtual void SetEncoding(TYAMLTextEncoding value) = 0;
  virtual bool GetWriteBOM() const = 0;
  virtual void SetWriteBOM(bool value) = 0;
  virtual bool GetEmitTags() const = 0;
  virtual void SetEmitTags(bool value) = 0;
  virtual bool GetEmitExplicitNull() const = 0;
  virtual void SetEmitExplicitNull(bool value) = 0;
  virtual bool GetEmitTagDirectives() const = 0;
  virtual void SetEmitTagDirectives(bool value) = 0;
  virtual bool GetEmitYAMLDirective() const = 0;
  virtual void SetEmitYAMLDirective(bool value) = 0;
  virtual bool GetPrettyPrint() const = 0;
  virtual void SetPrettyPrint(bool value) = 0;
  virtual TYAMLBlockScalarStyle GetBlockScalarStyle() const = 0;
  virtual void SetBlockScalarStyle(TYAMLBlockScalarStyle value) = 0;
  virtual TYAMLBlockChompingIndicator GetBlockChompingIndicator() const = 0;
  virtual void SetBlockChompingIndicator(TYAMLBlockChompingIndicator value) = 0;
  virtual std::shared_ptr<IYAMLEmitOptions> Clone() const = 0;
};

class IYAMLParserOptions : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{193CE904-9AE9-4B02-9F76-58C739C1366D}";

  virtual TYAMLDuplicateKeyBehavior GetDuplicateKeyBehavior() const = 0;
  virtual void SetDuplicateKeyBehavior(TYAMLDuplicateKeyBehavior value) = 0;
  virtual bool GetJSONMode() const = 0;
  virtual void SetJSONMode(bool value) = 0;
};

class IYAMLDocument : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{8DEC7D6E-20D7-4312-B527-3C6921D640D8}";

  virtual std::shared_ptr<IYAMLVersionDirective> GetVersion() const = 0;
  virtual std::shared_ptr<IYAMLEmitOptions> GetOptions() const = 0;
  virtual std::shared_ptr<IYAMLValue> GetRoot() const = 0;
  virtual bool GetIsMapping() const = 0;
  virtual bool GetIsSequence() const = 0;
  virtual bool GetIsSet() const = 0;
  virtual bool GetIsScalar() const = 0;
  virtual bool GetIsNull() const = 0;
  // The document's "%TAG" directives; callers may fill the list.
  virtual std::vector<std::shared_ptr<IYAMLTagDirective>>& GetTagDirectives() = 0;
  virtual std::shared_ptr<IYAMLMapping> AsMapping() const = 0;
  virtual std::shared_ptr<IYAMLSequence> AsSequence() const = 0;
  virtual std::shared_ptr<IYAMLSet> AsSet() const = 0;
  // The document's YAML under its own emit options.
  virtual void WriteToFile(const std::string& fileName) = 0;
  virtual std::string ToYAMLString() = 0;
  // Path queries on the root.
  virtual std::shared_ptr<IYAMLSequence> Query(std::string_view path) = 0;
  virtual bool QuerySingle(std::string_view path, std::shared_ptr<IYAMLValue>& value) = 0;
};

}  // namespace quillon::yaml

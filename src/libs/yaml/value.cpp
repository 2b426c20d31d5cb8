/*
 * Implements the common value node of the document tree: a kind, raw text, a tag and a parent.
 * Scalars stay as text, and accessors such as AsInteger check the kind and convert on demand,
 * raising EYAMLException on the wrong kind. The scalar constructor lets a core tag override the
 * kind and checks the text against it, while the collection constructor only stores the tag.
 * Access by key or index is refused here.
 */
#include "libs/yaml/value.h"

#include <cmath>
#include <limits>

#include "core/base/names.h"
#include "libs/yaml/exceptions.h"
#include "libs/yaml/text_forms.h"

namespace quillon::yaml {

namespace {

// AsString returns a reference, so the empty text it gives for null needs storage that outlives
// the call.
const std::string kEmpty;

bool IsSpecialNaN(std::string_view t) { return t == ".nan" || t == ".NaN" || t == ".NAN"; }
bool IsSpecialInf(std::string_view t) {
  return t == ".inf" || t == ".Inf" || t == ".INF" || t == "+.inf" || t == "+.Inf" || t == "+.INF";
}
bool IsSpecialNegInf(std::string_view t) { return t == "-.inf" || t == "-.Inf" || t == "-.INF"; }

// Letter case is ignored but blanks are not trimmed, so " true" is no boolean.
bool IsBooleanText(std::string_view t) {
  return SameText(t, "true") || SameText(t, "false") || SameText(t, "yes") || SameText(t, "no") ||
         SameText(t, "on") || SameText(t, "off");
}

}  // namespace

TYAMLValue::TYAMLValue() : valueType_(TYAMLValueType::vtNull) {}

// The text must be in place before the tag is applied, since a core tag such as "!!int" validates
// it. Unfit text makes the constructor throw.
TYAMLValue::TYAMLValue(const std::shared_ptr<IYAMLValue>& parent, const TYAMLTagArg& tag, std::string rawValue,
                       TYAMLValueType valueType)
    : valueType_(valueType), rawValue_(std::move(rawValue)), parent_(parent) {
  AssignTag(tag);
  if (tagInfo_) ApplyTagConversion();
}

// No conversion here: ApplyTagConversion sets scalar kinds, and a tag such as "!!str" would turn a
// collection into a string.
TYAMLValue::TYAMLValue(TCollectionInit, const std::shared_ptr<IYAMLValue>& parent, const TYAMLTagArg& tag,
                       TYAMLValueType valueType)
    : valueType_(valueType), parent_(parent) {
  AssignTag(tag);
}

// A ready tag object wins over text, and tag_ is taken from it; text alone is parsed. With
// neither, both members are left as they were.
void TYAMLValue::AssignTag(const TYAMLTagArg& tag) {
  if (tag.Info()) {
    tagInfo_ = tag.Info();
    tag_ = tagInfo_->ToString();
  } else if (!tag.Text().empty()) {
    tag_ = tag.Text();
    tagInfo_ = TYAMLTagInfoFactory::ParseTag(tag_);
  }
}

// "!!int" matches through the original text, because the resolved form of a standard tag carries
// the full prefix.
bool TYAMLValue::IsTaggedAs(std::string_view tag) const {
  if (tagInfo_) return SameText(tagInfo_->GetResolvedTag(), tag) || SameText(tagInfo_->GetOriginalText(), tag);
  return SameText(tag_, tag);
}

void TYAMLValue::ApplyTagConversion() {
  if (IsTaggedAs("!!str")) {
    valueType_ = TYAMLValueType::vtString;
  } else if (IsTaggedAs("!!int")) {
    valueType_ = TYAMLValueType::vtInteger;
    std::int32_t unused;
    if (!TryTextToInt32(rawValue_, unused))
      throw EYAMLException("Invalid integer value \"" + rawValue_ + "\" for !!int tag");
  } else if (IsTaggedAs("!!float")) {
    valueType_ = TYAMLValueType::vtFloat;
    const std::string_view t = TrimText(rawValue_);
    double unused;
    // The special texts read back as NaN and infinities, so they are floats too.
    if (!TryTextToFloat(rawValue_, unused) && !IsSpecialNaN(t) && !IsSpecialInf(t) && !IsSpecialNegInf(t))
      throw EYAMLException("Invalid float value \"" + rawValue_ + "\" for !!float tag");
  } else if (IsTaggedAs("!!bool")) {
    valueType_ = TYAMLValueType::vtBoolean;
    if (!IsBooleanText(rawValue_)) throw EYAMLException("Invalid boolean value \"" + rawValue_ + "\" for !!bool tag");
  } else if (IsTaggedAs("!!timestamp")) {
    valueType_ = TYAMLValueType::vtTimestamp;
    // Runs only to see whether the text parses; the date is discarded, and AsUTCDateTime parses
    // the same text again when asked.
    try {
      TYAMLDateUtils::ISO8601StrToUTCDateTime(rawValue_);
    } catch (const Exception&) {
      throw EYAMLException("Invalid timestamp value \"" + rawValue_ + "\" for !!timestamp tag");
    }
  } else if (IsTaggedAs("!!null")) {
    valueType_ = TYAMLValueType::vtNull;
    rawValue_.clear();
  }
}

// An alias is not a scalar. Kinds not listed, null included, count as scalar, so a new collection
// kind has to be added here.
bool TYAMLValue::IsScalar() const {
  switch (valueType_) {
    case TYAMLValueType::vtSequence:
    case TYAMLValueType::vtMapping:
    case TYAMLValueType::vtSet:
    case TYAMLValueType::vtAlias:
      return false;
    default:
      return true;
  }
}

std::shared_ptr<IYAMLValue> TYAMLValue::GetValue(std::string_view) {
  throw EYAMLException("Cannot access Values on non-mapping type");
}

bool TYAMLValue::TryGetValue(std::string_view, std::shared_ptr<IYAMLValue>& value) {
  // Cleared before the throw so that the caller does not keep a node from an earlier lookup.
  value.reset();
  throw EYAMLException("Cannot access values on non-mapping type");
}

std::shared_ptr<IYAMLValue> TYAMLValue::GetNodes(int) {
  throw EYAMLException("Cannot access Nodes on non-sequence type");
}

// Climbs parent links until a node has none, so a detached node is its own root. The parent chain
// must not contain a cycle, or the loop would not end.
std::shared_ptr<IYAMLValue> TYAMLValue::FindRoot() {
  std::shared_ptr<IYAMLValue> node = Self();
  while (auto parent = node->GetParent()) node = parent;
  return node;
}

bool TYAMLValue::AsBoolean() const {
  if (valueType_ != TYAMLValueType::vtBoolean) throw EYAMLException("Value is not a boolean");
  return SameText(rawValue_, "true") || SameText(rawValue_, "yes") || SameText(rawValue_, "on");
}

std::int64_t TYAMLValue::AsInteger() const {
  if (valueType_ != TYAMLValueType::vtInteger) throw EYAMLException("Value is not an integer");
  const std::string_view text = TrimText(rawValue_);
  if (text.empty()) return 0;
  // The prefix needs something after it, so "0x" falls through to TextToInt64 and fails there. A
  // signed "-0x10" skips this branch too and gives -16.
  if (text.size() >= 3 && text[0] == '0') {
    const char kind = text[1];
    if (kind == 'x' || kind == 'X') {
      // A 32-bit conversion widened with sign: eight F digits are -1.
      std::int32_t value;
      if (!TryTextToInt32("$" + std::string(text.substr(2)), value))
        throw EConvertError("'" + rawValue_ + "' is not a valid integer value");
      return value;
    }
    if (kind == 'o' || kind == 'O' || kind == 'b' || kind == 'B') {
      const bool octal = kind == 'o' || kind == 'O';
      std::uint64_t value = 0;
      for (char c : text.substr(2)) {
        const bool ok = octal ? (c >= '0' && c <= '7') : (c == '0' || c == '1');
        if (!ok) {
          throw EYAMLException(std::string(octal ? "Invalid octal digit \"" : "Invalid binary digit \"") + c +
                               "\" in value \"" + rawValue_ + "\"");
        }
        // "0o17" gives 1 * 8 + 7 = 15, and "0b101" gives 5.
        value = value * (octal ? 8 : 2) + static_cast<unsigned>(c - '0');
      }
      return static_cast<std::int64_t>(value);
    }
  }
  // Unsigned text above the signed 64-bit maximum keeps its bits: "18446744073709551615" returns
  // -1. Signed text goes to TextToInt64, which refuses decimals of such a size.
  if (text[0] != '+' && text[0] != '-' && text.size() > 12) {
    std::uint64_t unsignedValue;
    if (TryTextToUInt64(text, unsignedValue)) return static_cast<std::int64_t>(unsignedValue);
  }
  return TextToInt64(text);
}

double TYAMLValue::AsFloat() const {
  if (valueType_ != TYAMLValueType::vtFloat) throw EYAMLException("Value is not a float");
  const std::string_view text = TrimText(rawValue_);
  // The dotted spellings are tested first because TextToFloat knows only the forms without the
  // dot, such as "NAN" and "INF".
  if (IsSpecialNaN(text)) return std::numeric_limits<double>::quiet_NaN();
  if (IsSpecialInf(text)) return std::numeric_limits<double>::infinity();
  if (IsSpecialNegInf(text)) return -std::numeric_limits<double>::infinity();
  return TextToFloat(text);
}

std::int64_t TYAMLValue::AsCurrency() const {
  if (valueType_ != TYAMLValueType::vtFloat) throw EYAMLException("Value is not a float");
  const std::string_view text = TrimText(rawValue_);
  // NaN and infinity have no scaled integer, so their dotted spellings read as 0 instead of
  // raising; "12.5" gives 125000.
  if (IsSpecialNaN(text) || IsSpecialInf(text) || IsSpecialNegInf(text)) return 0;
  return TextToCurrency(text);
}

const std::string& TYAMLValue::AsString() const { return valueType_ == TYAMLValueType::vtNull ? kEmpty : rawValue_; }

std::shared_ptr<IYAMLSequence> TYAMLValue::AsSequence() {
  if (valueType_ != TYAMLValueType::vtSequence) throw EYAMLException("Value is not a sequence");
  return std::dynamic_pointer_cast<IYAMLSequence>(Self());
}

std::shared_ptr<IYAMLMapping> TYAMLValue::AsMapping() {
  if (valueType_ != TYAMLValueType::vtMapping) throw EYAMLException("Value is not a mapping : ");
  return std::dynamic_pointer_cast<IYAMLMapping>(Self());
}

std::shared_ptr<IYAMLCollection> TYAMLValue::AsCollection() {
  // The cast is checked as well as the kind, so the result is not null. AsSequence, AsMapping and
  // AsSet check only the kind and return what the cast gives.
  auto collection = std::dynamic_pointer_cast<IYAMLCollection>(Self());
  if (!collection || (valueType_ != TYAMLValueType::vtSequence && valueType_ != TYAMLValueType::vtMapping &&
                      valueType_ != TYAMLValueType::vtSet))
    throw EYAMLException("Value is not a collection");
  return collection;
}

std::shared_ptr<IYAMLSet> TYAMLValue::AsSet() {
  if (valueType_ != TYAMLValueType::vtSet) throw EYAMLException("Value is not a set");
  return std::dynamic_pointer_cast<IYAMLSet>(Self());
}

TDateTime TYAMLValue::AsLocalDateTime() const {
  if (valueType_ != TYAMLValueType::vtTimestamp) throw EYAMLException("Value is not a timestamp");
  return TYAMLDateUtils::ISO8601StrToLocalDateTime(rawValue_);
}

TDateTime TYAMLValue::AsUTCDateTime() const {
  if (valueType_ != TYAMLValueType::vtTimestamp) throw EYAMLException("Value is not a timestamp");
  return TYAMLDateUtils::ISO8601StrToUTCDateTime(rawValue_);
}

// Collections show a placeholder, not their contents. A tag goes in front: "!!int" on the integer
// "5" gives "!!int 5".
std::string TYAMLValue::ToString() const {
  std::string text;
  switch (valueType_) {
    case TYAMLValueType::vtNull: text = "null"; break;
    case TYAMLValueType::vtBoolean:
    case TYAMLValueType::vtInteger:
    case TYAMLValueType::vtFloat:
    case TYAMLValueType::vtString: text = rawValue_; break;
    case TYAMLValueType::vtSequence: text = "[Sequence]"; break;
    case TYAMLValueType::vtMapping: text = "[Mapping]"; break;
    case TYAMLValueType::vtSet: text = "[Set]"; break;
    case TYAMLValueType::vtAlias: text = "*" + rawValue_; break;
    default: text = "[Unknown]"; break;
  }
  return tag_.empty() ? text : tag_ + " " + text;
}

// Changes only the tag: ApplyTagConversion is not run, so the kind and raw text stay as they are.
// An empty tag drops the tag object too.
void TYAMLValue::SetTag(std::string_view tag) {
  tag_ = tag;
  tagInfo_ = tag_.empty() ? nullptr : TYAMLTagInfoFactory::ParseTag(tag_);
}

// Derives tag_ from the object so that both describe the same tag; null clears them.
void TYAMLValue::SetTagInfo(std::shared_ptr<IYAMLTagInfo> tagInfo) {
  tagInfo_ = std::move(tagInfo);
  tag_ = tagInfo_ ? tagInfo_->ToString() : std::string();
}

void TYAMLValue::ClearTag() {
  tag_.clear();
  tagInfo_.reset();
}

}  // namespace quillon::yaml

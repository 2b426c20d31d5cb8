/*
 * Implements ordered lists of nodes and the sets built on top of them. A plain value enters as
 * text plus a value type and becomes a new node whose parent is this collection; the typed getters
 * convert that node back each time they are called. They and the setters throw on an index out of
 * range, while GetItem answers with a null node instead. The Add functions build or take a node
 * and hand it to the virtual Append, where a set turns duplicates away using its own record of
 * member texts.
 */
#include "libs/yaml/sequence.h"

#include "libs/yaml/exceptions.h"
#include "libs/yaml/mapping.h"
#include "libs/yaml/text_forms.h"

namespace quillon::yaml {

// Throws for every key, even one that spells a number such as "0", because members are reached by
// position only.
std::shared_ptr<IYAMLValue> TYAMLSequence::GetValue(std::string_view) {
  throw EYAMLException("Cannot access Values on sequence type. Use Nodes[index] instead.");
}

// The comment lines go together with the members, so GetHasComments is false afterwards.
void TYAMLSequence::Clear() {
  items_.clear();
  ClearComments();
}

// An index outside the members is no error here: with 3 members, both -1 and 3 give a fresh vtNull
// node. That node has this sequence as its parent but is not stored in items_, so the count stays
// 3 and the next such call builds another one.
std::shared_ptr<IYAMLValue> TYAMLSequence::GetItem(int index) {
  if (index < 0 || index >= GetCount()) return TYAMLValue::Create(Self(), {}, {}, TYAMLValueType::vtNull);
  return items_[static_cast<std::size_t>(index)];
}

// The strict counterpart of GetItem. The result refers to a slot inside items_, so it must not be
// held across a change to the sequence.
const std::shared_ptr<IYAMLValue>& TYAMLSequence::CheckedItem(int index) const {
  if (index < 0 || index >= GetCount()) throw EArgumentOutOfRangeException("Index > " + std::to_string(GetCount()));
  return items_[static_cast<std::size_t>(index)];
}

std::string TYAMLSequence::GetString(int index) { return CheckedItem(index)->AsString(); }
std::int32_t TYAMLSequence::GetInt(int index) { return static_cast<std::int32_t>(CheckedItem(index)->AsInteger()); }
std::int64_t TYAMLSequence::GetLong(int index) { return CheckedItem(index)->AsInteger(); }
// AsInteger is signed, so the cast wraps a negative member: -1 is returned as
// 18446744073709551615.
std::uint64_t TYAMLSequence::GetULong(int index) { return static_cast<std::uint64_t>(CheckedItem(index)->AsInteger()); }
double TYAMLSequence::GetFloat(int index) { return CheckedItem(index)->AsFloat(); }
std::int64_t TYAMLSequence::GetCurrency(int index) { return CheckedItem(index)->AsCurrency(); }
TDateTime TYAMLSequence::GetDateTime(int index) { return CheckedItem(index)->AsLocalDateTime(); }
TDateTime TYAMLSequence::GetUtcDateTime(int index) { return CheckedItem(index)->AsUTCDateTime(); }
bool TYAMLSequence::GetBool(int index) { return CheckedItem(index)->AsBoolean(); }
std::shared_ptr<IYAMLSequence> TYAMLSequence::GetArray(int index) { return CheckedItem(index)->AsSequence(); }
std::shared_ptr<IYAMLMapping> TYAMLSequence::GetObj(int index) { return CheckedItem(index)->AsMapping(); }

// The check comes first, so a bad index throws with the members unchanged. CheckedItem gives a
// const reference, which is why the slot is written through items_.
void TYAMLSequence::Replace(int index, std::shared_ptr<IYAMLValue> value) {
  CheckedItem(index);
  items_[static_cast<std::size_t>(index)] = std::move(value);
}

namespace {
// Passes an empty tag, so a slot rewritten by a typed setter does not keep the tag of the node it
// held before.
std::shared_ptr<IYAMLValue> Scalar(const std::shared_ptr<IYAMLValue>& parent, std::string text, TYAMLValueType type) {
  return TYAMLValue::Create(parent, {}, std::move(text), type);
}
}  // namespace

// Checking here makes a bad index fail before a node is built; Replace checks again because
// SetArray and SetObject go straight to it.
void TYAMLSequence::SetString(int index, std::string_view value) {
  CheckedItem(index);
  Replace(index, Scalar(Self(), std::string(value), TYAMLValueType::vtString));
}
void TYAMLSequence::SetInt(int index, std::int32_t value) { SetLong(index, value); }
void TYAMLSequence::SetLong(int index, std::int64_t value) {
  CheckedItem(index);
  Replace(index, Scalar(Self(), std::to_string(value), TYAMLValueType::vtInteger));
}
void TYAMLSequence::SetULong(int index, std::uint64_t value) {
  CheckedItem(index);
  Replace(index, Scalar(Self(), std::to_string(value), TYAMLValueType::vtInteger));
}
void TYAMLSequence::SetFloat(int index, double value) {
  CheckedItem(index);
  Replace(index, Scalar(Self(), FloatToText(value), TYAMLValueType::vtFloat));
}
void TYAMLSequence::SetCurrency(int index, std::int64_t value) {
  CheckedItem(index);
  Replace(index, Scalar(Self(), CurrencyToText(value), TYAMLValueType::vtFloat));
}
void TYAMLSequence::SetDateTime(int index, TDateTime value) {
  CheckedItem(index);
  Replace(index, Scalar(Self(), TYAMLDateUtils::LocalDateToISO8601Str(value), TYAMLValueType::vtTimestamp));
}
void TYAMLSequence::SetUtcDateTime(int index, TDateTime value) {
  CheckedItem(index);
  Replace(index, Scalar(Self(), TYAMLDateUtils::UTCDateToISO8601Str(value), TYAMLValueType::vtTimestamp));
}
void TYAMLSequence::SetBool(int index, bool value) {
  CheckedItem(index);
  Replace(index, Scalar(Self(), BoolToText(value), TYAMLValueType::vtBoolean));
}
// The given node itself goes into the slot, so the caller's pointer and the sequence share it.
void TYAMLSequence::SetArray(int index, std::shared_ptr<IYAMLSequence> value) { Replace(index, std::move(value)); }
void TYAMLSequence::SetObject(int index, std::shared_ptr<IYAMLMapping> value) { Replace(index, std::move(value)); }

// Null is dropped quietly when IsSet() holds and is an error otherwise.
void TYAMLSequence::AddValue(std::shared_ptr<IYAMLValue> value) {
  if (!value) {
    if (IsSet()) return;
    throw EArgumentException("cannot add nil to sequence");
  }
  Append(std::move(value));
}

// Node creation comes before Append, so when a set refuses the text as a duplicate the returned
// node exists but is not a member.
std::shared_ptr<IYAMLValue> TYAMLSequence::AddScalar(std::string text, TYAMLValueType type, const TYAMLTagArg& tag) {
  auto node = TYAMLValue::Create(Self(), tag, std::move(text), type);
  Append(node);
  return node;
}

std::shared_ptr<IYAMLValue> TYAMLSequence::AddValue(bool value, const TYAMLTagArg& tag) {
  return AddScalar(BoolToText(value), TYAMLValueType::vtBoolean, tag);
}
std::shared_ptr<IYAMLValue> TYAMLSequence::AddValue(std::int32_t value, const TYAMLTagArg& tag) {
  return AddScalar(std::to_string(value), TYAMLValueType::vtInteger, tag);
}
std::shared_ptr<IYAMLValue> TYAMLSequence::AddValue(std::uint32_t value, const TYAMLTagArg& tag) {
  return AddScalar(std::to_string(value), TYAMLValueType::vtInteger, tag);
}
std::shared_ptr<IYAMLValue> TYAMLSequence::AddValue(std::int64_t value, const TYAMLTagArg& tag) {
  return AddScalar(std::to_string(value), TYAMLValueType::vtInteger, tag);
}
std::shared_ptr<IYAMLValue> TYAMLSequence::AddValue(std::uint64_t value, const TYAMLTagArg& tag) {
  return AddScalar(std::to_string(value), TYAMLValueType::vtInteger, tag);
}
std::shared_ptr<IYAMLValue> TYAMLSequence::AddValue(float value, const TYAMLTagArg& tag) {
  return AddScalar(FloatToText(value), TYAMLValueType::vtFloat, tag);
}
std::shared_ptr<IYAMLValue> TYAMLSequence::AddValue(double value, const TYAMLTagArg& tag) {
  return AddScalar(FloatToText(value), TYAMLValueType::vtFloat, tag);
}
// Needs its own name because AddValue already has an overload for std::int64_t, which would store
// the number as an integer.
std::shared_ptr<IYAMLValue> TYAMLSequence::AddCurrencyValue(std::int64_t value, const TYAMLTagArg& tag) {
  return AddScalar(CurrencyToText(value), TYAMLValueType::vtFloat, tag);
}
// The type is fixed as vtString and not worked out from the text, so "12" or "true" is added as a
// string.
std::shared_ptr<IYAMLValue> TYAMLSequence::AddValue(std::string_view value, const TYAMLTagArg& tag) {
  return AddScalar(std::string(value), TYAMLValueType::vtString, tag);
}
std::shared_ptr<IYAMLValue> TYAMLSequence::AddDateTimeValue(TDateTime value, bool isUTC, const TYAMLTagArg& tag) {
  return AddScalar(isUTC ? TYAMLDateUtils::UTCDateToISO8601Str(value) : TYAMLDateUtils::LocalDateToISO8601Str(value),
                   TYAMLValueType::vtTimestamp, tag);
}

// The mapping is appended while still empty and returned for the caller to fill. Append receives a
// copy of the pointer, so node is still valid for the return.
std::shared_ptr<IYAMLMapping> TYAMLSequence::AddMapping(const TYAMLTagArg& tag) {
  auto node = TYAMLMapping::Create(Self(), tag);
  Append(node);
  return node;
}
std::shared_ptr<IYAMLSequence> TYAMLSequence::AddSequence(const TYAMLTagArg& tag) {
  auto node = TYAMLSequence::Create(Self(), tag);
  Append(node);
  return node;
}
std::shared_ptr<IYAMLSet> TYAMLSequence::AddSet(const TYAMLTagArg& tag) {
  auto node = TYAMLSet::Create(Self(), tag);
  Append(node);
  return node;
}

// Both stores must be emptied together: a text left in values_ would make Append refuse that
// member although the set is empty.
void TYAMLSet::Clear() {
  TYAMLSequence::Clear();
  values_.clear();
}

// The insert both tests and records the text: its second result is true only for a text not yet
// held, and only then is the node stored. Adding "a", "b", "a" leaves two members in the order
// "a", "b", and the first "a" node stays.
void TYAMLSet::Append(std::shared_ptr<IYAMLValue> value) {
  if (!value) return;
  if (values_.insert(value->AsString()).second) TYAMLSequence::Append(std::move(value));
}

}  // namespace quillon::yaml

#include "libs/yaml/mapping.h"

#include "libs/yaml/exceptions.h"
#include "libs/yaml/text_forms.h"

namespace quillon::yaml {

namespace {

// The earliest date-time of the calendar, 0100-01-01T00:00:00.
constexpr TDateTime kMinDateTime = -657434.0;

}  // namespace

const TYAMLMapping::TEntry* TYAMLMapping::Find(std::string_view key) const {
  if (index_) {
    auto it = index_->find(key);
    return it == index_->end() ? nullptr : &entries_[it->second];
  }
  for (const TEntry& entry : entries_) {
    if (entry.first == key) return &entry;
  }
  return nullptr;
}

void TYAMLMapping::AddOrSetValue(std::string_view key, std::shared_ptr<IYAMLValue> value) {
  if (const TEntry* found = Find(key)) {
    const_cast<TEntry*>(found)->second = std::move(value);
    return;
  }
  entries_.emplace_back(std::string(key), std::move(value));
  if (index_) {
    index_->emplace(entries_.back().first, static_cast<std::uint32_t>(entries_.size() - 1));
  } else if (entries_.size() >= kIndexFrom) {
    index_ = std::make_unique<std::unordered_map<std::string, std::uint32_t, THash, std::equal_to<>>>();
    index_->reserve(entries_.size() * 2);
    for (std::size_t i = 0; i < entries_.size(); ++i) index_->emplace(entries_[i].first, static_cast<std::uint32_t>(i));
  }
}

std::shared_ptr<IYAMLValue> TYAMLMapping::GetValue(std::string_view key) {
  if (const TEntry* found = Find(key)) return found->second;
  return TYAMLValue::Create(Self(), {}, {}, TYAMLValueType::vtNull);
}

bool TYAMLMapping::TryGetValue(std::string_view key, std::shared_ptr<IYAMLValue>& value) {
  if (const TEntry* found = Find(key)) {
    value = found->second;
    return true;
  }
  value = std::make_shared<TYAMLValue>();
  return false;
}

std::shared_ptr<IYAMLValue> TYAMLMapping::GetNodes(int) {
  throw EYAMLException("Cannot access Nodes on mapping type. Use Values[\"key\"] instead.");
}

void TYAMLMapping::Clear() {
  entries_.clear();
  index_.reset();
  ClearComments();
  SetComment("");
}

const std::string& TYAMLMapping::GetKey(int index) const {
  if (index < 0 || index >= GetCount()) throw EArgumentOutOfRangeException("Index > " + std::to_string(GetCount()));
  return entries_[static_cast<std::size_t>(index)].first;
}

template <class Make>
std::shared_ptr<IYAMLValue> TYAMLMapping::GetOrAdd(std::string_view key, Make make) {
  if (const TEntry* found = Find(key)) return found->second;
  std::shared_ptr<IYAMLValue> node = make();
  AddOrSetValue(key, node);
  return node;
}

namespace {
auto ScalarMaker(const std::shared_ptr<IYAMLValue>& parent, std::string text, TYAMLValueType type) {
  return [parent, text = std::move(text), type]() -> std::shared_ptr<IYAMLValue> {
    return TYAMLValue::Create(parent, {}, text, type);
  };
}
}  // namespace

std::string TYAMLMapping::GetObjectString(std::string_view key) {
  return GetOrAdd(key, ScalarMaker(Self(), "", TYAMLValueType::vtString))->AsString();
}
std::int32_t TYAMLMapping::GetObjectInt(std::string_view key) {
  return static_cast<std::int32_t>(GetOrAdd(key, ScalarMaker(Self(), "0", TYAMLValueType::vtInteger))->AsInteger());
}
std::int64_t TYAMLMapping::GetObjectLong(std::string_view key) {
  return GetOrAdd(key, ScalarMaker(Self(), "0", TYAMLValueType::vtInteger))->AsInteger();
}
std::uint64_t TYAMLMapping::GetObjectULong(std::string_view key) {
  return static_cast<std::uint64_t>(GetOrAdd(key, ScalarMaker(Self(), "0", TYAMLValueType::vtInteger))->AsInteger());
}
double TYAMLMapping::GetObjectFloat(std::string_view key) {
  return GetOrAdd(key, ScalarMaker(Self(), "0", TYAMLValueType::vtFloat))->AsFloat();
}
std::int64_t TYAMLMapping::GetObjectCurrency(std::string_view key) {
  return FloatToCurrency(GetOrAdd(key, ScalarMaker(Self(), "0", TYAMLValueType::vtFloat))->AsFloat());
}
TDateTime TYAMLMapping::GetObjectDateTime(std::string_view key) {
  return GetOrAdd(key, ScalarMaker(Self(), TYAMLDateUtils::LocalDateToISO8601Str(kMinDateTime),
                                   TYAMLValueType::vtTimestamp))
      ->AsLocalDateTime();
}
TDateTime TYAMLMapping::GetObjectUtcDateTime(std::string_view key) {
  return GetOrAdd(key, ScalarMaker(Self(), TYAMLDateUtils::UTCDateToISO8601Str(kMinDateTime),
                                   TYAMLValueType::vtTimestamp))
      ->AsUTCDateTime();
}
bool TYAMLMapping::GetObjectBool(std::string_view key) {
  return GetOrAdd(key, ScalarMaker(Self(), "false", TYAMLValueType::vtBoolean))->AsBoolean();
}
std::shared_ptr<IYAMLSequence> TYAMLMapping::GetArray(std::string_view key) {
  auto self = Self();
  return GetOrAdd(key, [&self] { return TYAMLSequence::Create(self); })->AsSequence();
}
std::shared_ptr<IYAMLMapping> TYAMLMapping::GetObj(std::string_view key) {
  auto self = Self();
  return GetOrAdd(key, [&self] { return TYAMLMapping::Create(self); })->AsMapping();
}

std::shared_ptr<IYAMLValue> TYAMLMapping::AddScalar(std::string_view key, std::string text, TYAMLValueType type,
                                                    const TYAMLTagArg& tag) {
  auto node = TYAMLValue::Create(Self(), tag, std::move(text), type);
  AddOrSetValue(key, node);
  return node;
}

void TYAMLMapping::SetObjectString(std::string_view key, std::string_view value) {
  AddScalar(key, std::string(value), TYAMLValueType::vtString, {});
}
void TYAMLMapping::SetObjectInt(std::string_view key, std::int32_t value) {
  AddScalar(key, std::to_string(value), TYAMLValueType::vtInteger, {});
}
void TYAMLMapping::SetObjectLong(std::string_view key, std::int64_t value) {
  AddScalar(key, std::to_string(value), TYAMLValueType::vtInteger, {});
}
void TYAMLMapping::SetObjectULong(std::string_view key, std::uint64_t value) {
  AddScalar(key, std::to_string(value), TYAMLValueType::vtInteger, {});
}
void TYAMLMapping::SetObjectFloat(std::string_view key, double value) {
  AddScalar(key, FloatToText(value), TYAMLValueType::vtFloat, {});
}
void TYAMLMapping::SetObjectCurrency(std::string_view key, std::int64_t value) {
  AddScalar(key, CurrencyToText(value), TYAMLValueType::vtFloat, {});
}
void TYAMLMapping::SetObjectDateTime(std::string_view key, TDateTime value) {
  AddScalar(key, TYAMLDateUtils::LocalDateToISO8601Str(value), TYAMLValueType::vtTimestamp, {});
}
void TYAMLMapping::SetObjectUtcDateTime(std::string_view key, TDateTime value) {
  AddScalar(key, TYAMLDateUtils::UTCDateToISO8601Str(value), TYAMLValueType::vtTimestamp, {});
}
void TYAMLMapping::SetObjectBool(std::string_view key, bool value) {
  AddScalar(key, BoolToText(value), TYAMLValueType::vtBoolean, {});
}
void TYAMLMapping::SetArray(std::string_view key, std::shared_ptr<IYAMLSequence> value) {
  AddOrSetValue(key, std::shared_ptr<IYAMLValue>(std::move(value)));
}
void TYAMLMapping::SetObject(std::string_view key, std::shared_ptr<IYAMLMapping> value) {
  AddOrSetValue(key, std::shared_ptr<IYAMLValue>(std::move(value)));
}

std::shared_ptr<IYAMLValue> TYAMLMapping::AddOrSetValue(std::string_view key, bool value, const TYAMLTagArg& tag) {
  return AddScalar(key, BoolToText(value), TYAMLValueType::vtBoolean, tag);
}
std::shared_ptr<IYAMLValue> TYAMLMapping::AddOrSetValue(std::string_view key, std::int32_t value, const TYAMLTagArg& tag) {
  return AddScalar(key, std::to_string(value), TYAMLValueType::vtInteger, tag);
}
std::shared_ptr<IYAMLValue> TYAMLMapping::AddOrSetValue(std::string_view key, std::uint32_t value,
                                                        const TYAMLTagArg& tag) {
  return AddScalar(key, std::to_string(value), TYAMLValueType::vtInteger, tag);
}
std::shared_ptr<IYAMLValue> TYAMLMapping::AddOrSetValue(std::string_view key, std::int64_t value, const TYAMLTagArg& tag) {
  return AddScalar(key, std::to_string(value), TYAMLValueType::vtInteger, tag);
}
std::shared_ptr<IYAMLValue> TYAMLMapping::AddOrSetValue(std::string_view key, std::uint64_t value,
                                                        const TYAMLTagArg& tag) {
  return AddScalar(key, std::to_string(value), TYAMLValueType::vtInteger, tag);
}
std::shared_ptr<IYAMLValue> TYAMLMapping::AddOrSetValue(std::string_view key, float value, const TYAMLTagArg& tag) {
  return AddScalar(key, FloatToText(value), TYAMLValueType::vtFloat, tag);
}
std::shared_ptr<IYAMLValue> TYAMLMapping::AddOrSetValue(std::string_view key, double value, const TYAMLTagArg& tag) {
  return AddScalar(key, FloatToText(value), TYAMLValueType::vtFloat, tag);
}
std::shared_ptr<IYAMLValue> TYAMLMapping::AddOrSetCurrencyValue(std::string_view key, std::int64_t value,
                                                                const TYAMLTagArg& tag) {
  return AddScalar(key, CurrencyToText(value), TYAMLValueType::vtFloat, tag);
}
std::shared_ptr<IYAMLValue> TYAMLMapping::AddOrSetValue(std::string_view key, std::string_view value,
                                                        const TYAMLTagArg& tag) {
  return AddScalar(key, std::string(value), TYAMLValueType::vtString, tag);
}
std::shared_ptr<IYAMLValue> TYAMLMapping::AddOrSetDateTimeValue(std::string_view key, TDateTime value, bool isUTC,
                                                                const TYAMLTagArg& tag) {
  // Without a tag of its own the node is marked as a timestamp.
  const bool untagged = !tag.Info() && tag.Text().empty();
  return AddScalar(key, isUTC ? TYAMLDateUtils::UTCDateToISO8601Str(value) : TYAMLDateUtils::LocalDateToISO8601Str(value),
                   TYAMLValueType::vtTimestamp, untagged ? TYAMLTagArg("!!timestamp") : tag);
}
std::shared_ptr<IYAMLSequence> TYAMLMapping::AddOrSetSequence(std::string_view key, const TYAMLTagArg& tag) {
  auto node = TYAMLSequence::Create(Self(), tag);
  AddOrSetValue(key, std::shared_ptr<IYAMLValue>(node));
  return node;
}
std::shared_ptr<IYAMLMapping> TYAMLMapping::AddOrSetMapping(std::string_view key, const TYAMLTagArg& tag) {
  auto node = TYAMLMapping::Create(Self(), tag);
  AddOrSetValue(key, std::shared_ptr<IYAMLValue>(node));
  return node;
}
std::shared_ptr<IYAMLSet> TYAMLMapping::AddOrSetSet(std::string_view key, const TYAMLTagArg& tag) {
  auto node = TYAMLSet::Create(Self(), tag);
  AddOrSetValue(key, std::shared_ptr<IYAMLValue>(node));
  return node;
}

int TYAMLMapping::MergeMapping(const std::shared_ptr<IYAMLMapping>& source) {
  if (!source) return 0;
  int added = 0;
  auto self = Self();
  const int count = source->GetCount();
  for (int i = 0; i < count; ++i) {
    const std::string& key = source->GetKey(i);
    if (Find(key)) continue;
    std::shared_ptr<IYAMLValue> value = source->GetValue(key);
    std::shared_ptr<IYAMLValue> copy;
    switch (value->GetValueType()) {
      case TYAMLValueType::vtNull:
        copy = TYAMLValue::Create(self, {}, {}, TYAMLValueType::vtNull);
        break;
      case TYAMLValueType::vtBoolean:
        copy = TYAMLValue::Create(self, value->GetTag(), value->AsBoolean() ? "True" : "False",
                                  TYAMLValueType::vtBoolean);
        break;
      case TYAMLValueType::vtInteger:
        copy = TYAMLValue::Create(self, value->GetTag(), std::to_string(value->AsInteger()), TYAMLValueType::vtInteger);
        break;
      case TYAMLValueType::vtFloat:
        copy = TYAMLValue::Create(self, value->GetTag(), FloatToText(value->AsFloat()), TYAMLValueType::vtFloat);
        break;
      case TYAMLValueType::vtString:
        copy = TYAMLValue::Create(self, value->GetTag(), value->AsString(), TYAMLValueType::vtString);
        break;
      default:
        copy = value;  // collections, timestamps and aliases are shared
        break;
    }
    AddOrSetValue(key, std::move(copy));
    ++added;
  }
  return added;
}

}  // namespace quillon::yaml

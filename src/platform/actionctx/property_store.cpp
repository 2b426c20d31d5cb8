/*
 * Keeps named, typed properties whose values are stored as text and converted when they are read
 * or written. The store holds them in the order they were added, finds them by name without regard
 * to case, and offers them to scripts through dispatch IDs derived from their position. A script's
 * get or put resolves the ID to a property and then goes through that property's GetValue or
 * SetValue. The store's lock covers the list, while each property has a lock of its own for its
 * value, encryption flag and attributes.
 */
#include "platform/actionctx/property_store.h"

#include <mutex>
#include <vector>

#include "core/base/convert.h"
#include "core/base/datetime.h"
#include "core/base/names.h"
#include "platform/dispatch/dispatch_object.h"

namespace quillon {

namespace {

constexpr DISPID kCountDispId = 1;
// Property IDs start here, so index 0 has ID 100 and index 5 has ID 105. The gap below keeps them
// apart from the ID of Count.
constexpr DISPID kFirstProperty = 100;

bool IsValueText(int type, std::string_view text) {
  // Empty text stands for a property without a value and is accepted for every type.
  if (text.empty()) return true;
  switch (type) {
    case pstInteger: {
      int value = 0;
      return TryStrToInt(text, value);
    }
    case pstBoolean: {
      bool value = false;
      return TryStrToBool(text, value);
    }
    case pstDouble: {
      double value = 0;
      return TryStrToFloat(text, value);
    }
    case pstDateTime: {
      TDateTime value = 0;
      return TryStrToDateTime(text, value);
    }
    // The remaining types, strings among them, take any text.
    default:
      return true;
  }
}

// The text a value is kept as; raises when the value is no value of the type.
std::string ValueText(int type, const TVariant& value) {
  // Text is checked but kept exactly as given, not rewritten into a standard form. Other values
  // are first converted to the property's type and then to text, so the number 5 is kept as "5".
  if (value.IsString()) {
    std::string text = value.ToString();
    if (!IsValueText(type, text)) throw EConvertError("'" + text + "' is not a valid value of this property");
    return text;
  }
  switch (type) {
    case pstInteger:
      return IntToStr(value.ToInteger());
    case pstBoolean:
      return BoolToStr(value.ToBoolean(), true);
    case pstDouble:
      return FloatToStr(value.ToDouble());
    case pstDateTime:
      return DateTimeToStr(value.ToDateTime());
    default:
      return value.ToString();
  }
}

// Name and type are fixed at construction and can be read without the lock. The typed getters copy
// the text through GetAsString and convert the copy after the lock is released; they must not hold
// the lock themselves, because the mutex is not recursive.
class TStoredProperty final : public IProperty {
 public:
  TStoredProperty(std::string name, int type, std::string value)
      : name_(std::move(name)), type_(type), value_(std::move(value)) {}

  std::string GetName() const override { return name_; }
  int GetType() const override { return type_; }
  std::string GetAsString() const override {
    std::lock_guard guard(lock_);
    return value_;
  }
  // Stores the text without checking it against the type, unlike SetValue. GetValue allows for
  // this when it reads.
  void SetAsString(std::string value) override {
    std::lock_guard guard(lock_);
    value_ = std::move(value);
  }
  int32_t GetAsInteger() const override {
    const std::string text = GetAsString();
    // Empty text reads as zero here, and likewise as false or 0.0 in the other typed getters,
    // instead of going to the conversion.
    return text.empty() ? 0 : StrToInt(text);
  }
  void SetAsInteger(int32_t value) override { SetAsString(IntToStr(value)); }
  bool GetAsBoolean() const override {
    const std::string text = GetAsString();
    return !text.empty() && StrToBool(text);
  }
  void SetAsBoolean(bool value) override { SetAsString(BoolToStr(value, true)); }
  double GetAsDouble() const override {
    const std::string text = GetAsString();
    return text.empty() ? 0.0 : StrToFloat(text);
  }
  void SetAsDouble(double value) override { SetAsString(FloatToStr(value)); }
  double GetAsDateTime() const override {
    const std::string text = GetAsString();
    return text.empty() ? 0.0 : StrToDateTime(text);
  }
  void SetAsDateTime(double value) override { SetAsString(DateTimeToStr(value)); }

  TVariant GetValue() const override {
    const std::string text = GetAsString();
    // Text that does not fit the type is returned as a string rather than raising, so "abc" in an
    // integer property comes back as "abc". Empty text also stays a string and does not turn into
    // 0 or false.
    if (!IsValueText(type_, text) || text.empty()) return TVariant(text);
    switch (type_) {
      case pstInteger:
        return TVariant(StrToInt(text));
      case pstBoolean:
        return TVariant(StrToBool(text));
      case pstDouble:
        return TVariant(StrToFloat(text));
      case pstDateTime:
        return TVariant::FromDate(StrToDateTime(text));
      default:
        return TVariant(text);
    }
  }
  void SetValue(const TVariant& value) override { SetAsString(ValueText(type_, value)); }

  bool GetEncrypted() const override {
    std::lock_guard guard(lock_);
    return encrypted_;
  }
  void SetEncrypted(bool value) override {
    std::lock_guard guard(lock_);
    encrypted_ = value;
  }
  TPropertyAttributes GetAttributes() const override {
    std::lock_guard guard(lock_);
    return attributes_;
  }
  void SetAttributes(const TPropertyAttributes& value) override {
    std::lock_guard guard(lock_);
    attributes_ = value;
  }

 private:
  const std::string name_;
  const int type_;
  mutable std::mutex lock_;
  std::string value_;
  bool encrypted_ = false;
  TPropertyAttributes attributes_;
};

class TPropertyStore final : public IPropertyStore, public IPropertyStoreBuilder, public TDispatchObject {
 public:
  int Count() const override {
    std::lock_guard guard(lock_);
    return int(properties_.size());
  }

  // The returned pointer shares ownership, so a property stays usable after RemoveAll has dropped
  // it from the list.
  std::shared_ptr<IProperty> GetProperty(int index) const override {
    std::lock_guard guard(lock_);
    if (index < 0 || std::size_t(index) >= properties_.size()) {
      throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    }
    return properties_[std::size_t(index)];
  }

  std::shared_ptr<IProperty> FindProperty(std::string_view name) const override {
    std::lock_guard guard(lock_);
    const int index = IndexOfLocked(name);
    return index < 0 ? nullptr : properties_[std::size_t(index)];
  }

  int IndexOf(std::string_view name) const override {
    std::lock_guard guard(lock_);
    return IndexOfLocked(name);
  }

  std::shared_ptr<IProperty> AddProperty(const std::string& name, int type, const TVariant& initial) override {
    if (name.empty()) throw EArgumentException("A property needs a name");
    if (type < pstString || type > pstDouble) {
      throw EArgumentException("Invalid type " + IntToStr(type) + " of property " + name);
    }
    // The value is converted before the lock is taken, so a value that does not fit raises with
    // the list unchanged.
    auto property = std::make_shared<TStoredProperty>(name, type, ValueText(type, initial));
    std::lock_guard guard(lock_);
    // The check and the insertion happen under one lock, so two threads cannot both add the same
    // name. IndexOfLocked is used because IndexOf would lock the mutex a second time.
    if (IndexOfLocked(name) >= 0) throw EArgumentException("Duplicate property name : " + name);
    properties_.push_back(property);
    return property;
  }

  void RemoveAll() override {
    std::lock_guard guard(lock_);
    properties_.clear();
  }

 protected:
  DISPID GetIDOfName(std::string_view name) override {
    // Properties are looked up first, so one named "Count" hides the built-in count from scripts.
    // The ID encodes a position and not a name: after RemoveAll and new additions, an ID obtained
    // earlier refers to whatever now stands at that index.
    if (const int index = IndexOf(name); index >= 0) return kFirstProperty + index;
    return SameText(name, "Count") ? kCountDispId : DISPID_UNKNOWN;
  }

  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>&) override {
    if (id == kCountDispId) {
      result = TVariant(Count());
      return true;
    }
    auto property = PropertyOfId(id);
    if (!property) return false;
    // The store's lock is already released here; only the property's own lock is taken while its
    // value is read.
    result = property->GetValue();
    return true;
  }

  bool InvokePropertyPut(DISPID id, const TVariant& value, const std::vector<TVariant>&) override {
    // The ID of Count lies below the property range and finds nothing here, which makes the count
    // read-only.
    auto property = PropertyOfId(id);
    if (!property) return false;
    property->SetValue(value);
    return true;
  }

 private:
  // The caller must hold the store's lock. Names are compared one by one without regard to case,
  // and -1 means not found.
  int IndexOfLocked(std::string_view name) const {
    for (std::size_t i = 0; i < properties_.size(); ++i) {
      if (SameText(properties_[i]->GetName(), name)) return int(i);
    }
    return -1;
  }

  std::shared_ptr<IProperty> PropertyOfId(DISPID id) const {
    std::lock_guard guard(lock_);
    // The subtraction is done in 64 bits so that a very low ID cannot overflow. ID 99 gives -1 and
    // is refused, ID 100 gives the first property.
    const int64_t index = int64_t(id) - kFirstProperty;
    if (index < 0 || std::size_t(index) >= properties_.size()) return nullptr;
    return properties_[std::size_t(index)];
  }

  mutable std::mutex lock_;
  std::vector<std::shared_ptr<IProperty>> properties_;
};

}  // namespace

std::shared_ptr<IPropertyStore> NewPropertyStore() { return std::make_shared<TPropertyStore>(); }

// Takes type and text as they are, without the checks that AddProperty makes, and the property
// belongs to no store.
std::shared_ptr<IProperty> NewStoredProperty(std::string name, int type, std::string value) {
  return std::make_shared<TStoredProperty>(std::move(name), type, std::move(value));
}

}  // namespace quillon

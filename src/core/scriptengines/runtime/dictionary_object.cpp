#include "core/scriptengines/runtime/dictionary_object.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/base/unicode.h"
#include "core/scriptengines/runtime/runtime_object.h"

namespace quillon {

namespace {
namespace dict {

enum : DISPID { kItem = DISPID_VALUE, kAdd = 1, kExists, kItems, kKeys, kRemove, kRemoveAll, kCount, kKey, kCompareMode };

constexpr TRuntimeMember kMembers[] = {
    {"Item", kItem, TDispatchMemberKind::Method},
    {"Add", kAdd, TDispatchMemberKind::Method},
    {"Exists", kExists, TDispatchMemberKind::Method},
    {"Items", kItems, TDispatchMemberKind::Method},
    {"Keys", kKeys, TDispatchMemberKind::Method},
    {"Remove", kRemove, TDispatchMemberKind::Method},
    {"RemoveAll", kRemoveAll, TDispatchMemberKind::Method},
    {"Count", kCount, TDispatchMemberKind::Property},
    {"Key", kKey, TDispatchMemberKind::Method},
    {"CompareMode", kCompareMode, TDispatchMemberKind::Property},
};

constexpr int kBinaryCompare = 0;
constexpr int kTextCompare = 1;

class TDictionaryObject final : public TRuntimeObject {
 protected:
  std::span<const TRuntimeMember> Members() const override { return kMembers; }

  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override {
    switch (id) {
      case DISPID_NEWENUM: result = Keys(); return true;
      case kItem: RequireArgs(args, 1); result = ItemOrNew(args[0]); return true;
      case kAdd:
        RequireArgs(args, 2);
        if (Find(args[0]) >= 0) RaiseRuntimeError(TRuntimeError::KeyExists);
        Append(args[0], args[1]);
        result = TVariant();
        return true;
      case kExists: RequireArgs(args, 1); result = TVariant(Find(args[0]) >= 0); return true;
      case kItems: {
        std::vector<TVariant> items;
        items.reserve(entries_.size());
        for (const Entry& entry : entries_) items.push_back(entry.Item);
        result = TVariant::Array(std::move(items));
        return true;
      }
      case kKeys: result = Keys(); return true;
      case kRemove: {
        RequireArgs(args, 1);
        const long at = Find(args[0]);
        if (at < 0) RaiseRuntimeError(TRuntimeError::ElementNotFound);
        RemoveAt(static_cast<std::size_t>(at));
        result = TVariant();
        return true;
      }
      case kRemoveAll:
        entries_.clear();
        index_.clear();
        result = TVariant();
        return true;
      case kCount: result = TVariant(static_cast<int32_t>(entries_.size())); return true;
      case kCompareMode: result = TVariant(compareMode_); return true;
      default: return false;
    }
  }

  bool InvokePropertyPut(DISPID id, const TVariant& value, const std::vector<TVariant>& index) override {
    switch (id) {
      case kItem: {
        RequireArgs(index, 1);
        const long at = Find(index[0]);
        if (at < 0) Append(index[0], value);
        else entries_[static_cast<std::size_t>(at)].Item = value;
        return true;
      }
      case kKey: {
        RequireArgs(index, 1);
        const long at = Find(index[0]);
        if (at < 0) RaiseRuntimeError(TRuntimeError::ElementNotFound);
        if (Find(value) >= 0) RaiseRuntimeError(TRuntimeError::KeyExists);
        Entry& entry = entries_[static_cast<std::size_t>(at)];
        index_.erase(IndexKey(entry.Key));
        entry.Key = value;
        index_[IndexKey(value)] = static_cast<std::size_t>(at);
        return true;
      }
      case kCompareMode: {
        const int32_t mode = value.ToInteger();
        // The mode decides which keys are the same, so it cannot change under existing keys.
        if (mode < kBinaryCompare || !entries_.empty()) RaiseRuntimeError(TRuntimeError::InvalidArgument);
        compareMode_ = mode;
        return true;
      }
      default: return false;
    }
  }

 private:
  struct Entry {
    TVariant Key;
    TVariant Item;
  };

  // One text per distinct key: numbers, dates and Booleans by value whatever their kind, text by
  // its characters (folded to upper case when comparing as text), objects by identity.
  std::string IndexKey(const TVariant& key) const {
    const TVariant& value = key.Deref();
    if (value.IsArray()) RaiseRuntimeError(TRuntimeError::InvalidArgument);
    switch (value.VarType()) {
      case varEmpty: return "e";
      case varNull: return "n";
      case varDispatch: case varUnknown: {
        const void* address = value.ToDispatch().get();
        std::string text = "o";
        text.append(reinterpret_cast<const char*>(&address), sizeof address);
        return text;
      }
      case varString: case varUString: case varOleStr:
        return "s" + (compareMode_ == kBinaryCompare ? value.ToString() : UnicodeUpper(value.ToString()));
      default: {
        double number = value.VarType() == varDate ? value.ToDateTime() : value.ToDouble();
        if (number == 0) number = 0;  // -0 and 0 are one key
        std::string text = "d";
        text.append(reinterpret_cast<const char*>(&number), sizeof number);
        return text;
      }
    }
  }

  long Find(const TVariant& key) const {
    auto found = index_.find(IndexKey(key));
    return found == index_.end() ? -1 : static_cast<long>(found->second);
  }

  void Append(const TVariant& key, const TVariant& item) {
    std::string indexKey = IndexKey(key);
    entries_.push_back({key.Deref(), item.Deref()});
    index_[std::move(indexKey)] = entries_.size() - 1;
  }

  // Reading a missing key adds it with an empty item, as the language does.
  TVariant ItemOrNew(const TVariant& key) {
    const long at = Find(key);
    if (at >= 0) return entries_[static_cast<std::size_t>(at)].Item;
    Append(key, TVariant());
    return TVariant();
  }

  void RemoveAt(std::size_t at) {
    index_.erase(IndexKey(entries_[at].Key));
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    for (auto& [key, position] : index_)
      if (position > at) --position;
  }

  TVariant Keys() const {
    std::vector<TVariant> keys;
    keys.reserve(entries_.size());
    for (const Entry& entry : entries_) keys.push_back(entry.Key);
    return TVariant::Array(std::move(keys));
  }

  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;
  int32_t compareMode_ = kBinaryCompare;
};

}  // namespace dict
}  // namespace

std::shared_ptr<IDispatch> CreateDictionaryObject() { return std::make_shared<dict::TDictionaryObject>(); }

}  // namespace quillon

// Base of every object of the CI server's context tree: a read-only script object that
// remembers the minor version of the file it was read from, and the collection they share.
#pragma once

#include <climits>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "core/scripting/interfaced_dispatch_wrapper.h"

namespace quillon {

// The minor versions a context file may name, v0 to v10; a name outside them is kUnknown.
enum class TContextMinorVersion : int { v0 = 0, v10 = 10, kUnknown = 11 };

// "v" + text when it names a known version, else kUnknown.
TContextMinorVersion ContextMinorVersionOf(std::string_view text);

struct TMeridianMember {
  std::string_view name;  // lower case
  DISPID id;
};

class TFMeridianContextBase : public TKWInterfacedDispatchWrapper {
 public:
  explicit TFMeridianContextBase(TContextMinorVersion minorVersion) : minorVersion_(minorVersion) {}
  TContextMinorVersion MinorVersion() const noexcept { return minorVersion_; }

 protected:
  // Names compare after lower-casing; DISPID_UNKNOWN for a name not in the table.
  static DISPID LookupMember(std::initializer_list<TMeridianMember> members, std::string_view name);
  // Every member is read-only.
  bool InvokePropertyPut(DISPID, const TVariant&, const std::vector<TVariant>&) override { return false; }

 private:
  TContextMinorVersion minorVersion_;
};

// A collection: "count" 201, and the item at position n under the name "n" (DISPID 500 + n).
class TMeridianCollectionBase : public TFMeridianContextBase {
 public:
  using TFMeridianContextBase::TFMeridianContextBase;
  virtual int GetCount() const = 0;

 protected:
  static constexpr DISPID kCountId = 201;
  static constexpr DISPID kFirstItemId = 500;
  // The id of a name that reads as a position; a negative position gets an id no item has.
  // DISPID_UNKNOWN when the name is no integer.
  static DISPID PositionId(std::string_view name);
  virtual TVariant ItemAt(int index) const = 0;

  DISPID GetIDOfName(std::string_view name) override;
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override;
};

template <class Item>
class TMeridianCollection : public TMeridianCollectionBase {
 public:
  using TMeridianCollectionBase::TMeridianCollectionBase;
  int GetCount() const override { return static_cast<int>(items_.size()); }
  // Raises std::out_of_range outside the list.
  const std::shared_ptr<Item>& GetItem(int index) const { return items_.at(static_cast<size_t>(index)); }
  const std::vector<std::shared_ptr<Item>>& Items() const noexcept { return items_; }

 protected:
  TVariant ItemAt(int index) const override { return TVariant::FromDispatch(GetItem(index)); }
  std::vector<std::shared_ptr<Item>> items_;
};

}  // namespace quillon

/*
 * Holds variable names in the order they were added, duplicates included. The action fills the
 * list through Add, and scripts read it through Count and Item; every access takes the same lock.
 * Scripts get no member for adding names.
 */
#include "core/actions/custom/context/variables_list.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/names.h"
#include "platform/dispatch/dispatch_object.h"

namespace quillon {

namespace {

constexpr DISPID kCount = 1;
constexpr DISPID kItem = 2;

class TVariablesList final : public IVariablesList, public IVariablesListBuilder, public TDispatchObject {
 public:
  int32_t GetCount() override {
    std::lock_guard guard(lock_);
    return static_cast<int32_t>(names_.size());
  }
  std::string GetItem(int32_t index) override {
    std::lock_guard guard(lock_);
    // Indexes run from 0 to the count minus one; with two names, 2 gives empty text, as does -1.
    // Callers looping over the list should go by Count, since an empty result may also be a stored
    // empty name.
    return index >= 0 && static_cast<size_t>(index) < names_.size() ? names_[static_cast<size_t>(index)] : std::string();
  }
  void Add(const std::string& name) override {
    std::lock_guard guard(lock_);
    names_.push_back(name);
  }

 protected:
  DISPID GetIDOfName(std::string_view name) override {
    if (SameText(name, "Count")) return kCount;
    if (SameText(name, "Item")) return kItem;
    return DISPID_UNKNOWN;
  }
  TDispatchMemberKind GetMemberKind(DISPID id) override {
    if (id == kItem) return TDispatchMemberKind::Method;
    return id == kCount ? TDispatchMemberKind::Property : TDispatchMemberKind::Unknown;
  }
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override {
    if (id == kCount) {
      result = TVariant(GetCount());
    } else if (id == kItem) {
      // Item without an argument asks for -1 and so gives empty text.
      result = TVariant(GetItem(args.empty() ? -1 : args.front().ToInteger()));
    } else {
      return false;
    }
    return true;
  }

 private:
  std::mutex lock_;
  std::vector<std::string> names_;
};

}  // namespace

std::shared_ptr<IVariablesList> NewVariablesList() { return std::make_shared<TVariablesList>(); }

}  // namespace quillon

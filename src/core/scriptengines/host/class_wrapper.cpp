#include "core/scriptengines/host/class_wrapper.h"

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/base/names.h"
#include "core/base/reflection/class_info.h"
#include "core/scriptengines/host/late_bound_dispatch.h"
#include "core/scripting/dispatch_wrapper_data.h"
#include "core/scripting/dispatch_wrapper_registry.h"

namespace quillon {
namespace {

class TClassDispatchWrapper final : public TLateBoundDispatch {
 public:
  TClassDispatchWrapper() { AddRegisteredClasses(); }

 protected:
  DISPID IdOfName(const std::string& name) override {
    std::lock_guard guard(lock_);
    auto found = ids_.find(name);
    if (found == ids_.end()) {
      // A class registered after the first script ran (a plug-in's) is seen from then on.
      AddRegisteredClasses();
      found = ids_.find(name);
    }
    return found == ids_.end() ? DISPID_UNKNOWN : found->second;
  }

  HRESULT Answer(DISPID id, uint16_t flags, const TDispParams&, TVariant* result) override {
    if (flags != DISPATCH_PROPERTYGET && flags != (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) {
      return DISP_E_MEMBERNOTFOUND;
    }
    std::shared_ptr<IDispatch> wrapper;
    {
      // Two run threads may ask for the same class at once.
      std::lock_guard guard(lock_);
      if (id < 0 || static_cast<std::size_t>(id) >= classes_.size()) return E_FAIL;
      auto& cached = wrappers_[id];
      if (!cached) cached = TDispatchWrapperRegistry::GetClassDispatchWrapper(*classes_[static_cast<std::size_t>(id)]);
      wrapper = cached;
    }
    if (!wrapper) return E_FAIL;
    if (result) *result = TVariant::FromDispatch(wrapper);
    return S_OK;
  }

  TDispatchMemberKind KindOf(DISPID) override { return TDispatchMemberKind::Property; }

 private:
  // Ids only grow, so an id handed out stays valid. Callers hold the lock (or construct).
  void AddRegisteredClasses() {
    for (const TClassInfo* cls : TDispatchWrapperData::RegisteredClasses()) {
      const auto id = static_cast<DISPID>(classes_.size());
      if (ids_.emplace(std::string(cls->Name()), id).second) classes_.push_back(cls);
    }
  }

  NameMap<DISPID> ids_;
  std::vector<const TClassInfo*> classes_;
  std::mutex lock_;
  std::unordered_map<DISPID, std::shared_ptr<IDispatch>> wrappers_;
};

}  // namespace

std::shared_ptr<IDispatch> GetClassDispatchWrapper() {
  // Made once, under the lock of a function-local static.
  static const std::shared_ptr<IDispatch> wrapper = std::make_shared<TClassDispatchWrapper>();
  return wrapper;
}

}  // namespace quillon

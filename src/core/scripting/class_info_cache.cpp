#include "core/scripting/class_info_cache.h"

#include <mutex>
#include <unordered_map>

#include "core/base/reflection/class_info.h"
#include "core/ioc/core_ioc.h"
#include "core/scripting/class_handles.h"

namespace quillon::class_info {

namespace {

class TClassInfoCache final : public IClassInfoCache {
 public:
  std::shared_ptr<IClassInfo> GetClassInfo(const TClassInfo* cls) override {
    if (!cls) return nullptr;
    // Built under the lock: a registration drops descriptions only after it has left the
    // script object model's tables, so it never waits here while holding them.
    std::lock_guard guard(lock_);
    auto& slot = cache_[cls];
    if (!slot) {
      TClassHandles::HandleOf(*cls);
      slot = NewClassInfo(*cls);
    }
    return slot;
  }

  void RemoveClassInfo(const TClassInfo& cls) override {
    std::lock_guard guard(lock_);
    // A class's description holds the methods registered for its ancestors too.
    std::erase_if(cache_, [&](const auto& entry) { return entry.first->InheritsFrom(cls); });
  }

 private:
  std::mutex lock_;
  std::unordered_map<const TClassInfo*, std::shared_ptr<IClassInfo>> cache_;
};

}  // namespace

std::shared_ptr<IClassInfoCache> ClassInfoCache() {
  static const std::shared_ptr<IClassInfoCache> cache = std::make_shared<TClassInfoCache>();
  return cache;
}

void RegisterClassInfoCache() {
  TCoreIoCRegister::RegisterType<IClassInfoCache>(
      true, []() -> std::shared_ptr<IInterface> { return ClassInfoCache(); });
}

}  // namespace quillon::class_info

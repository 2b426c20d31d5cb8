#include "plugins/cdburner/disc/disc_master.h"

#include <mutex>
#include <utility>

#include "plugins/cdburner/disc/disc_error.h"

namespace quillon {

namespace {

class TNoRecorders final : public IDiscMaster {
 public:
  int Count() override { return 0; }
  std::string Item(int index) override {
    throw EDiscError(kDiscErrorInvalidParameter, "No disc recorder at index " + std::to_string(index));
  }
  std::unique_ptr<IDiscRecorder> CreateRecorder() override {
    throw EDiscError(kDiscErrorInvalidParameter, "No disc recorder can be reached on this machine");
  }
};

std::mutex& FactoryLock() {
  static std::mutex lock;
  return lock;
}

TDiscMasterFactory& Factory() {
  static TDiscMasterFactory factory;
  return factory;
}

}  // namespace

std::unique_ptr<IDiscMaster> CreateDiscMaster() {
  TDiscMasterFactory factory;
  {
    std::lock_guard lock(FactoryLock());
    factory = Factory();
  }
  if (!factory) return std::make_unique<TNoRecorders>();
  return factory();
}

TDiscMasterFactory SetDiscMasterFactory(TDiscMasterFactory factory) {
  std::lock_guard lock(FactoryLock());
  return std::exchange(Factory(), std::move(factory));
}

}  // namespace quillon

/*
 * Serves the registered constants to scripts as properties of one dispatch object. CurrentSnapshot
 * copies them into a table that is not altered once built and hands out the same table until the
 * registered generation number moves. A wrapper keeps the table it was made with, so the ids it
 * gave out stay right for its lifetime even when constants are registered later.
 */
#include "core/scriptengines/host/constants_wrapper.h"

#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/base/unicode.h"
#include "core/scriptengines/host/late_bound_dispatch.h"
#include "core/scripting/dispatch_wrapper_data.h"

namespace quillon {
namespace {

struct TConstantsSnapshot {
  uint64_t generation = 0;
  std::unordered_map<std::string, DISPID> ids;  // lower-cased name to id
  std::vector<TVariant> values;                 // by id
};

std::shared_ptr<const TConstantsSnapshot> CurrentSnapshot() {
  static std::mutex lock;
  static std::shared_ptr<const TConstantsSnapshot> snapshot;
  // Read before the constants are copied: a change that slips in between leaves the table marked
  // with the older number, and the next call rebuilds it.
  const uint64_t generation = TDispatchWrapperData::ConstantsGeneration();
  std::lock_guard guard(lock);
  if (snapshot && snapshot->generation == generation) return snapshot;
  auto fresh = std::make_shared<TConstantsSnapshot>();
  fresh->generation = generation;
  for (auto& [name, value] : TDispatchWrapperData::Constants()) {
    const auto id = static_cast<DISPID>(fresh->values.size());
    // The id is the index the value is about to take, so a value is pushed only when its name went
    // in. Names that differ only in case collide and the first wins: "Foo", "FOO", "Bar" give foo
    // 0 and bar 1.
    if (fresh->ids.emplace(UnicodeLower(name), id).second) fresh->values.push_back(std::move(value));
  }
  snapshot = std::move(fresh);
  return snapshot;
}

class TConstantsWrapper final : public TLateBoundDispatch {
 public:
  explicit TConstantsWrapper(std::shared_ptr<const TConstantsSnapshot> snapshot) : snapshot_(std::move(snapshot)) {}

 protected:
  DISPID IdOfName(const std::string& name) override {
    auto found = snapshot_->ids.find(UnicodeLower(name));
    return found == snapshot_->ids.end() ? DISPID_UNKNOWN : found->second;
  }
  HRESULT Answer(DISPID id, uint16_t flags, const TDispParams&, TVariant* result) override {
    // A read may arrive marked as a possible method call too; an assignment matches neither form
    // and is refused.
    if (flags != DISPATCH_PROPERTYGET && flags != (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) {
      return DISP_E_MEMBERNOTFOUND;
    }
    if (id < 0 || static_cast<std::size_t>(id) >= snapshot_->values.size()) return DISP_E_MEMBERNOTFOUND;
    if (result) *result = snapshot_->values[static_cast<std::size_t>(id)];
    return S_OK;
  }
  TDispatchMemberKind KindOf(DISPID) override { return TDispatchMemberKind::Property; }

 private:
  std::shared_ptr<const TConstantsSnapshot> snapshot_;
};

}  // namespace

std::shared_ptr<IDispatch> CreateConstantsWrapper() {
  return std::make_shared<TConstantsWrapper>(CurrentSnapshot());
}

}  // namespace quillon

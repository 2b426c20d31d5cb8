// A read-only list of interfaces handed to managed code, items as dispatch values.
#pragma once

#include <memory>
#include <vector>

#include "platform/clr/native_bridge_interfaces.h"

namespace quillon {

class TBridgeCollection final : public IReadOnlyCollection {
 public:
  // Native callers fill the list before it is handed out.
  void Add(std::shared_ptr<IInterface> item) { items_.push_back(std::move(item)); }

  HRESULT Get_Count(int32_t& count) override;
  // E_UNEXPECTED for an index outside the list.
  HRESULT GetItem(int32_t index, TVariant& item) override;

 private:
  std::vector<std::shared_ptr<IInterface>> items_;
};

}  // namespace quillon

/*
 * Answers managed code's requests for the count and the items of a filled list, turning a bad
 * index or a failed conversion into a status.
 */
#include "core/dotnet/bridge/bridge_collection.h"

namespace quillon {

HRESULT TBridgeCollection::Get_Count(int32_t& count) {
  count = static_cast<int32_t>(items_.size());
  return S_OK;
}

HRESULT TBridgeCollection::GetItem(int32_t index, TVariant& item) {
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return E_UNEXPECTED;
  try {
    item = TVariant::FromDispatch(items_[static_cast<std::size_t>(index)]);
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace quillon

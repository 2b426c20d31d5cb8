/*
 * Adapts TComputerList to the IKWComputerList interface: Refresh blocks its caller for a whole
 * network read, and the other calls answer from the records it left.
 */
#include "core/network/list_computers.h"

#include "core/network/computer_list.h"
#include "platform/network_provider.h"

namespace quillon {
namespace {

class TKWListComputers : public IKWComputerList {
 public:
  explicit TKWListComputers(std::shared_ptr<INetworkProvider> provider) : list_(std::move(provider)) {}

  int GetCount() override { return list_.Count(); }
  // Items checks the index and copies the whole record, of which the name is kept.
  std::string GetItem(int index) override { return list_.Items(index).Name; }
  void Refresh() override { list_.Read(); }

 private:
  TComputerList list_;
};

}  // namespace

std::shared_ptr<IKWComputerList> CreateComputerList(std::shared_ptr<INetworkProvider> provider) {
  return std::make_shared<TKWListComputers>(std::move(provider));
}

}  // namespace quillon

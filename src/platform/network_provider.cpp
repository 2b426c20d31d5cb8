#include "platform/network_provider.h"

namespace quillon {
namespace {

class NoNetworkProvider : public INetworkProvider {
 public:
  std::unique_ptr<INetworkEnumeration> OpenEnum(uint32_t, uint32_t, uint32_t, const TNetResourceEntry*) override {
    return nullptr;
  }
  bool HasServerInfo() const override { return false; }
  uint32_t GetServerInfo(const std::string&, TNetServerInfo&) override { return net_platform::kStatusNetworkPathNotFound; }
};

}  // namespace

std::shared_ptr<INetworkProvider> DefaultNetworkProvider() {
  static const std::shared_ptr<INetworkProvider> provider = std::make_shared<NoNetworkProvider>();
  return provider;
}

}  // namespace quillon

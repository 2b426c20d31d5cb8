/*
 * Builds a flat list of servers out of the tree a TNetworkBrowser walks. Read installs a handler
 * that picks the server items, asks the provider about each, offers the record to OnNewServer and
 * stores it unless the reading was stopped. The flag stop_ links the two sides: the listener sets
 * it through a reference, and the handler then refuses the items that follow.
 */
#include "core/network/computer_list.h"

#include "core/base/exception.h"
#include "core/network/network_browser.h"
#include "platform/network_provider.h"

namespace quillon {
namespace {

// The record of one server: what it reports, or only its name when it does not answer.
std::optional<TServerData> AskServer(INetworkProvider& provider, const std::string& remoteName) {
  // Without server queries there is no record at all, not even a bare name, so such a provider
  // yields an empty list.
  if (!provider.HasServerInfo()) return std::nullopt;
  TNetServerInfo info;
  const uint32_t status = provider.GetServerInfo(remoteName, info);
  TServerData data;
  if (status == 0) {
    data.Name = info.name;
    data.Comment = info.comment;
    data.VerMajor = static_cast<int32_t>(info.versionMajor);
    data.VerMinor = static_cast<int32_t>(info.versionMinor);
    data.ServerType = ServerTypeFromBits(info.typeBits);
  } else {
    // The leading backslashes are cut off: \\ALPHA becomes ALPHA, and a name of backslashes alone
    // becomes empty.
    const std::size_t start = remoteName.find_first_not_of('\\');
    data.Name = start == std::string::npos ? std::string() : remoteName.substr(start);
  }
  // Only a path that was not found counts as unconnected; a server that fails with another status
  // is still marked connected.
  data.Connected = status != net_platform::kStatusNetworkPathNotFound;
  return data;
}

}  // namespace

TServerType ServerTypeFromBits(uint32_t bits) {
  TServerType type;
  // Bits 0 to 23 equal the enumerators' ordinals, so the cast holds only while that order is kept.
  // The last three have ordinals 24 to 26 but bits 29 to 31, hence the separate tests: 0x20000003
  // gives stWorkstation, stServer and stAlternateXport.
  for (int bit = 0; bit <= 23; ++bit) {
    if (bits & (1u << bit)) type.Include(static_cast<TServerTypes>(bit));
  }
  if (bits & (1u << 29)) type.Include(stAlternateXport);
  if (bits & (1u << 30)) type.Include(stLocalListOnly);
  if (bits & (1u << 31)) type.Include(stDomainEnum);
  return type;
}

TComputerList::TComputerList(std::shared_ptr<INetworkProvider> provider)
    : provider_(provider ? std::move(provider) : DefaultNetworkProvider()) {}

TServerData TComputerList::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return servers_[static_cast<std::size_t>(index)];
}

void TComputerList::Read() {
  stop_ = false;
  servers_.clear();
  TNetworkBrowser browser(provider_);
  browser.OnNewItem = [this](TNetworkBrowser&, TNetworkItem& item, bool& accept) {
    if (stop_) {
      // A refused item is neither stored by the browser nor descended into, which cuts the rest of
      // the walk short.
      accept = false;
      return;
    }
    // Leaves accept as it was, so the browser still descends into accepted containers, where the
    // servers are found.
    if (item.Display != ndServer) return;
    std::optional<TServerData> server = AskServer(*provider_, item.RemoteName);
    if (!server) return;
    if (OnNewServer) OnNewServer(*this, *server, stop_);
    if (!stop_) servers_.push_back(std::move(*server));
  };
  browser.Open();
}

}  // namespace quillon

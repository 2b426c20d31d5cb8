// The flat list of servers the network browser finds, each with what the server reports
// about itself. Read synchronously on the caller's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/reflection/set.h"

namespace quillon {

class INetworkProvider;

enum TServerTypes {
  stWorkstation, stServer, stSQLServer, stDomainCtrl, stDomainBakCtrl, stTimeSource, stAFP, stNovell, stDomainMember,
  stPrintQServer, stDialinServer, stUnixServer, stNT, stWFW, stMFPN, stNTServer, stPotentialBrowser, stBackupBrowser,
  stMasterBrowser, stDomainMaster, stOSFServer, stVMSServer, stWindows, stDFS, stAlternateXport, stLocalListOnly,
  stDomainEnum
};
using TServerType = TSet<TServerTypes>;

struct TServerData {
  std::string Name;
  std::string Comment;
  int32_t VerMajor = 0;
  int32_t VerMinor = 0;
  TServerType ServerType;
  bool Connected = false;
};

class TComputerList {
 public:
  // Told of each server before it joins the list; setting stop keeps it and every later one out.
  using TNewServerEvent = std::function<void(TComputerList& sender, TServerData server, bool& stop)>;

  explicit TComputerList(std::shared_ptr<INetworkProvider> provider = nullptr);

  void Read();
  int Count() const { return static_cast<int>(servers_.size()); }
  // A copy of the record; an index out of range raises EListError.
  TServerData Items(int index) const;

  TNewServerEvent OnNewServer;

 private:
  std::shared_ptr<INetworkProvider> provider_;
  std::vector<TServerData> servers_;
  bool stop_ = false;
};

// The server roles of the platform's server-type bits: bits 0 to 23 in order, 29 to 31 the
// last three; bits 24 to 28 have no role.
TServerType ServerTypeFromBits(uint32_t bits);

}  // namespace quillon

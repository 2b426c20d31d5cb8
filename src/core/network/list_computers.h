// The computers visible in the local network, by name, for editors and actions that let a
// user pick one; a thin interface over the network computer list for hosts and plug-ins.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"

namespace quillon {

class INetworkProvider;

class IKWComputerList : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{1EB3E749-D1B9-4EE5-94BD-690105F693FF}";
  // The computers found by the last Refresh; 0 before the first.
  virtual int GetCount() = 0;
  // The server's name; an index out of range raises EListError.
  virtual std::string GetItem(int index) = 0;
  // Enumerates the network again; only what this enumeration finds stays.
  virtual void Refresh() = 0;
};

// A new, empty list over the process's network provider, or over the one given.
std::shared_ptr<IKWComputerList> CreateComputerList(std::shared_ptr<INetworkProvider> provider = nullptr);

}  // namespace quillon

// What the network offers: resource enumeration (networks, domains, servers, shares) and
// server information, in the platform's own values. The Linux default sees no network; other
// providers (and the tests' fakes) plug in behind the same interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"

namespace quillon {

namespace net_platform {
// Scopes, resource types, usage bits and display types as the platform numbers them.
constexpr uint32_t kScopeConnected = 1, kScopeGlobalNet = 2, kScopeRemembered = 3, kScopeContext = 5;
constexpr uint32_t kTypeAny = 0, kTypeDisk = 1, kTypePrint = 2;
constexpr uint32_t kUsageConnectable = 1, kUsageContainer = 2;
constexpr uint32_t kStatusNetworkPathNotFound = 53;
}  // namespace net_platform

struct TNetResourceEntry {
  uint32_t scope = 0;
  uint32_t type = 0;
  uint32_t displayType = 0;
  uint32_t usage = 0;
  std::string localName;
  std::string remoteName;
  std::string comment;
  std::string provider;
};

enum class TNetEnumStatus { Entries, NoMoreItems, Failed };

// One open enumeration of a level; closed when destroyed.
class INetworkEnumeration {
 public:
  virtual ~INetworkEnumeration() = default;
  // Fills entries with as many as fit into bufferBytes; Entries with none counts as the end.
  virtual TNetEnumStatus Next(std::size_t bufferBytes, std::vector<TNetResourceEntry>& entries) = 0;
};

struct TNetServerInfo {
  std::string name;
  std::string comment;
  uint32_t versionMajor = 0;
  uint32_t versionMinor = 0;
  uint32_t typeBits = 0;
};

class INetworkProvider : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{5B0C3E61-7C1D-4C55-9E38-2F1A6D0B8E47}";
  // The level below parent (the root when parent is none); none when it cannot be opened.
  virtual std::unique_ptr<INetworkEnumeration> OpenEnum(uint32_t scope, uint32_t type, uint32_t usage,
                                                        const TNetResourceEntry* parent) = 0;
  // Whether server information can be asked for at all.
  virtual bool HasServerInfo() const = 0;
  // The platform's status: 0 on success.
  virtual uint32_t GetServerInfo(const std::string& remoteName, TNetServerInfo& info) = 0;
};

// The process's provider: on Linux one that lists nothing and has no server information.
std::shared_ptr<INetworkProvider> DefaultNetworkProvider();

}  // namespace quillon

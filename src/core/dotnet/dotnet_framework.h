// Which .NET framework versions the engine knows to be installed, where their folders, SDK
// folders and tools are, and which CLR version each runs on: read from the registry's
// framework root and "DotNetConfig.xml" beside the host program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"

namespace quillon {

enum TKWDotNetToolType : int { ttNone = 0, ttFramework = 1, ttSDK = 2, ttBoth = 3 };
enum TKWDotNetArchitectureVer : int { ta32 = 0, ta64 = 1 };

// One installed framework version.
class IKWDotNetFrameWork : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{925DD296-9951-4CCB-A63E-EDE55AC0FBC9}";
  virtual std::string GetFrameWorkVersion() = 0;
  virtual std::string GetFrameWorkLocation() = 0;
  // Empty when the framework has no 64-bit folder.
  virtual std::string GetFrameWork64Location() = 0;
  virtual std::string GetSDKLocation() = 0;
  virtual std::string GetSDK64Location() = 0;
  virtual std::string GetCLRVersion() = 0;
  virtual std::string GetCustomActionDirectory() = 0;
  // The ordering value of the configuration file.
  virtual int32_t GetFrameWorkVersionBigInt() = 0;
  // The tool's full path in the framework's (or its SDK's) folder of the architecture. A
  // framework tool missing there comes from the backup framework when that one is installed;
  // ttNone and ttBoth give the empty text.
  virtual std::string GetToolPath(std::string_view tool, TKWDotNetToolType type, TKWDotNetArchitectureVer arch) = 0;
};

class IDotNetFrameWorkInfoService : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{ED783B2F-6159-4293-B587-C14BBD4F05F9}";
  virtual int32_t GetInstalledFrameWorkCount() = 0;
  // index from 0; outside the list raises EListError.
  virtual std::shared_ptr<IKWDotNetFrameWork> GetFrameWork(int32_t index) = 0;
  // The first framework whose version text equals version, letter case ignored; none else.
  virtual std::shared_ptr<IKWDotNetFrameWork> GetFrameWorkByVersion(std::string_view version) = 0;
  // The first framework of the greatest ordering value above 0; none when no value is above 0.
  virtual std::shared_ptr<IKWDotNetFrameWork> GetHighestFramework() = 0;
  // Reads the registry and the configuration file again and puts the new list in place.
  virtual void Refresh() = 0;
};

// The process-wide service, made and refreshed by the first call (whose Refresh errors pass
// to that caller; later calls answer the service as it stands).
std::shared_ptr<IDotNetFrameWorkInfoService> DotNetFrameWorkInfoService();
// Puts service in place of the process-wide one (none: the next call makes a new one);
// answers the one it replaced. For tests and hosts that read another configuration.
std::shared_ptr<IDotNetFrameWorkInfoService> SetDotNetFrameWorkInfoService(
    std::shared_ptr<IDotNetFrameWorkInfoService> service);

// The digit before a version's first point and the digit after it as one number ("v4.0" 40,
// "v2.0.50727" 20); a text without that start converts only when it is a number itself, else 0.
// Only single digits count: "v10.0" gives 0.
int32_t VersionToBigInt(std::string_view version);

}  // namespace quillon

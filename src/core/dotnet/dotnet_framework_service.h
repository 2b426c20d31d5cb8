// The framework information service and its framework objects, built from the registry's
// framework root and "DotNetConfig.xml". What it reads is injected, so that both registry
// views and both process kinds can be tried anywhere.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dotnet/dotnet_framework.h"

namespace quillon {

// Registry access masks: the default view, and the 64-bit view.
inline constexpr uint32_t KEY_READ = 0x20019;
inline constexpr uint32_t KEY_WOW64_64KEY = 0x0100;

struct TDotNetFrameWorkSources {
  // A text value of a machine key, read in the view the access mask names; none when the key
  // or the value is missing.
  std::function<std::optional<std::string>(uint32_t access, std::string_view key, std::string_view value)>
      ReadMachineValue;
  // Whether the process is a 32-bit one on a 64-bit system (never on this platform).
  bool IsWOW64 = false;
  // The folder of "DotNetConfig.xml", with a trailing "/".
  std::string ConfigFolder;
  // The root used when the registry names none (the managed runtime's library folder when it
  // is present); empty for none.
  std::string FallbackRoot;
};

// The registry store, this process's kind, the program's folder and the managed runtime's
// library folder when it exists.
TDotNetFrameWorkSources DefaultDotNetFrameWorkSources();

class TFrameWorkList;

class TKWDotNetFrameWork final : public IKWDotNetFrameWork {
 public:
  // Everything a framework element and the registry say of one framework.
  struct TFields {
    std::string FrameWorkVersion;
    std::string FrameWorkLocation;
    std::string FrameWork64Location;
    std::string BackupFramework;
    std::string SDKLocation;
    std::string SDK64Location;
    std::string CLRVersion;
    std::string CustomActionDir;
    int32_t VersionInt = 0;
  };

  // list: the frameworks of the same refresh, where a backup framework is looked up.
  TKWDotNetFrameWork(TFields fields, std::weak_ptr<const TFrameWorkList> list)
      : f_(std::move(fields)), list_(std::move(list)) {}

  std::string GetFrameWorkVersion() override { return f_.FrameWorkVersion; }
  std::string GetFrameWorkLocation() override { return f_.FrameWorkLocation; }
  std::string GetFrameWork64Location() override { return f_.FrameWork64Location; }
  std::string GetSDKLocation() override { return f_.SDKLocation; }
  std::string GetSDK64Location() override { return f_.SDK64Location; }
  std::string GetCLRVersion() override { return f_.CLRVersion; }
  std::string GetCustomActionDirectory() override { return f_.CustomActionDir; }
  int32_t GetFrameWorkVersionBigInt() override { return f_.VersionInt; }
  std::string GetToolPath(std::string_view tool, TKWDotNetToolType type, TKWDotNetArchitectureVer arch) override;

 private:
  // None when the backup chain comes back to a framework already asked.
  std::optional<std::string> FrameworkToolPath(std::string_view tool, TKWDotNetArchitectureVer arch,
                                               std::vector<const TKWDotNetFrameWork*>& asked) const;

  const TFields f_;
  const std::weak_ptr<const TFrameWorkList> list_;
};

// One refresh's frameworks, in the order of the configuration file.
class TFrameWorkList {
 public:
  std::vector<std::shared_ptr<TKWDotNetFrameWork>> Items;
  std::shared_ptr<TKWDotNetFrameWork> FindByVersion(std::string_view version) const;
};

class TDotNetFrameWorkInfoService final : public IDotNetFrameWorkInfoService {
 public:
  explicit TDotNetFrameWorkInfoService(TDotNetFrameWorkSources sources);
  ~TDotNetFrameWorkInfoService() override;

  int32_t GetInstalledFrameWorkCount() override;
  std::shared_ptr<IKWDotNetFrameWork> GetFrameWork(int32_t index) override;
  std::shared_ptr<IKWDotNetFrameWork> GetFrameWorkByVersion(std::string_view version) override;
  std::shared_ptr<IKWDotNetFrameWork> GetHighestFramework() override;
  // Builds the new list outside the lock and swaps it in, so readers always see a whole list.
  void Refresh() override;

 private:
  std::shared_ptr<const TFrameWorkList> Snapshot() const;

  const TDotNetFrameWorkSources sources_;
  mutable std::mutex lock_;
  std::shared_ptr<const TFrameWorkList> list_;
};

}  // namespace quillon

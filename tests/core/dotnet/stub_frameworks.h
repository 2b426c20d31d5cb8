// For tests: a framework service that knows the frameworks a test gives it, by version.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/base/names.h"
#include "core/dotnet/dotnet_framework.h"

namespace quillon::testing {

// A framework whose answers are fixed when it is built: the three texts given to the constructor
// come back as they are. Locations and tool paths are empty, so code under test finds a version
// but no place on disk.
class StubFramework : public IKWDotNetFrameWork {
 public:
  StubFramework(std::string version, std::string clrVersion, std::string customActionDir)
      : version_(std::move(version)), clr_(std::move(clrVersion)), dir_(std::move(customActionDir)) {}
  std::string GetFrameWorkVersion() override { return version_; }
  std::string GetFrameWorkLocation() override { return {}; }
  std::string GetFrameWork64Location() override { return {}; }
  std::string GetSDKLocation() override { return {}; }
  std::string GetSDK64Location() override { return {}; }
  std::string GetCLRVersion() override { return clr_; }
  std::string GetCustomActionDirectory() override { return dir_; }
  // Worked out from the version text on each call, so the number cannot disagree with
  // GetFrameWorkVersion.
  int32_t GetFrameWorkVersionBigInt() override { return VersionToBigInt(version_); }
  std::string GetToolPath(std::string_view, TKWDotNetToolType, TKWDotNetArchitectureVer) override { return {}; }

 private:
  std::string version_, clr_, dir_;
};

class StubFrameWorks : public IDotNetFrameWorkInfoService {
 public:
  explicit StubFrameWorks(std::vector<std::shared_ptr<IKWDotNetFrameWork>> frameworks = {})
      : frameworks_(std::move(frameworks)) {}
  // The 4.0 framework as a test runtime knows it.
  static std::shared_ptr<StubFrameWorks> WithV4() {
    return std::make_shared<StubFrameWorks>(std::vector<std::shared_ptr<IKWDotNetFrameWork>>{
        std::make_shared<StubFramework>("v4.0", "v4.0.30319", "v4.0")});
  }

  int32_t GetInstalledFrameWorkCount() override { return static_cast<int32_t>(frameworks_.size()); }
  // An index past the end throws std::out_of_range. A negative one does too, since the cast turns
  // it into a huge unsigned number.
  std::shared_ptr<IKWDotNetFrameWork> GetFrameWork(int32_t index) override { return frameworks_.at(std::size_t(index)); }
  std::shared_ptr<IKWDotNetFrameWork> GetFrameWorkByVersion(std::string_view version) override {
    for (const auto& framework : frameworks_) {
      // Compares the framework's version, not its CLR version: with WithV4, "v4.0" finds the entry
      // and "v4.0.30319" gives null. Of two equal versions the first wins. Entries must not be
      // null, as each one looked at is dereferenced.
      if (SameText(framework->GetFrameWorkVersion(), version)) return framework;
    }
    return nullptr;
  }
  // Null even when frameworks are held; a test reaches them by index or version.
  std::shared_ptr<IKWDotNetFrameWork> GetHighestFramework() override { return nullptr; }
  void Refresh() override {}

 private:
  std::vector<std::shared_ptr<IKWDotNetFrameWork>> frameworks_;
};

}  // namespace quillon::testing

/*
 * Answers which framework and SDK version an action gets by default. Each call fetches the
 * framework list anew through DotNetFrameWorks, so nothing is cached here, and a null list turns
 * into "None" in the version functions. The framework named by HostedFrameworkVersion is tried
 * first, and the SDK lookup falls back to a scan of the list.
 */
#include "plugins/dotnet/dotnet_versions.h"

#include <exception>

#include "core/base/exception.h"
#include "core/dotnet/clr_options.h"
#include "core/dotnet/dotnet_framework.h"

namespace quillon {

namespace {

constexpr const char* kOptionsDefault = "v4.0";

}  // namespace

std::shared_ptr<IDotNetFrameWorkInfoService> DotNetFrameWorks(std::string* error) {
  try {
    return DotNetFrameWorkInfoService();
  } catch (const std::exception& e) {
    // A missing configuration means no framework is known; actions say so when they run.
    if (error) *error = e.what();
    return nullptr;
  }
}

// A null options object and a raised Exception both end at the same fallback text.
std::string HostedFrameworkVersion() {
  try {
    if (auto options = clr_options::CLROptions()) return options->GetHostedFrameworkVersion();
  } catch (const Exception&) {
    // Without the options service the options' own default applies.
  }
  return kOptionsDefault;
}

std::string GetDefaultFrameworkVersion() {
  auto frameworks = DotNetFrameWorks();
  if (!frameworks) return kNoDotNetVersion;
  auto hosted = frameworks->GetFrameWorkByVersion(HostedFrameworkVersion());
  return hosted ? hosted->GetFrameWorkVersion() : kNoDotNetVersion;
}

std::string GetDefaultSDKVersion() {
  auto frameworks = DotNetFrameWorks();
  if (!frameworks) return kNoDotNetVersion;
  auto hosted = frameworks->GetFrameWorkByVersion(HostedFrameworkVersion());
  // An installed framework without an SDK folder does not count here, unlike in
  // GetDefaultFrameworkVersion.
  if (hosted && !hosted->GetSDKLocation().empty()) return hosted->GetFrameWorkVersion();
  return FindLastSDKVersion();
}

std::string FindLastSDKVersion() {
  auto frameworks = DotNetFrameWorks();
  if (!frameworks) return kNoDotNetVersion;
  // Runs from the highest index down, so an empty list skips the loop.
  for (int32_t i = frameworks->GetInstalledFrameWorkCount() - 1; i >= 0; --i) {
    auto framework = frameworks->GetFrameWork(i);
    if (!framework->GetSDKLocation().empty()) return framework->GetFrameWorkVersion();
  }
  return kNoDotNetVersion;
}

}  // namespace quillon

// Which framework and SDK versions the .NET tool actions use when an action follows the
// default, read afresh from the engine's framework list and .NET hosting options each time.
#pragma once

#include <memory>
#include <string>

namespace quillon {

class IDotNetFrameWorkInfoService;

// What the version texts read when there is nothing to name.
inline constexpr const char* kNoDotNetVersion = "None";

// The engine's framework list, or none when it cannot be read (its configuration is missing
// or broken); error, when given, receives the reason.
std::shared_ptr<IDotNetFrameWorkInfoService> DotNetFrameWorks(std::string* error = nullptr);

// The framework version the hosting options name ("v4.0" when the options are not loaded).
std::string HostedFrameworkVersion();

// The hosted framework's own version text when it is installed, else "None".
std::string GetDefaultFrameworkVersion();
// The hosted framework when it has a 32-bit SDK, else FindLastSDKVersion.
std::string GetDefaultSDKVersion();
// The last listed framework that has a 32-bit SDK, else "None".
std::string FindLastSDKVersion();

}  // namespace quillon

// Feeds arbitrary bytes to the .NET framework service as its "DotNetConfig.xml". Bad input may
// raise the service's own errors (a file that does not load, an ordering value that is no
// number); it must never crash.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/base/exception.h"
#include "core/dotnet/dotnet_framework_service.h"

namespace {

// A framework root with a few folders that elements may name, made once per run.
const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillon-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) abort();
    for (const char* name : {"root/v4.0", "root/4.5", "root/a/Bin", "sdk/Bin"}) {
      std::filesystem::create_directories(pattern + "/" + name);
    }
    return pattern;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = Folder();
  std::ofstream(folder + "/DotNetConfig.xml", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  quillon::TDotNetFrameWorkSources sources;
  sources.ReadMachineValue = [&](uint32_t, std::string_view key, std::string_view) -> std::optional<std::string> {
    return key == "Software\\Microsoft\\.NETFramework" ? folder + "/root" : folder + "/sdk";
  };
  sources.IsWOW64 = size % 2 == 1;
  sources.ConfigFolder = folder + "/";
  quillon::TDotNetFrameWorkInfoService service(sources);
  try {
    service.Refresh();
  } catch (const quillon::Exception&) {
    return 0;
  }
  for (int32_t i = 0; i < service.GetInstalledFrameWorkCount(); ++i) {
    (void)service.GetFrameWork(i)->GetToolPath("tool.exe", quillon::ttFramework, quillon::ta64);
  }
  (void)service.GetHighestFramework();
  return 0;
}

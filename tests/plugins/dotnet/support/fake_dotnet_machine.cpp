#include "plugins/dotnet/support/fake_dotnet_machine.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "core/dotnet/clr_options.h"
#include "core/dotnet/dotnet_framework.h"
#include "core/dotnet/dotnet_framework_service.h"
#include "core/ioc/core_ioc.h"
#include "core/options/options_service.h"
#include "test_paths.h"

namespace quillon::testing {

namespace {

std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAll(const std::string& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

TFakeDotNetMachine::TFakeDotNetMachine(std::string root) : root_(std::move(root)) {}

TFakeDotNetMachine::~TFakeDotNetMachine() {
  if (installed_) SetDotNetFrameWorkInfoService(saved_);
}

void TFakeDotNetMachine::AddFramework(const std::string& version, bool withSdk) {
  std::filesystem::create_directories(FrameworkFolder(version));
  if (withSdk) std::filesystem::create_directories(SdkFolder(version));
  frameworks_.emplace_back(version, withSdk);
}

std::string TFakeDotNetMachine::FrameworkFolder(const std::string& version) const {
  return root_ + "/Framework/" + version;
}

std::string TFakeDotNetMachine::SdkFolder(const std::string& version) const { return root_ + "/SDK/" + version; }

void TFakeDotNetMachine::Install() {
  std::string config = "<?xml version=\"1.0\"?>\n<DotNetConfig>\n";
  for (const auto& [version, withSdk] : frameworks_) {
    config += "  <Framework version=\"" + version + "\" integer=\"" + std::to_string(VersionToBigInt(version)) +
              "\">\n    <Directory>" + version + "</Directory>\n";
    config += "    <SDKInstallPath><Key>Software\\Fake\\" + version + "</Key><Value>sdkInstallRoot</Value></SDKInstallPath>\n";
    config += "  </Framework>\n";
  }
  config += "</DotNetConfig>\n";
  WriteAll(root_ + "/DotNetConfig.xml", config);

  TDotNetFrameWorkSources sources;
  const std::string root = root_;
  std::map<std::string, std::string> sdks;
  for (const auto& [version, withSdk] : frameworks_) {
    if (withSdk) sdks["Software\\Fake\\" + version] = SdkFolder(version);
  }
  sources.ReadMachineValue = [root, sdks](uint32_t, std::string_view key, std::string_view value)
      -> std::optional<std::string> {
    if (value == "InstallRoot") return root + "/Framework";
    const auto it = sdks.find(std::string(key));
    if (it == sdks.end()) return std::nullopt;
    return it->second;
  };
  sources.ConfigFolder = root_ + "/";
  auto service = std::make_shared<TDotNetFrameWorkInfoService>(sources);
  service->Refresh();
  saved_ = SetDotNetFrameWorkInfoService(service);
  installed_ = true;
}

std::string TFakeDotNetMachine::AddTool(const std::string& folder, const std::string& name) {
  std::filesystem::create_directories(folder);
  const std::string tool = folder + "/" + name;
  std::filesystem::copy_file(FixturesDir() + "/dotnet/fake_tool.sh", tool,
                             std::filesystem::copy_options::overwrite_existing);
  ::chmod(tool.c_str(), 0755);
  return tool;
}

std::vector<std::string> TFakeDotNetMachine::RecordedArguments(const std::string& tool) {
  const std::string text = ReadAll(tool + ".argv");
  std::vector<std::string> arguments;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1) {
    arguments.push_back(text.substr(start, end - start));
  }
  return arguments;
}

std::string TFakeDotNetMachine::RecordedFolder(const std::string& tool) {
  std::string folder = ReadAll(tool + ".cwd");
  if (!folder.empty() && folder.back() == '\n') folder.pop_back();
  return folder;
}

void TFakeDotNetMachine::Script(const std::string& tool, const std::string& out, const std::string& err, int code) {
  WriteAll(tool + ".out", out);
  WriteAll(tool + ".err", err);
  WriteAll(tool + ".code", std::to_string(code));
}

TScopedHostedVersion::TScopedHostedVersion(const std::string& version) {
  RegisterOptionsService();
  clr_options::Register();
  clr_options::CLROptions()->SetHostedFrameworkVersion(version);
}

TScopedHostedVersion::~TScopedHostedVersion() { TCoreIoC::ReleaseSingletons(); }

}  // namespace quillon::testing

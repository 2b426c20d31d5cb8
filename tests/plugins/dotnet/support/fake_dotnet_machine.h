// A .NET machine made of folders for the tool action tests: framework and SDK folders under a
// temporary root, a configuration naming them, registry values pointing at them, and the
// engine's framework service read from them, put in place for the test's lifetime. Tools are
// the fake tool of tests/fixtures/dotnet, which records what it was given.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quillon {
class IDotNetFrameWorkInfoService;
}

namespace quillon::testing {

class TFakeDotNetMachine {
 public:
  // root: an existing empty folder the machine may fill.
  explicit TFakeDotNetMachine(std::string root);
  ~TFakeDotNetMachine();
  TFakeDotNetMachine(const TFakeDotNetMachine&) = delete;
  TFakeDotNetMachine& operator=(const TFakeDotNetMachine&) = delete;

  // A framework of that version ("v2.0") with its folder and, withSdk, an SDK folder; listed in
  // the order added.
  void AddFramework(const std::string& version, bool withSdk);
  // Writes the configuration and puts a framework service over it in place of the engine's.
  void Install();

  std::string FrameworkFolder(const std::string& version) const;
  std::string SdkFolder(const std::string& version) const;

  // Copies the fake tool into folder under name and answers its path.
  static std::string AddTool(const std::string& folder, const std::string& name);
  // What the fake tool at that path was given, one entry an argument; empty when it never ran.
  static std::vector<std::string> RecordedArguments(const std::string& tool);
  static std::string RecordedFolder(const std::string& tool);
  // What the fake tool prints and how it ends on its next runs.
  static void Script(const std::string& tool, const std::string& out, const std::string& err, int code);

 private:
  std::string root_;
  std::vector<std::pair<std::string, bool>> frameworks_;
  std::shared_ptr<IDotNetFrameWorkInfoService> saved_;
  bool installed_ = false;
};

// Puts the hosting options' framework version in place for a test (registering the options
// service when needed) and takes them away again.
class TScopedHostedVersion {
 public:
  explicit TScopedHostedVersion(const std::string& version);
  ~TScopedHostedVersion();
};

}  // namespace quillon::testing

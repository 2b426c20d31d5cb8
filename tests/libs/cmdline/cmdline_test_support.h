// Shared set-up of the command-line tests: the process-wide registry emptied and its settings
// restored around each test, and a temporary folder for parameter files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "libs/cmdline/console.h"
#include "libs/cmdline/options_registry.h"

namespace quillon::cmdline::testing {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  static void Reset() {
    TOptionsRegistry::Clear();
    TOptionsRegistry::SetNameValueSeparator(":");
    TOptionsRegistry::SetDescriptionTab(35);
    TOptionsRegistry::SetConsoleWidth(kNoConsoleWidth);
  }
};

// A folder under the system's temporary folder, removed with its contents at the end.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillon-cmdline-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  std::string Write(std::string_view name, std::string_view bytes) const {
    std::filesystem::path file = path_ / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
  }

 private:
  std::filesystem::path path_;
};

}  // namespace quillon::cmdline::testing

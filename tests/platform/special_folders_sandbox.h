// For tests: a temporary folder that every special folder points into while the sandbox
// lives, so nothing a test writes reaches the real home, settings or registry.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/special_folders.h"

namespace quillon {

class SpecialFoldersSandbox {
 public:
  SpecialFoldersSandbox() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillon-sandbox-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    for (TSpecialFolder folder : kAll) {
      std::string name(SpecialFolderVariable(folder));
      const char* old = ::getenv(name.c_str());
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      ::setenv(name.c_str(), (root_ + "/" + name).c_str(), 1);
    }
  }

  ~SpecialFoldersSandbox() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  SpecialFoldersSandbox(const SpecialFoldersSandbox&) = delete;
  SpecialFoldersSandbox& operator=(const SpecialFoldersSandbox&) = delete;

  const std::string& Root() const { return root_; }
  static std::string Path(TSpecialFolder folder) { return SpecialFolderPath(folder); }

  static constexpr TSpecialFolder kAll[] = {
      TSpecialFolder::UserSettings, TSpecialFolder::MachineSettings, TSpecialFolder::UserData,
      TSpecialFolder::MachineData,  TSpecialFolder::Documents,       TSpecialFolder::CommonDocuments,
      TSpecialFolder::CommonFiles,  TSpecialFolder::Temporary,       TSpecialFolder::Runtime,
      TSpecialFolder::UserRegistry, TSpecialFolder::MachineRegistry,
  };

 private:
  std::string root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace quillon

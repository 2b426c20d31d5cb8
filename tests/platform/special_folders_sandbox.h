// For tests: a temporary folder that every special folder points into while the sandbox
// lives, so nothing a test writes reaches the real home, settings or registry.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "core/utils/temp_folder.h"
#include "platform/special_folders.h"

namespace quillon {

// Works through the process environment: each listed folder's variable is saved and then set to a
// path named after that variable under one temporary root. The subfolders are not created here. As
// the environment is shared by the whole process, sandboxes that overlap must end in the reverse
// order of their start.
class SpecialFoldersSandbox {
 public:
  SpecialFoldersSandbox() {
    for (TSpecialFolder folder : kAll) {
      std::string name(SpecialFolderVariable(folder));
      const char* old = ::getenv(name.c_str());
      // The old value is copied before setenv runs, since the pointer from getenv may not outlive
      // that call. nullopt marks a variable that was not set, as opposed to one set to empty.
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      ::setenv(name.c_str(), (root_ / name).c_str(), 1);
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
  }

  SpecialFoldersSandbox(const SpecialFoldersSandbox&) = delete;
  SpecialFoldersSandbox& operator=(const SpecialFoldersSandbox&) = delete;

  const std::string& Root() const { return root_.Path(); }
  static std::string Path(TSpecialFolder folder) { return SpecialFolderPath(folder); }

  // Only the folders listed here are redirected. SpecialFoldersTest also walks this list to clear
  // the overrides.
  static constexpr TSpecialFolder kAll[] = {
      TSpecialFolder::UserSettings, TSpecialFolder::MachineSettings, TSpecialFolder::UserData,
      TSpecialFolder::MachineData,  TSpecialFolder::Documents,       TSpecialFolder::CommonDocuments,
      TSpecialFolder::CommonFiles,  TSpecialFolder::Temporary,       TSpecialFolder::Runtime,
      TSpecialFolder::UserRegistry, TSpecialFolder::MachineRegistry, TSpecialFolder::MachineLocks,
      TSpecialFolder::ManagedRuntimeLibrary,
  };

 private:
  // Removed only after the destructor's body has run, so the variables are restored before the
  // folder goes.
  quillon::testing::TempFolder root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace quillon

// For option tests: settings files in a sandbox, a fresh options service in the container and
// no options list, settings images or package definitions left over from other tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/ioc/core_ioc.h"
#include "core/options/options_list.h"
#include "core/options/options_object.h"
#include "core/options/options_service.h"
#include "core/options/options_store.h"
#include "core/options/settings_image.h"
#include "core/options/user_options_def.h"
#include "core/utils/product_files.h"
#include "core/utils/temp_folder.h"
#include "platform/special_folders_sandbox.h"

namespace quillon::testing {

class OptionsFixture : public ::testing::Test {
 protected:
  OptionsFixture() {
    Restore();
    RegisterOptionsService();
  }
  ~OptionsFixture() override { Restore(); }

  static void Restore() {
    ResetRegisteredOptionsList();
    TCoreIoC::ReleaseSingletons();
    ShutDownOptionsStore();
    TSettingsImage::LockTimeouts() = TSettingsLockTimeouts{};
    TKWOptionsList::SetMachineFileWritableCheck({});
    SetCustomActionOptionDefs(nullptr);
    TKWOptionsObject::SetDefaultCryptoAlgorithm(TCryptoAlgorithm::Blowfish);
  }

  // The settings files' bytes, and a file written before the process's first load.
  static std::string UserFile() { return TempFolder::Read(GetProductUserIniFileName()); }
  static std::string MachineFile() { return TempFolder::Read(GetProductIniFileName()); }
  static void WriteUserFile(std::string_view text) { WriteFile(GetProductUserIniFileName(), text); }
  static void WriteMachineFile(std::string_view text) { WriteFile(GetProductIniFileName(), text); }

  // Forgets the list and the images, as a new process would start.
  static void NewProcess() {
    ResetRegisteredOptionsList();
    ShutDownOptionsStore();
  }

  static constexpr std::string_view kBom = "\xEF\xBB\xBF";

 private:
  static void WriteFile(const std::string& path, std::string_view text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
  }

  SpecialFoldersSandbox sandbox_;
};

}  // namespace quillon::testing

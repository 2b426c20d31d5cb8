// Loads arbitrary bytes as a project file through an application instance, as the runner
// does: the reader, the upgrade and everything LoadProject does after it. Every failure must
// be a load exception; a crash, a hang or any other exception is a fault.
// Each project_load_*_fuzz program includes this once.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/logging/log_options.h"
#include "core/contracts/application_instance_interface.h"
#include "core/serialization/serialization_registry.h"
#include "core/stepping/application.h"
#include "core/stepping/engine_startup.h"

namespace fuzzing {

// A folder of this process's own, in memory where the system offers one: every input is
// written to a file before it is loaded.
inline const std::filesystem::path& LoadFolder() {
  static const std::filesystem::path folder = [] {
    std::error_code error;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    std::filesystem::path made = base / ("quillon-load-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(made);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(LoadFolder(), ignored);
    });
    return made;
  }();
  return folder;
}

inline void StartEngineOnce() {
  static const bool started = [] {
    quillon::InitCore();
    quillon::RegisterLogOptions();
    // As the runner: a class nothing registered fails the load.
    quillon::SetClassNotFoundProc([](const std::string&, bool& raiseException) { raiseException = true; });
    return true;
  }();
  (void)started;
}

inline int LoadProjectFromBytes(const uint8_t* data, std::size_t size, const std::string& extension) {
  const std::filesystem::path file = LoadFolder() / ("p" + extension);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  auto instance = quillon::NewApplicationInstance(false);
  instance->SetDisableSaveLogtoArchive(true);
  try {
    instance->LoadProject(file.string(), quillon::TProjectLogMode::DontLoad, nullptr, false, nullptr);
  } catch (const quillon::EKWProjectLoadException&) {
    instance->CloseProject();
    return 0;
  } catch (...) {
    __builtin_trap();  // a failure that is not reported as a failed load
  }
  if (!instance->GetProject()) __builtin_trap();  // loaded, yet no project
  instance->CloseProject();
  return 0;
}

}  // namespace fuzzing

// The engine starts before the first input, so its start-up counts against no input's time.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartEngineOnce();
  return 0;
}

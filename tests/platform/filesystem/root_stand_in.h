// A folder every remover refuses as it refuses "/", for the length of one test, so that tests of
// the refusal never go near the real root. It holds a file and a subfolder to see kept.
#pragma once

#include <filesystem>
#include <string>

#include "core/utils/temp_folder.h"
#include "platform/environment.h"
#include "platform/filesystem/named_entry.h"

namespace quillon::testing {

class RootStandIn {
 public:
  RootStandIn() {
    std::filesystem::create_directories(folder_ / "sub");
    folder_.Write("kept.txt", "k");
    std::string error;
    TProcessEnvironment::TrySet(kRootStandInVariable, folder_.Path(), error);
  }
  ~RootStandIn() {
    std::string error;
    TProcessEnvironment::TryUnset(kRootStandInVariable, error);
  }
  RootStandIn(const RootStandIn&) = delete;
  RootStandIn& operator=(const RootStandIn&) = delete;

  const std::string& Path() const { return folder_.Path(); }
  // Whether the stand-in still holds all it held.
  bool Intact() const {
    return std::filesystem::is_regular_file(folder_ / "kept.txt") && std::filesystem::is_directory(folder_ / "sub");
  }

 private:
  TempFolder folder_;
};

}  // namespace quillon::testing

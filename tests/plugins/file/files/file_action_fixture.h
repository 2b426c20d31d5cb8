// A project with a variable "OUT" and a project-object service, a temporary folder, the
// file-system layer's double and a fake clock, for the file and directory action tests. The
// time zone is pinned, so dates and times on disk read the same on every machine.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/actions/objects/property_set_action_fixture.h"
#include "core/base/fake_wait_clock.h"
#include "core/expr/time_zone_pin.h"
#include "core/utils/temp_folder.h"
#include "platform/filesystem/faulty_file_system.h"

namespace quillon::testing {

class FileActionTest : public PropertySetActionsTest {
 protected:
  template <class A>
  std::shared_ptr<A> MakeAction() {
    auto action = std::make_shared<A>();
    action->SetRootObject(project_);
    action->SetFileSystem(&files_, &clock_);
    return action;
  }
  // The log, one "Tag: text" line each, for failure output and whole-log comparisons.
  std::vector<std::string> Lines() const { return context_->Messages(); }
  std::string Log() const {
    std::string text;
    for (const std::string& line : Lines()) text += line + "\n";
    return text;
  }
  bool Logged(const std::string& line) const {
    const auto lines = Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  bool Exists(const std::string& name) const {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(folder_ / name, error));
  }
  bool ReadOnly(const std::string& name) const {
    return (std::filesystem::status(folder_ / name).permissions() & std::filesystem::perms::owner_write) ==
           std::filesystem::perms::none;
  }
  void MakeReadOnly(const std::string& name) const {
    std::filesystem::permissions(folder_ / name, std::filesystem::perms::owner_write |
                                                     std::filesystem::perms::group_write |
                                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
  }
  // A file below the folder, its folders made first.
  std::string Put(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(folder_ / name).parent_path());
    return folder_.Write(name, bytes);
  }
  void MakeFolder(const std::string& name) const { std::filesystem::create_directories(folder_ / name); }

  testing_support::TimeZone zone_{"UTC"};
  TempFolder folder_;
  TFaultyFileSystem files_;
  TFakeWaitClock clock_;
};

}  // namespace quillon::testing

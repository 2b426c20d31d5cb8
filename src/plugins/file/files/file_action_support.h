// What the file and directory actions share: the file-system layer and wait clock they work
// through (replaceable by tests), path texts in either spelling, and a message group closed on
// every way out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/types/action_types.h"

namespace quillon {

class IFileSystem;
class IWaitClock;
class TKWAction;

// The machine's file system and clock unless a test puts others in their place; they must
// outlive the action.
class TFileSystemUser {
 public:
  void SetFileSystem(IFileSystem* fileSystem, IWaitClock* clock = nullptr) {
    fileSystem_ = fileSystem;
    clock_ = clock;
  }
  void SetFileSystem(IFileSystem& fileSystem) { fileSystem_ = &fileSystem; }

 protected:
  IFileSystem& Files() const;
  IWaitClock& Clock() const;

 private:
  IFileSystem* fileSystem_ = nullptr;
  IWaitClock* clock_ = nullptr;
};

namespace file_paths {

// Projects written on Windows name paths with "\": the actions work with "/".
std::string Native(std::string_view path);
// folder + "/" + name, without doubling a trailing "/".
std::string Join(std::string_view folder, std::string_view name);
// The path without its trailing delimiters ("/" stays "/").
std::string WithoutTrailingDelimiter(std::string_view path);
// The folder part of a path, with its trailing "/"; empty when it names none.
std::string FolderOf(std::string_view path);
bool HasWildcards(std::string_view text);

}  // namespace file_paths

// Makes folder with every missing parent; 0 when it is there afterwards, else an errno value.
// The folders it made are added to made, parents first, when one is given.
int ForceFolders(IFileSystem& files, const std::string& folder, std::vector<std::string>* made = nullptr);
// Whether path names a folder (a link to one included) or a file.
bool FolderExists(IFileSystem& files, const std::string& path);
bool FileExists(IFileSystem& files, const std::string& path);

// Closes the action's open message group with the tag given, unless it was closed before.
class TMessageGroupScope {
 public:
  TMessageGroupScope(TKWAction& action, bool open, const std::string& name);
  ~TMessageGroupScope();
  TMessageGroupScope(const TMessageGroupScope&) = delete;
  TMessageGroupScope& operator=(const TMessageGroupScope&) = delete;
  // Closes the group now, when one is open.
  void Close();

 private:
  TKWAction& action_;
  bool open_;
};

}  // namespace quillon

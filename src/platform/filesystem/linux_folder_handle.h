// A folder of the Linux body held open by its descriptor; names are taken within it and links
// are never followed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/filesystem/file_system.h"

namespace quillon {

class TModeBatch;
class TModeReader;
struct TEntryMode;

class TLinuxFolderHandle : public IFolderHandle {
 public:
  // Takes fd; path names the folder for the flag attribute. The folders opened within it share
  // reader, which looks at their entries ahead.
  TLinuxFolderHandle(int fd, std::string path, std::shared_ptr<TModeReader> reader)
      : fd_(fd), path_(std::move(path)), reader_(std::move(reader)) {}
  ~TLinuxFolderHandle() override;
  TLinuxFolderHandle(const TLinuxFolderHandle&) = delete;
  TLinuxFolderHandle& operator=(const TLinuxFolderHandle&) = delete;

  int List(std::vector<TFileEntry>& entries, TListDetail detail) override;
  int OpenFolder(const std::string& name, std::unique_ptr<IFolderHandle>& folder) override;
  int DeleteFile(const std::string& name) override;
  int RemoveFolder(const std::string& name) override;
  int ClearReadOnly(const std::string& name) override;
  void LookAhead(std::vector<std::string> names) override;

 private:
  // name's mode as the look ahead found it when name is its next entry, else nullptr.
  TEntryMode* LookedAt(const std::string& name);
  void EndLookAhead();

  int fd_;
  std::string path_;  // with a trailing "/"
  std::shared_ptr<TModeReader> reader_;
  std::shared_ptr<TModeBatch> batch_;
};

}  // namespace quillon

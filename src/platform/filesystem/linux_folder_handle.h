// A folder of the Linux body held open by its descriptor; names are taken within it and links
// are never followed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/filesystem/file_system.h"

namespace quillon {

class TLinuxFolderHandle : public IFolderHandle {
 public:
  // Takes fd; path names the folder for the flag attribute.
  TLinuxFolderHandle(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~TLinuxFolderHandle() override;
  TLinuxFolderHandle(const TLinuxFolderHandle&) = delete;
  TLinuxFolderHandle& operator=(const TLinuxFolderHandle&) = delete;

  int List(std::vector<TFileEntry>& entries, TListDetail detail) override;
  int OpenFolder(const std::string& name, std::unique_ptr<IFolderHandle>& folder) override;
  int DeleteFile(const std::string& name) override;
  int RemoveFolder(const std::string& name) override;
  int ClearReadOnly(const std::string& name) override;

 private:
  int fd_;
  std::string path_;  // with a trailing "/"
};

}  // namespace quillon

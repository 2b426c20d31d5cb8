// The file-system layer's Linux body. A test double derives from it to fail chosen calls, and
// to fail a copy part-way through, where the machine itself would not.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>

#include "platform/filesystem/file_system.h"

namespace quillon {

class TPathAt;

// Moves the bytes of one copy: copy_file_range while the file systems allow it, else read and
// write through one buffer of at most a chunk.
class TChunkCopier {
 public:
  static constexpr size_t kChunk = 1 << 20;

  TChunkCopier(int source, int target) : source_(source), target_(target) {}
  // Bytes moved (0 at the source's end), or -1 with errno set.
  ssize_t Next(size_t most);

 private:
  ssize_t ReadWrite(size_t most);

  int source_;
  int target_;
  bool buffered_ = false;
  std::unique_ptr<char[]> buffer_;
};

class TLinuxFileSystem : public IFileSystem {
 public:
  int ListFolder(const std::string& folder, std::vector<TFileEntry>& entries, TListDetail detail,
                 const TNameFilter& keep) override;
  int GetEntry(const std::string& path, TFileEntry& entry) override;
  int GetKind(const std::string& path, TFileEntry& entry) override;
  int GetIdentity(const std::string& path, TFileIdentity& identity) override;
  int OpenFolder(const std::string& folder, std::unique_ptr<IFolderHandle>& handle) override;
  int GetAttributes(const std::string& path, uint32_t& attributes) override;
  int SetAttributes(const std::string& path, uint32_t attributes) override;
  int DeleteFile(const std::string& path) override;
  int MakeFolder(const std::string& folder) override;
  int RemoveFolder(const std::string& folder) override;
  int OpenForRead(const std::string& path, int& fd) override;
  int OpenForWrite(const std::string& path, TWriteOpen how, int& fd) override;
  int SetWriteTime(const std::string& path, int64_t writeTimeNs) override;
  int CopyFile(const std::string& source, const std::string& target, const TCopyOptions& options) override;
  int MoveFile(const std::string& source, const std::string& target, const TMoveOptions& options) override;
  bool CopiesConcurrently() const override { return true; }

 protected:
  // One chunk of a copy; the seam where a double runs out of space.
  virtual ssize_t TransferChunk(TChunkCopier& copier, size_t most) { return copier.Next(most); }

 private:
  int SetAttributesAt(const TPathAt& at, const std::string& flagsPath, const struct stat& info, uint32_t attributes);
  int Copy(const std::string& source, const std::string& target, const TCopyOptions& options, bool sync);
  // Over a target that exists: written without a name, then renamed into place.
  int Replace(int in, const struct stat& from, const std::string& target, const TCopyOptions& options, bool sync);
  // Where the file system makes no unnamed files: under a hidden temporary name beside the
  // target, renamed into place (or linked, with noReplace, so that nothing there is replaced).
  int WriteUnderTemporaryName(int in, const struct stat& from, const TPathAt& target, const TCopyOptions& options,
                              bool sync, bool noReplace);
  // The bytes, then the source's mode and times, on the open target.
  int Transfer(int in, int out, const struct stat& from, const TCopyOptions& options, bool sync);
  // The bytes from at up to end (or the source's end) at the descriptors' positions.
  int TransferRange(TChunkCopier& copier, int64_t at, int64_t end, int64_t total, const TCopyOptions& options);
  // Only the parts of a file with holes that hold data, each at its own offset.
  int TransferData(TChunkCopier& copier, int in, int out, int64_t total, const TCopyOptions& options);
  // The progress through a hole from at to end, in steps of a chunk.
  int PassHole(int64_t at, int64_t end, int64_t total, const TCopyOptions& options);
};

}  // namespace quillon

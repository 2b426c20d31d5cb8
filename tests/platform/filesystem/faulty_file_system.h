// The machine's file system with the failures a test asks for: a call that fails on a named
// entry, and a copy that runs out of room part-way.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/filesystem/linux_file_system.h"

namespace quillon::testing {

// Each faultable call asks Fault first and goes on to TLinuxFileSystem only when that returns 0,
// so an injected error leaves the disk untouched. Folder handles are wrapped as well, because
// deletions made through a handle would otherwise bypass the faults. The fault list and the byte
// count have no lock of their own.
class TFaultyFileSystem : public TLinuxFileSystem {
 public:
  // List stands for listing a folder by path and also for opening one, by path or through a
  // handle.
  enum class TCall { Delete, RemoveFolder, List, SetAttributes, OpenForRead, OpenForWrite, Copy, Move, SetWriteTime };

  // Fails call on an entry whose last part is name (empty: every entry) with error, times
  // times (-1: every time).
  void Fail(TCall call, std::string name, int error, int times = -1) {
    faults_.push_back({call, std::move(name), error, times});
  }
  // Every copy's writing fails with error once more than bytes were written.
  void FailCopyAfter(int64_t bytes, int error = ENOSPC) {
    copyLimit_ = bytes;
    copyError_ = error;
  }

  int ListFolder(const std::string& folder, std::vector<TFileEntry>& entries, TListDetail detail,
                 const TNameFilter& keep) override {
    if (const int error = Fault(TCall::List, folder)) return error;
    return TLinuxFileSystem::ListFolder(folder, entries, detail, keep);
  }
  // The real handle is opened first and handed over only when wrapped; on any failure the caller's
  // handle stays as it was.
  int OpenFolder(const std::string& folder, std::unique_ptr<IFolderHandle>& handle) override {
    if (const int error = Fault(TCall::List, folder)) return error;
    std::unique_ptr<IFolderHandle> real;
    if (const int error = TLinuxFileSystem::OpenFolder(folder, real)) return error;
    handle = std::make_unique<THandle>(*this, std::move(real), folder);
    return 0;
  }
  int SetAttributes(const std::string& path, uint32_t attributes) override {
    if (const int error = Fault(TCall::SetAttributes, path)) return error;
    return TLinuxFileSystem::SetAttributes(path, attributes);
  }
  int DeleteFile(const std::string& path) override {
    if (const int error = Fault(TCall::Delete, path)) return error;
    return TLinuxFileSystem::DeleteFile(path);
  }
  int RemoveFolder(const std::string& folder) override {
    if (const int error = Fault(TCall::RemoveFolder, folder)) return error;
    return TLinuxFileSystem::RemoveFolder(folder);
  }
  int OpenForRead(const std::string& path, int& fd) override {
    // Set before the fault is looked up, so that an injected failure never leaves an old
    // descriptor number with the caller.
    fd = -1;
    if (const int error = Fault(TCall::OpenForRead, path)) return error;
    return TLinuxFileSystem::OpenForRead(path, fd);
  }
  int OpenForWrite(const std::string& path, TWriteOpen how, int& fd) override {
    if (const int error = Fault(TCall::OpenForWrite, path)) return error;
    return TLinuxFileSystem::OpenForWrite(path, how, fd);
  }
  int SetWriteTime(const std::string& path, int64_t writeTimeNs) override {
    if (const int error = Fault(TCall::SetWriteTime, path)) return error;
    return TLinuxFileSystem::SetWriteTime(path, writeTimeNs);
  }
  int CopyFile(const std::string& source, const std::string& target, const TCopyOptions& options) override {
    // Copies and moves are matched by the last part of the target, not of the source.
    if (const int error = Fault(TCall::Copy, target)) return error;
    // The limit applies to each copy separately. Without a limit the counter is left alone, so
    // that copies running at the same time do not write to it.
    if (copyLimit_ >= 0) written_ = 0;
    return TLinuxFileSystem::CopyFile(source, target, options);
  }
  // Without faults each call passes straight through; faults, and a copy's bytes, are counted
  // as the calls come on one thread.
  bool CopiesConcurrently() const override { return faults_.empty() && copyLimit_ < 0; }
  int MoveFile(const std::string& source, const std::string& target, const TMoveOptions& options) override {
    if (const int error = Fault(TCall::Move, target)) return error;
    written_ = 0;
    return TLinuxFileSystem::MoveFile(source, target, options);
  }

 protected:
  // Shortens the chunk that would cross the limit, so that exactly the allowed bytes are written
  // before the error. With a limit of 10 and chunks of 8, the first call moves 8, the second is
  // cut to 2, and the third has nothing left and fails with copyError_. A limit of 0 fails on the
  // first chunk.
  ssize_t TransferChunk(TChunkCopier& copier, size_t most) override {
    if (copyLimit_ >= 0 && written_ + static_cast<int64_t>(most) > copyLimit_) {
      most = static_cast<size_t>(copyLimit_ - written_);
      if (most == 0) {
        errno = copyError_;
        return -1;
      }
    }
    const ssize_t moved = TLinuxFileSystem::TransferChunk(copier, most);
    // Counts what was really moved, which may be less than was asked for.
    if (moved > 0 && copyLimit_ >= 0) written_ += moved;
    return moved;
  }

 private:
  struct TFault {
    TCall call;
    std::string name;
    int error;
    int times;
  };

  // Passes each call on to the real folder unless a fault names its entry.
  class THandle : public IFolderHandle {
   public:
    // The handle keeps a reference to the file system for its faults, so the file system must
    // outlive it.
    THandle(TFaultyFileSystem& owner, std::unique_ptr<IFolderHandle> real, std::string path)
        : owner_(owner), real_(std::move(real)), path_(std::move(path)) {}
    // Takes no fault of its own: a List fault already strikes when the folder is opened.
    int List(std::vector<TFileEntry>& entries, TListDetail detail) override {
      return real_->List(entries, detail);
    }
    int OpenFolder(const std::string& name, std::unique_ptr<IFolderHandle>& folder) override {
      if (const int error = owner_.Fault(TCall::List, name)) return error;
      std::unique_ptr<IFolderHandle> real;
      if (const int error = real_->OpenFolder(name, real)) return error;
      folder = std::make_unique<THandle>(owner_, std::move(real), path_ + "/" + name);
      return 0;
    }
    int DeleteFile(const std::string& name) override {
      if (const int error = owner_.Fault(TCall::Delete, name)) return error;
      return real_->DeleteFile(name);
    }
    int RemoveFolder(const std::string& name) override {
      if (const int error = owner_.Fault(TCall::RemoveFolder, name)) return error;
      return real_->RemoveFolder(name);
    }
    void LookAhead(std::vector<std::string> names) override { real_->LookAhead(std::move(names)); }
    int ClearReadOnly(const std::string& name) override { return real_->ClearReadOnly(name); }

   private:
    TFaultyFileSystem& owner_;
    std::unique_ptr<IFolderHandle> real_;
    std::string path_;
  };

  // Compares only the part after the last '/', so a full path and a bare name given to a handle
  // match the same fault. The first match in the order added wins.
  int Fault(TCall call, const std::string& path) {
    const size_t cut = path.find_last_of('/');
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    for (TFault& fault : faults_) {
      // A fault whose times has reached 0 is passed over, so a later one for the same entry can
      // take its turn.
      if (fault.call != call || fault.times == 0 || (!fault.name.empty() && fault.name != name)) continue;
      // With times at 2, two calls fail and the third goes through; -1 is never counted down and
      // so never runs out.
      if (fault.times > 0) --fault.times;
      return fault.error;
    }
    return 0;
  }

  std::vector<TFault> faults_;
  int64_t copyLimit_ = -1;
  int copyError_ = ENOSPC;
  int64_t written_ = 0;
};

}  // namespace quillon::testing

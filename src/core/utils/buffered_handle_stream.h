// A paged stream over an operating-system file descriptor: reads and writes go through one
// page of the file at a time, and Commit puts the changes on the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/stream.h"

namespace quillon {

// Pages are aligned to their size: a position's page starts at the position less its remainder
// by the page size. The stream cannot seek past its end; SetSize moves the end. Every failed seek, read
// of no bytes, short write, flush or size change raises EOSError with the system's error.
// The descriptor stays the caller's.
class TpsBufferedHandleStream : public TStream {
 public:
  // pageSize is rounded up to a multiple of 1024 bytes, at most 32768 and at least 1024.
  TpsBufferedHandleStream(int handle, std::size_t pageSize);
  // Commits; a failure then is lost, as a destructor never throws.
  ~TpsBufferedHandleStream() override;

  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() const override { return size_; }
  void SetSize(int64_t size) override;

  // Writes the page when it holds changes and flushes the file to disk.
  void Commit();

  std::size_t PageSize() const { return page_.size(); }
  int Handle() const { return handle_; }
  // Set: every page written is flushed to disk at once.
  void SetMustFlush(bool mustFlush) { mustFlush_ = mustFlush; }

 protected:
  int64_t GetPosition() const override { return pageStart_ + static_cast<int64_t>(posInPage_); }
  // For the file form, which opens its descriptor before the page exists.
  TpsBufferedHandleStream(std::size_t pageSize, std::string context);
  // Takes the descriptor and the stream size from it.
  void Attach(int handle);
  [[noreturn]] void Fail(int error) const;
  const std::string& Context() const { return context_; }

 private:
  void ReadPage();
  void WritePage();
  // Moves to the page that holds position, writing the current one first when it is dirty.
  void MoveTo(int64_t position);
  // Past the end of a full page: write it when dirty, go to the next one, unloaded.
  void NextPage();

  int handle_ = -1;
  std::string context_;  // names the file in errors, when known
  std::vector<char> page_;
  int64_t pageStart_ = 0;      // the file offset of the page
  std::size_t posInPage_ = 0;  // the position inside it
  std::size_t byteCount_ = 0;  // valid bytes in the page; 0: not loaded
  int64_t size_ = 0;
  bool dirty_ = false;
  bool mustFlush_ = false;
};

// The paged stream over a file it opens by name and closes at the end. fmCreate creates or
// empties the file; every other mode opens an existing one (fmOpenWrite for reading and
// writing, as a partly written page must be read first). A failure raises EOSError naming the
// file.
class TpsBufferedFileStream : public TpsBufferedHandleStream {
 public:
  TpsBufferedFileStream(const std::string& fileName, TFileMode mode, std::size_t bufferSize);
  ~TpsBufferedFileStream() override;

  // The absolute name of the file.
  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
};

}  // namespace quillon

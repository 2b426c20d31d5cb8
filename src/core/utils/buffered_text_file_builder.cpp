/*
 * Writes encoded text into a temporary file through a buffered stream and puts it in place of the
 * named file when Close commits it. Until then the named file is left alone, and destroying the
 * builder early abandons the new text. The open stream doubles as the state: once Close has
 * released it, writing and positioning throw, while the name and the last recorded size remain
 * available.
 */
#include "core/utils/buffered_text_file_builder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/base/errno_text.h"
#include "core/base/exception.h"
#include "core/base/unicode.h"
#include "core/utils/buffered_file_stream.h"
#include "core/utils/encodings.h"
#include "platform/atomic_file.h"

namespace quillon {

namespace {

[[noreturn]] void Closed() { throw EStreamError("File is Closed!"); }

class TBufferedTextFileBuilder : public IBufferedTextFileBuilder {
 public:
  TBufferedTextFileBuilder(const std::string& fileName, TFileMode mode, std::size_t bufferSize, bool deleteOnClose,
                           const TEncoding& encoding, bool writePreamble)
      : encoding_(encoding), fileName_(fileName), deleteOnClose_(deleteOnClose) {
    // The mode decides only whether the named file must already exist; in every case the writing
    // goes to the temporary file.
    if (mode != fmCreate) {
      struct stat info;
      if (::stat(fileName.c_str(), &info) != 0) {
        ThrowFileError<EStreamError>("Cannot open file", fileName, errno);
      }
    }
    replacement_ = std::make_unique<TAtomicFile>(fileName, TLinkAtPath::Follow);
    fileStream_ = std::make_unique<TBufferedFileStream>(replacement_->TemporaryName(), fmOpenReadWrite, bufferSize);
    // Without a preamble the view stays empty, so the write below adds nothing and IsEmpty
    // compares with 0.
    if (writePreamble) preamble_ = encoding_.Preamble();
    fileStream_->WriteBuffer(preamble_.data(), preamble_.size());
  }

  // A builder let go before Close was not finished: its temporary file goes, the old file stays.
  ~TBufferedTextFileBuilder() override {
    // The stream is closed before replacement_ is destroyed. The named file is deleted only after
    // a commit, so an abandoned builder never removes the old one.
    fileStream_.reset();
    if (deleteOnClose_ && replacement_->Committed()) ::unlink(fileName_.c_str());
  }

  void Write(std::string_view text) override {
    // Called just for its check, so a closed builder throws before any encoding is done.
    Stream();
    scratch_.clear();
    encoding_.Encode(text, scratch_);
    fileStream_->WriteBuffer(scratch_.data(), scratch_.size());
  }

  void WriteLine(std::string_view text) override {
    Stream();
    scratch_.clear();
    encoding_.Encode(text, scratch_);
    // The line break passes through the encoding as well, so it comes out right where a character
    // takes more than one byte. Text and break then go out in one write.
    encoding_.Encode("\n", scratch_);
    fileStream_->WriteBuffer(scratch_.data(), scratch_.size());
  }

  void WriteChar(char32_t character) override {
    // Encode takes UTF-8, so the character makes a detour through it.
    std::string utf8;
    AppendUtf8(utf8, character);
    Write(utf8);
  }

  // Compares positions: after a 3-byte preamble this holds while the position is 3.
  bool IsEmpty() override { return Stream().Position() == static_cast<int64_t>(preamble_.size()); }
  std::string GetFileName() override { return fileName_; }
  // Once closed, answers with the size that Flush recorded last.
  int64_t GetFileSize() override { return fileStream_ ? fileStream_->Size() : fileSize_; }
  int64_t GetPosition() override { return Stream().Position(); }
  void SetPosition(int64_t position) override { Stream().SetPosition(position); }

  void Flush() override {
    if (!fileStream_) return;
    fileStream_->FlushBuffer();
    fileSize_ = fileStream_->Size();
  }

  // The order matters: Flush records the size while the stream still exists, and the stream is
  // released before the commit so that the temporary file is complete. A second call does nothing.
  void Close() override {
    if (!fileStream_) return;
    Flush();
    fileStream_.reset();
    replacement_->Commit();
  }

 private:
  TBufferedFileStream& Stream() {
    if (!fileStream_) Closed();
    return *fileStream_;
  }

  // Held by reference, so the encoding must outlive the builder.
  const TEncoding& encoding_;
  std::string_view preamble_;
  std::string fileName_;
  bool deleteOnClose_;
  int64_t fileSize_ = 0;
  // Declared before the stream so that, if the constructor throws, the stream is destroyed first
  // and the temporary file after it.
  std::unique_ptr<TAtomicFile> replacement_;
  std::unique_ptr<TBufferedFileStream> fileStream_;  // empty after Close
  std::string scratch_;                              // encoded bytes of one write
};

}  // namespace

// A null encoding selects the ANSI one.
std::shared_ptr<IBufferedTextFileBuilder> CreateBufferedTextFileBuilder(const std::string& fileName, TFileMode mode,
                                                                         std::size_t bufferSize, bool deleteOnClose,
                                                                         const TEncoding* encoding, bool writePreamble) {
  return std::make_shared<TBufferedTextFileBuilder>(fileName, mode, bufferSize, deleteOnClose,
                                                    encoding != nullptr ? *encoding : TEncoding::Ansi(), writePreamble);
}

}  // namespace quillon

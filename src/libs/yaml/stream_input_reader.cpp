/*
 * Feeds the base reader's text buffer from a byte stream, turning UTF-16 into UTF-8 on the way.
 * Fill drops consumed text, reads raw bytes into undecoded_, settles the encoding once at the
 * start, then moves the decodable part to buffer_. Bytes left in undecoded_ wait for the next
 * block, so a character split between two reads is decoded whole.
 */
#include "libs/yaml/stream_input_reader.h"

#include <cerrno>
#include <fstream>
#include <istream>

#include "core/base/errno_text.h"
#include "core/base/exception.h"
#include "libs/yaml/utf8.h"

namespace quillon::yaml {

TStreamInputReader::TStreamInputReader(std::istream* stream)
    : TInputReader(TLineRule::AnyBreak, /*nestedSaveIsError=*/true, /*movesPastEnd=*/false), stream_(stream) {
  if (!stream_) throw EArgumentException("Stream");
  Start();
}

// owned_ is declared before stream_, so it already holds the stream when owned_.get() runs.
TStreamInputReader::TStreamInputReader(std::unique_ptr<std::istream> owned)
    : TInputReader(TLineRule::AnyBreak, true, false), owned_(std::move(owned)), stream_(owned_.get()) {
  Start();
}

bool TStreamInputReader::Fill() {
  DiscardConsumed(kBlockSize);
  const std::size_t before = buffer_.size();
  // One read may add no text, for example when the input is only a byte-order mark, so the loop
  // runs until the buffer grows or the input ends.
  while (buffer_.size() == before) {
    if (streamDone_ && undecoded_.empty()) return false;
    if (!streamDone_) {
      char block[kBlockSize];
      stream_->read(block, sizeof block);
      const auto got = static_cast<std::size_t>(stream_->gcount());
      if (stream_->bad()) throw EStreamError("Stream read error");
      if (got < sizeof block) streamDone_ = true;
      undecoded_.append(block, got);
    }
    if (firstRead_ && (undecoded_.size() >= 3 || streamDone_)) {
      firstRead_ = false;
      std::string_view head(undecoded_);
      if (head.starts_with("\xEF\xBB\xBF")) {
        undecoded_.erase(0, 3);
      } else if (head.starts_with("\xFF\xFE")) {
        encoding_ = TEncoding::UTF16LE;
        undecoded_.erase(0, 2);
      } else if (head.starts_with("\xFE\xFF")) {
        encoding_ = TEncoding::UTF16BE;
        undecoded_.erase(0, 2);
      }
    }
    if (firstRead_) continue;

    TDecodeResult result;
    if (encoding_ == TEncoding::UTF8) {
      result = CheckUtf8(undecoded_, streamDone_);
      buffer_.append(undecoded_, 0, result.Consumed);
    } else {
      result = DecodeUtf16(undecoded_, encoding_ == TEncoding::UTF16BE, streamDone_, buffer_);
    }
    undecoded_.erase(0, result.Consumed);
    // Text before the bad bytes is already in buffer_ and is still delivered; emptying undecoded_
    // and setting streamDone_ makes the next call return false.
    if (result.Invalid) {
      SetFailure(encoding_ == TEncoding::UTF8 ? "Invalid UTF-8 byte sequence" : "Invalid UTF-16 text");
      undecoded_.clear();
      streamDone_ = true;
      return buffer_.size() > before;
    }
  }
  return true;
}

namespace {

std::unique_ptr<std::istream> OpenForReading(const std::string& fileName) {
  // Binary mode keeps line-end translation from altering UTF-16 bytes.
  auto file = std::make_unique<std::ifstream>(fileName, std::ios::binary);
  if (!file->is_open()) {
    ThrowFileError<EStreamError>("Cannot open file", fileName, errno);
  }
  return file;
}

}  // namespace

TFileInputReader::TFileInputReader(const std::string& fileName) : TStreamInputReader(OpenForReading(fileName)) {}

}  // namespace quillon::yaml

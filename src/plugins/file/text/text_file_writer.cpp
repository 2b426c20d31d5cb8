#include "plugins/file/text/text_file_writer.h"

#include <utility>

#include "core/utils/encodings.h"
#include "platform/atomic_file.h"
#include "plugins/file/text/text_file_bytes.h"

namespace quillon {

namespace {

constexpr std::size_t kBuffer = 256 * 1024;  // small pieces are gathered to this size
constexpr std::size_t kConvertBlock = 1024 * 1024;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

TTextFileWriter::TTextFileWriter(TAtomicFile& file, const TEncoding& encoding, bool writeBOM)
    : file_(file),
      encoding_(encoding),
      passThrough_(&encoding == &TEncoding::Utf8()),
      asciiAsItIs_(KeepsAscii(encoding)) {
  if (writeBOM) Emit(encoding.Preamble());
}

void TTextFileWriter::Write(std::string_view utf8) {
  if (utf8.empty()) return;
  if (passThrough_ || (asciiAsItIs_ && IsAsciiText(utf8))) {
    // A piece of ASCII starts a character: what is held back converts now, whole.
    if (!pending_.empty()) Convert(true);
    Emit(utf8);
    offset_ += utf8.size();
    return;
  }
  pending_.append(utf8);
  if (pending_.size() >= kConvertBlock) Convert(false);
}

void TTextFileWriter::Finish() {
  Convert(true);
  Flush();
}

void TTextFileWriter::Emit(std::string_view bytes) {
  if (out_.size() + bytes.size() <= kBuffer) {
    out_.append(bytes);
    return;
  }
  Flush();
  if (bytes.size() < kBuffer) {
    out_.append(bytes);
  } else {
    file_.Write(bytes);
  }
}

void TTextFileWriter::Convert(bool all) {
  if (pending_.empty()) return;
  std::size_t cut = pending_.size();
  if (!all) {
    // Never through a character: its bytes may still be arriving.
    while (cut > 0 && IsContinuationByte(pending_[cut - 1])) --cut;
    if (cut > 0) --cut;
    if (cut == 0) cut = pending_.size();
  }
  Emit(EncodeText(encoding_, std::string_view(pending_).substr(0, cut), offset_));
  offset_ += cut;
  pending_.erase(0, cut);
}

void TTextFileWriter::Flush() {
  if (out_.empty()) return;
  file_.Write(out_);
  out_.clear();
}

TLazyTextRewrite::TLazyTextRewrite(std::string fileName, const TEncoding& encoding, bool writeBOM)
    : fileName_(std::move(fileName)), encoding_(encoding), writeBOM_(writeBOM) {}

TLazyTextRewrite::~TLazyTextRewrite() = default;

void TLazyTextRewrite::Open() {
  try {
    file_ = std::make_unique<TAtomicFile>(fileName_, TLinkAtPath::Follow);
    writer_ = std::make_unique<TTextFileWriter>(*file_, encoding_, writeBOM_);
  } catch (...) {
    failure_ = std::current_exception();
    writer_.reset();
    file_.reset();
  }
}

void TLazyTextRewrite::Write(std::string_view utf8) {
  if (failure_) return;
  if (!file_) Open();
  if (!writer_) return;
  try {
    writer_->Write(utf8);
  } catch (...) {
    failure_ = std::current_exception();
    writer_.reset();
    file_.reset();
  }
}

void TLazyTextRewrite::Commit() {
  if (!failure_ && !file_) Open();
  if (failure_) std::rethrow_exception(failure_);
  writer_->Finish();
  file_->Commit();
}

void RewriteTextFileInPieces(const std::string& fileName, const TEncoding& encoding, bool writeBOM,
                             const std::function<void(TTextFileWriter&)>& write) {
  TAtomicFile file(fileName, TLinkAtPath::Follow);
  TTextFileWriter writer(file, encoding, writeBOM);
  write(writer);
  writer.Finish();
  file.Commit();
}

}  // namespace quillon

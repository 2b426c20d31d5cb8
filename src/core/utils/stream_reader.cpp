/*
 * Pulls bytes from a stream block by block, decodes them into UTF-8 in buffer_ and serves
 * characters, lines or the rest from there. The reading methods share start_, the offset of the
 * first unconsumed byte, and call FillBuffer when they need more text. FillBuffer only appends, so
 * offsets stay valid across it while pointers into the buffer may not. Once the stream is
 * exhausted, noDataInStream_ stops further reads until DiscardBufferedData or Rewind clears it.
 */
#include "core/utils/stream_reader.h"

#include <algorithm>
#include <cstring>

#include "core/base/exception.h"
#include "core/base/stream.h"
#include "core/utils/encodings.h"

namespace quillon {

namespace {

[[noreturn]] void NilParameter(std::string_view name) {
  throw EArgumentException("Parameter " + std::string(name) + " cannot be nil");
}

// The length of the UTF-8 sequence a lead byte begins. The decoder's output is well formed, so
// a lead byte is all it takes.
inline std::size_t SequenceLength(unsigned char lead) {
  // The euro sign is E2 82 AC: its lead byte 0xE2 is below 0xF0 but not below 0xE0, so the length
  // is 3.
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// The code point of the well-formed sequence at text[0..length).
inline char32_t DecodeSequence(const char* text, std::size_t length) {
  // Plain char may be signed; without the step through unsigned char, bytes from 0x80 up would
  // widen to huge values.
  const auto byte = [text](std::size_t i) { return char32_t(static_cast<unsigned char>(text[i])); };
  switch (length) {
    case 1: return byte(0);
    // C3 A9 gives 0x03 << 6 | 0x29, which is 0xE9.
    case 2: return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3: return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    default:
      return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
  }
}

// The first CR or LF in [from, to), or to.
inline const char* FindLineBreak(const char* from, const char* to) {
  for (; from != to; ++from) {
    if (*from == '\n' || *from == '\r') return from;
  }
  return to;
}

}  // namespace

TStreamReader::TStreamReader(TStream* stream, bool detectBOM) {
  Init(stream, &TEncoding::Utf8(), detectBOM, kDefaultBufferSize);
}

TStreamReader::TStreamReader(TStream* stream, const TEncoding* encoding, bool detectBOM, std::size_t bufferSize) {
  Init(stream, encoding, detectBOM, bufferSize);
}

TStreamReader::TStreamReader(const std::string& fileName, bool detectBOM)
    : TStreamReader(fileName, &TEncoding::Utf8(), detectBOM) {}

TStreamReader::TStreamReader(const std::string& fileName, const TEncoding* encoding, bool detectBOM,
                             std::size_t bufferSize) {
  // Checked before the file is opened, so a null encoding is reported without touching the file.
  if (encoding == nullptr) NilParameter("Encoding");
  auto file = std::make_unique<TFileStream>(fileName, fmOpenRead);
  // The unique_ptr keeps the file until Init has succeeded. If Init throws, this object's
  // destructor does not run, so Close could not free the file.
  Init(file.get(), encoding, detectBOM, bufferSize);
  file.release();
  ownsStream_ = true;
}

TStreamReader::~TStreamReader() { Close(); }

void TStreamReader::Init(TStream* stream, const TEncoding* encoding, bool detectBOM, std::size_t bufferSize) {
  if (stream == nullptr) NilParameter("Stream");
  if (encoding == nullptr) NilParameter("Encoding");
  stream_ = stream;
  encoding_ = encoding;
  decoder_ = std::make_unique<TTextDecoder>(*encoding);
  bufferSize_ = std::max(bufferSize, kMinBufferSize);
  detectBOM_ = detectBOM;
  // Only one of the two flags starts out set: either a mark may choose the encoding, or just the
  // given encoding's own mark is skipped.
  skipPreamble_ = !detectBOM;
}

void TStreamReader::Close() {
  // Clearing stream_ and ownsStream_ afterwards makes a second Close harmless, which matters
  // because the destructor calls it too.
  if (ownsStream_) delete stream_;
  stream_ = nullptr;
  ownsStream_ = false;
  buffer_.clear();
  buffer_.shrink_to_fit();
  start_ = 0;
  noDataInStream_ = true;
}

bool TStreamReader::FillBuffer() {
  const std::size_t before = buffer_.size();
  // One read may yield no character, for instance when it holds only a byte-order mark or the
  // first bytes of a character, so reading goes on until the buffer grows or the data ends.
  while (buffer_.size() == before && !noDataInStream_) {
    block_.resize(bufferSize_);
    const std::size_t got = stream_ != nullptr ? stream_->Read(block_.data(), block_.size()) : 0;
    block_.resize(got);
    std::string_view bytes = block_;
    if (got == 0) {
      noDataInStream_ = true;
      // The data ends inside a character: its bytes become U+FFFD rather than vanish.
      decoder_->Decode({}, buffer_, true);
      break;
    }
    if (detectBOM_) {
      std::size_t markLength = 0;
      if (const TEncoding* marked = TEncoding::DetectPreamble(bytes, markLength)) {
        bytes.remove_prefix(markLength);
        // No bytes have been decoded at this point, so replacing the decoder loses no pending
        // ones.
        if (marked != encoding_) {
          encoding_ = marked;
          decoder_ = std::make_unique<TTextDecoder>(*marked);
        }
      }
      // Cleared whether or not a mark was found, so the same bytes later in the data are decoded
      // as text.
      detectBOM_ = false;
    } else if (skipPreamble_) {
      if (bytes.starts_with(encoding_->Preamble())) bytes.remove_prefix(encoding_->Preamble().size());
      skipPreamble_ = false;
    }
    decoder_->Decode(bytes, buffer_);
  }
  // Also true when the final flush added a U+FFFD, so callers still get that character after the
  // stream has ended.
  return buffer_.size() != before;
}

void TStreamReader::TrimBuffer() {
  // Erasing moves the remaining text to the front, so it waits until the buffer exceeds one block
  // instead of happening on each call.
  if (buffer_.size() > bufferSize_ && start_ > 0) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
}

int TStreamReader::Peek() {
  if (Available() == 0 && !FillBuffer()) return -1;
  // The decoder delivers whole characters, so one unconsumed byte means the complete sequence is
  // buffered.
  const std::size_t length = SequenceLength(static_cast<unsigned char>(buffer_[start_]));
  return static_cast<int>(DecodeSequence(buffer_.data() + start_, length));
}

int TStreamReader::Read() {
  const int character = Peek();
  if (character >= 0) start_ += SequenceLength(static_cast<unsigned char>(buffer_[start_]));
  return character;
}

int TStreamReader::Read(char32_t* buffer, int index, int count) {
  // The end is reported as -1 even for a count of 0; with data left, a count of 0 returns 0.
  if (Available() == 0 && !FillBuffer()) return -1;
  int copied = 0;
  while (copied < count && (Available() > 0 || FillBuffer())) {
    const std::size_t length = SequenceLength(static_cast<unsigned char>(buffer_[start_]));
    buffer[index + copied++] = DecodeSequence(buffer_.data() + start_, length);
    start_ += length;
  }
  TrimBuffer();
  return copied;
}

std::string TStreamReader::ReadLine() {
  if (Available() == 0 && !FillBuffer()) return {};
  // Marks how far the search for a break has come, so text already searched is not searched again
  // after a refill.
  std::size_t scanned = start_;
  for (;;) {
    // Fetched anew in each round because FillBuffer may reallocate the buffer.
    const char* data = buffer_.data();
    const char* found = FindLineBreak(data + scanned, data + buffer_.size());
    const auto at = static_cast<std::size_t>(found - data);
    if (at == buffer_.size()) {
      scanned = at;
      if (FillBuffer()) continue;
      std::string line = buffer_.substr(start_);
      start_ = buffer_.size();
      TrimBuffer();
      return line;
    }
    // A CR that ends the buffer may be the first half of a CR LF split between two blocks.
    if (*found == '\r' && at + 1 == buffer_.size() && FillBuffer()) {
      // The search resumes at the CR itself, now with the next byte visible. With blocks "ab\r"
      // and "\ncd" the CR is found at 2 again, the line is "ab" and start_ ends at 4, behind the
      // LF.
      scanned = at;
      continue;
    }
    std::string line = buffer_.substr(start_, at - start_);
    start_ = at + 1;
    if (*found == '\r' && start_ < buffer_.size() && buffer_[start_] == '\n') ++start_;
    TrimBuffer();
    return line;
  }
}

std::string TStreamReader::ReadToEnd() {
  while (FillBuffer()) {
  }
  // Consumed text may still precede start_, so only the part from there on is returned.
  std::string rest = buffer_.substr(start_);
  buffer_.clear();
  start_ = 0;
  return rest;
}

bool TStreamReader::EndOfStream() {
  if (Available() == 0) FillBuffer();
  // Both conditions are needed, as the last characters can still be buffered after the stream has
  // run dry.
  return Available() == 0 && noDataInStream_;
}

void TStreamReader::DiscardBufferedData() {
  buffer_.clear();
  start_ = 0;
  noDataInStream_ = false;
  // Drops the bytes of a half-read character, which would otherwise be joined to bytes from the
  // new position.
  decoder_->Reset();
}

// An encoding chosen by an earlier mark stays in use; its mark is then skipped rather than
// detected again.
void TStreamReader::Rewind() {
  DiscardBufferedData();
  // Detection still pending looks at the start again by itself.
  if (!detectBOM_) skipPreamble_ = true;
  if (stream_ != nullptr) stream_->SetPosition(0);
}

}  // namespace quillon

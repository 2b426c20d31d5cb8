#include "libs/yaml/output_writer.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#include "core/base/exception.h"
#include "core/base/unicode.h"

namespace quillon::yaml {

std::string TYAMLStringWriter::TakeString() {
  std::string text = std::move(text_);
  text_.clear();
  return text;
}

TYAMLStreamWriter::TYAMLStreamWriter(std::ostream& stream, std::size_t bufferSize, TYAMLTextEncoding encoding,
                                     bool writeBOM)
    : stream_(&stream), encoding_(encoding), buffer_(std::max(bufferSize, kMinBufferSize)) {
  newLineBytes_ = Encode(newLine_, encoding_);
  if (writeBOM && stream.tellp() == std::streampos(0)) WriteBytes(Preamble(encoding_));
}

TYAMLStreamWriter::~TYAMLStreamWriter() {
  try {
    Close();
  } catch (...) {
    // A destructor never throws; a caller that cares closes explicitly.
  }
}

std::string TYAMLStreamWriter::Encode(std::string_view text, TYAMLTextEncoding encoding) {
  if (encoding == TYAMLTextEncoding::UTF8) return std::string(text);
  const std::u16string units = Utf8ToUtf16(text);
  std::string bytes;
  bytes.resize(units.size() * 2);
  const bool big = encoding == TYAMLTextEncoding::UTF16BE;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char low = static_cast<char>(units[i] & 0xFF);
    const char high = static_cast<char>(units[i] >> 8);
    bytes[2 * i] = big ? high : low;
    bytes[2 * i + 1] = big ? low : high;
  }
  return bytes;
}

std::string_view TYAMLStreamWriter::Preamble(TYAMLTextEncoding encoding) {
  switch (encoding) {
    case TYAMLTextEncoding::UTF8: return "\xEF\xBB\xBF";
    case TYAMLTextEncoding::UTF16LE: return "\xFF\xFE";
    case TYAMLTextEncoding::UTF16BE: return "\xFE\xFF";
  }
  return {};
}

void TYAMLStreamWriter::WriteEncoded(std::string_view text) {
  if (encoding_ == TYAMLTextEncoding::UTF8) {
    WriteBytes(text);
  } else {
    WriteBytes(Encode(text, encoding_));
  }
}

void TYAMLStreamWriter::Write(std::string_view text) { WriteEncoded(text); }

void TYAMLStreamWriter::WriteLine(std::string_view text) {
  WriteEncoded(text);
  WriteBytes(newLineBytes_);
}

void TYAMLStreamWriter::WriteBytes(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t room = buffer_.size() - bufferIndex_;
    const std::size_t n = std::min(room, bytes.size());
    std::memcpy(buffer_.data() + bufferIndex_, bytes.data(), n);
    bufferIndex_ += n;
    bytes.remove_prefix(n);
    if (bufferIndex_ == buffer_.size()) Flush();
  }
  if (autoFlush_) Flush();
}

void TYAMLStreamWriter::Flush() {
  if (bufferIndex_ == 0 || !stream_) return;
  const std::size_t count = bufferIndex_;
  bufferIndex_ = 0;
  stream_->write(buffer_.data(), static_cast<std::streamsize>(count));
  if (!*stream_) throw EStreamError("Stream write error");
}

void TYAMLStreamWriter::Close() {
  if (!stream_) return;
  Flush();
  stream_->flush();
  if (ownedStream_) {
    ownedStream_.reset();
    stream_ = nullptr;
  }
}

void TYAMLStreamWriter::OwnStream(std::unique_ptr<std::ostream> stream) {
  ownedStream_ = std::move(stream);
  if (ownedStream_) stream_ = ownedStream_.get();
}

void TYAMLStreamWriter::SetNewLine(std::string newLine) {
  newLine_ = std::move(newLine);
  newLineBytes_ = Encode(newLine_, encoding_);
}

}  // namespace quillon::yaml

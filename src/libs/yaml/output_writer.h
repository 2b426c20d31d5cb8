// Destinations of the YAML and JSON writers: a growing string, or a byte stream with its
// own buffer and text encoding. Lines end with CR LF.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "libs/yaml/model.h"

namespace quillon::yaml {

class TYAMLWriter {
 public:
  virtual ~TYAMLWriter() = default;
  virtual void Write(std::string_view text) = 0;
  virtual void WriteLine(std::string_view text) = 0;
  virtual void WriteLine() = 0;
  virtual void Flush() = 0;
};

// Collects text in one string. The writer's owner makes room for the expected size up front,
// so large texts are not regrown (and copied) over and over.
class TYAMLStringWriter final : public TYAMLWriter {
 public:
  explicit TYAMLStringWriter(std::size_t expectedSize = 0) { text_.reserve(expectedSize); }

  void Write(std::string_view text) override { text_ += text; }
  void WriteLine(std::string_view text) override {
    text_ += text;
    text_ += newLine_;
  }
  void WriteLine() override { text_ += newLine_; }
  void Flush() override {}
  void Close() {}

  std::string ToString() const { return text_; }
  // Hands the text over; the writer is empty afterwards.
  std::string TakeString();

 private:
  std::string text_;
  std::string newLine_ = "\r\n";
};

// Encodes text into a byte buffer and hands full buffers to the stream. A stream write that
// fails raises EStreamError; the buffer counts as empty afterwards all the same.
class TYAMLStreamWriter final : public TYAMLWriter {
 public:
  static constexpr std::size_t kDefaultBufferSize = 8192;
  static constexpr std::size_t kMinBufferSize = 128;

  // The stream stays the caller's. With writeBOM and the stream at its start, the encoding's
  // byte-order mark is written first.
  explicit TYAMLStreamWriter(std::ostream& stream, std::size_t bufferSize = kDefaultBufferSize,
                             TYAMLTextEncoding encoding = TYAMLTextEncoding::UTF8, bool writeBOM = false);
  // Flushes what is buffered; errors are swallowed here, so call Close to see them.
  ~TYAMLStreamWriter() override;

  void Write(std::string_view text) override;
  void WriteLine(std::string_view text) override;
  void WriteLine() override { WriteBytes(newLineBytes_); }
  void Flush() override;
  // Flushes and releases the stream when the writer owns it.
  void Close();
  void WriteBytes(std::string_view bytes);
  // Makes the writer the owner of the stream it writes to.
  void OwnStream(std::unique_ptr<std::ostream> stream);

  bool GetAutoFlush() const { return autoFlush_; }
  void SetAutoFlush(bool value) { autoFlush_ = value; }
  const std::string& GetNewLine() const { return newLine_; }
  void SetNewLine(std::string newLine);
  TYAMLTextEncoding GetEncoding() const { return encoding_; }
  std::ostream* BaseStream() const { return stream_; }

  // The byte form of UTF-8 text in an encoding, and the encoding's byte-order mark.
  static std::string Encode(std::string_view text, TYAMLTextEncoding encoding);
  static std::string_view Preamble(TYAMLTextEncoding encoding);

 private:
  void WriteEncoded(std::string_view text);

  std::ostream* stream_;
  TYAMLTextEncoding encoding_;
  std::string newLine_ = "\r\n";
  std::string newLineBytes_;
  bool autoFlush_ = false;
  std::unique_ptr<std::ostream> ownedStream_;
  std::size_t bufferIndex_ = 0;
  std::vector<char> buffer_;
};

}  // namespace quillon::yaml

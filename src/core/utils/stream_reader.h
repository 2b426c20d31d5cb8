// A text reader over any stream: decodes the bytes block by block in one encoding (chosen by a
// byte-order mark when asked), and hands out characters, lines, blocks or the rest.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace quillon {

class TEncoding;
class TStream;
class TTextDecoder;

// A character is a Unicode code point; the text of lines and of the rest is UTF-8. A character
// is never split between blocks: the bytes of one cut off at a block's end wait for the next
// block, and bytes the data ends in the middle of become U+FFFD, so nothing is dropped.
// Lines end at CR, LF or CR LF, also when the CR ends one block and the LF begins the next.
//
// The reader belongs to the code that made it; it is not locked.
class TStreamReader {
 public:
  static constexpr std::size_t kDefaultBufferSize = 4096;
  static constexpr std::size_t kMinBufferSize = 128;

  // Over a stream that stays the caller's (see OwnStream). The short forms read UTF-8 with
  // 4096-byte blocks; detectBOM lets a leading byte-order mark choose UTF-8 or UTF-16 instead.
  // Without detection, a leading mark of the encoding itself is skipped. Blocks below 128 bytes
  // become 128. A null stream or encoding raises EArgumentException "Parameter Stream cannot be
  // nil" / "Parameter Encoding cannot be nil".
  explicit TStreamReader(TStream* stream, bool detectBOM = true);
  TStreamReader(TStream* stream, const TEncoding* encoding, bool detectBOM,
                std::size_t bufferSize = kDefaultBufferSize);
  // The same over a file the reader opens for reading and owns; a file that cannot be opened
  // raises EStreamError naming it.
  explicit TStreamReader(const std::string& fileName, bool detectBOM = true);
  TStreamReader(const std::string& fileName, const TEncoding* encoding, bool detectBOM,
                std::size_t bufferSize = kDefaultBufferSize);
  ~TStreamReader();
  TStreamReader(const TStreamReader&) = delete;
  TStreamReader& operator=(const TStreamReader&) = delete;

  // The next character, without and with consuming it; -1 at the end.
  int Peek();
  int Read();
  // Up to count characters into buffer[index...]; the number copied, or -1 at the end.
  int Read(char32_t* buffer, int index, int count);
  int ReadBlock(char32_t* buffer, int index, int count) { return Read(buffer, index, count); }
  // The characters up to the next line break, without it; the rest at the end of the data;
  // empty text when nothing is left.
  std::string ReadLine();
  // Everything not yet consumed; empty text at the end.
  std::string ReadToEnd();
  // No character is left and the stream has no more bytes.
  bool EndOfStream();

  // Forgets the decoded characters, for a caller who moved the stream.
  void DiscardBufferedData();
  // Back to the stream's start; a byte-order mark there is skipped again.
  void Rewind();
  // The reader frees the stream when it is closed.
  void OwnStream() { ownsStream_ = true; }
  // Frees the stream when owned; afterwards the reader is at its end.
  void Close();

  // The encoding in use: the given one, or the one a byte-order mark chose.
  const TEncoding& CurrentEncoding() const { return *encoding_; }
  TStream* BaseStream() const { return stream_; }

 private:
  void Init(TStream* stream, const TEncoding* encoding, bool detectBOM, std::size_t bufferSize);
  // Decodes blocks until at least one more character is buffered or the stream is exhausted;
  // false when nothing more came.
  bool FillBuffer();
  // Characters buffered and not consumed, as bytes of UTF-8.
  std::size_t Available() const { return buffer_.size() - start_; }
  // Drops the consumed characters once the buffer has outgrown one block.
  void TrimBuffer();

  TStream* stream_ = nullptr;
  bool ownsStream_ = false;
  const TEncoding* encoding_ = nullptr;
  std::unique_ptr<TTextDecoder> decoder_;
  std::size_t bufferSize_ = kDefaultBufferSize;
  std::string block_;   // the bytes of one read
  std::string buffer_;  // decoded characters; those before start_ are consumed
  std::size_t start_ = 0;
  bool noDataInStream_ = false;
  bool detectBOM_ = false;
  bool skipPreamble_ = false;
};

}  // namespace quillon

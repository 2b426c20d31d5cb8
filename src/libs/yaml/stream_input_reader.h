// Readers of YAML text from a byte stream and from a file: the encoding comes from a
// byte-order mark (UTF-8, UTF-16 little- or big-endian), UTF-8 without one; text is decoded
// in blocks and at most about one block of consumed text is kept.
#pragma once

#include <istream>
#include <memory>
#include <string>

#include "libs/yaml/input_reader.h"

namespace quillon::yaml {

class TStreamInputReader : public TInputReader {
 public:
  static constexpr std::size_t kBlockSize = 8192;

  // Reads from the stream's current position; the stream is not owned. A null stream raises
  // EArgumentException naming "Stream".
  explicit TStreamInputReader(std::istream* stream);

 protected:
  explicit TStreamInputReader(std::unique_ptr<std::istream> owned);
  bool Fill() override;

 private:
  enum class TEncoding { UTF8, UTF16LE, UTF16BE };

  std::unique_ptr<std::istream> owned_;
  std::istream* stream_;
  TEncoding encoding_ = TEncoding::UTF8;
  bool firstRead_ = true;
  bool streamDone_ = false;
  std::string undecoded_;  // bytes of a character split by the end of a block
};

// Opens the named file for reading and owns the stream. A file that cannot be opened raises
// EStreamError naming it.
class TFileInputReader final : public TStreamInputReader {
 public:
  explicit TFileInputReader(const std::string& fileName);
};

}  // namespace quillon::yaml

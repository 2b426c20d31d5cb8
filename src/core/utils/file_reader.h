// Reads whole text files and streams into the engine's UTF-8 text, choosing the encoding by
// byte-order mark or, without one, by a scan of the bytes.
#pragma once

#include <string>

#include "core/base/stream.h"

namespace quillon {

class TEncoding;

// Without a given encoding: a byte-order mark (UTF-8, UTF-16 LE or BE) selects its encoding;
// otherwise bytes that are all 7-bit are ASCII, well-formed UTF-8 is UTF-8 and anything else is
// the ANSI code page. The chosen encoding is handed back through `encoding`. A given encoding
// is used as it is, and any leading byte-order mark is skipped whatever encoding it belongs to.
// `hasBOM` tells whether a mark was skipped. The text never begins with a mark character.
//
// A file that cannot be opened raises EStreamError "Cannot open file "<name>". <reason>".
// Bytes the encoding does not define are read as U+FFFD (see TEncoding).
class TFileReader {
 public:
  TFileReader() = delete;

  static std::string LoadFromFile(const std::string& fileName, TFileMode mode = fmOpenRead);
  static std::string LoadFromFile(const std::string& fileName, const TEncoding*& encoding);
  static std::string LoadFromFile(const std::string& fileName, TFileMode mode, const TEncoding*& encoding);
  static std::string LoadFromFile(const std::string& fileName, const TEncoding*& encoding, bool& hasBOM);
  static std::string LoadFromFile(const std::string& fileName, TFileMode mode, const TEncoding*& encoding,
                                  bool& hasBOM);

  // The same over the bytes from the stream's position to its end.
  static std::string LoadFromStream(TStream& stream);
  static std::string LoadFromStream(TStream& stream, const TEncoding*& encoding);
  static std::string LoadFromStream(TStream& stream, const TEncoding*& encoding, bool& hasBOM);
};

// The bytes from the stream's position to its end.
std::string ReadRestOfStream(TStream& stream);
// The same, appended to the bytes read before: a large file read in two parts is not copied.
void AppendRestOfStream(TStream& stream, std::string& bytes);

}  // namespace quillon

// A string list that remembers the encoding (and byte-order mark) of the file it came from,
// so that a text file loaded, edited and saved keeps its encoding and its last line break.
#pragma once

#include <string>
#include <string_view>

#include "core/base/string_list.h"

namespace quillon {

class TEncoding;
class TStream;

class TQuillonStringList : public TStringList {
 public:
  TQuillonStringList() = default;

  // Lines joined by LineBreak, with no line break after the last one.
  std::string Text() const;
  // With the standard line break (LF or CR LF) the text splits at CR LF, a lone CR or a lone
  // LF; a text ending in CR LF, a lone CR or the list's own line break gets a final empty
  // line, so it saves back byte for byte. Any other line break splits at each occurrence.
  void SetText(std::string_view text);

  // Reads from the stream's position to its end. With an encoding, skips that encoding's
  // byte-order mark when present; without one, a byte-order mark (UTF-8, UTF-16 LE or BE)
  // chooses the encoding, else ANSI. Records the encoding and whether a mark was skipped.
  void LoadFromStream(TStream& stream, const TEncoding* encoding = nullptr);

  // Saves in the recorded encoding (UTF-8 when none was recorded), or records the given one
  // and saves in it; the byte-order mark is written when the loaded text had one.
  void SaveToFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName, const TEncoding& encoding);

  // Null until loaded or saved with an encoding.
  const TEncoding* Encoding() const { return encoding_; }
  bool HasBOM() const { return hasBOM_; }

  // A new, empty, sorted plain string list.
  static TStringList CreateSorted();

 private:
  const TEncoding* encoding_ = nullptr;
  bool hasBOM_ = false;
};

}  // namespace quillon

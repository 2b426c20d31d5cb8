// The bytes of a user's text file as the text actions read and rewrite them: which encoding
// the bytes hold, text encoded so that no character is silently lost, and rewrites that
// replace the file only once the new bytes are complete.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillon {

class TEncoding;

// The encoding of a file's bytes: its byte-order mark (markLength tells its length); else
// UTF-8 when the bytes hold non-ASCII text that is valid UTF-8, the usual text file here;
// else ANSI. A file of ASCII alone counts as ANSI.
const TEncoding& DetectFileEncoding(std::string_view bytes, std::size_t& markLength);

// A text file read whole (links followed), decoded by DetectFileEncoding. Where the bytes are
// the text already (valid UTF-8, or ASCII read as ANSI) they are taken without a copy.
struct TTextFileContents {
  std::string Text;
  const TEncoding* Encoding = nullptr;
  bool HasBOM = false;
};
TTextFileContents ReadTextFile(const std::string& fileName);

// All bytes of the file (links followed). Raises EStreamError "Cannot open file "<name>". <reason>".
std::string ReadFileBytes(const std::string& fileName);

// The text in the encoding. A character the encoding cannot hold raises EEncodingError
// naming the character and the encoding, rather than turning into "?". offset is where utf8
// begins in the whole text written, so that a text written in blocks names the right byte.
std::string EncodeText(const TEncoding& encoding, std::string_view utf8, std::size_t offset = 0);

// Whether text of ASCII alone keeps its bytes in the encoding (UTF-8 and the single-byte code
// pages), so that it may be written without conversion.
bool KeepsAscii(const TEncoding& encoding);

// Whether every byte is below 128.
bool IsAsciiText(std::string_view bytes);

// Replaces the file (or creates it) with bytes through a temporary file beside it; a symbolic
// link at the path stays and its file is replaced; permission bits are kept.
void RewriteFile(const std::string& fileName, std::string_view bytes);

// The encoding's mark (when writeBOM is set) followed by the text, as RewriteFile writes it.
void RewriteTextFile(const std::string& fileName, std::string_view utf8, const TEncoding& encoding, bool writeBOM);

// Whether a file that exists may be replaced: a file its owner may not write is read-only, and
// the text actions leave it alone (whoever runs them, as the owner's mark is what counts).
bool IsReplaceable(const std::string& fileName);

}  // namespace quillon

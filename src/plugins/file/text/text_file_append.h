// Adding text at the end of a user's text file without reading the file: its encoding comes
// from its first bytes, and a write that fails leaves the file as long as it was.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

class TEncoding;

// Appends a line break and the text to the file, in the file's own encoding: its byte-order
// mark, else UTF-8 when its first bytes hold non-ASCII text that is valid UTF-8, else ANSI
// (DetectFileEncoding over at most kEncodingProbeBytes). An empty file takes the text alone,
// in emptyFileEncoding and without a mark. A file its owner may not write is refused; a write
// that fails cuts the file back to its old length. Failures raise EStreamError naming the file.
void AppendToTextFile(const std::string& fileName, std::string_view utf8, const TEncoding& emptyFileEncoding);

// How much of a file's start decides its encoding when text is added at its end.
constexpr std::size_t kEncodingProbeBytes = 64 * 1024;

}  // namespace quillon

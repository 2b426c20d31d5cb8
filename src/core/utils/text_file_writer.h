// Writing a whole text file in an encoding so that a failure never leaves a half-written
// file: the bytes go to a temporary file beside the target, which then replaces it.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

class TEncoding;

// Creates or replaces fileName with the text in the encoding, led by the encoding's
// byte-order mark when writeBOM is set, through a TAtomicFile: a replaced file keeps its
// permissions, a symbolic link at fileName stays and its file is replaced. Failures raise
// EStreamError naming the file and the reason; the original file is then untouched.
void WriteTextFile(const std::string& fileName, std::string_view utf8, const TEncoding& encoding, bool writeBOM);

}  // namespace quillon

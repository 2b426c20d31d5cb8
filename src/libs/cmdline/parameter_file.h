// Reads a parameter file: one command-line argument a line, in UTF-8 or, after a byte-order
// mark, UTF-16.
#pragma once

#include <string>
#include <vector>

namespace quillon::cmdline {

// The file's lines as UTF-8, line breaks (LF, CR LF or CR) removed. Raises EStreamError
// naming the file when it cannot be read.
std::vector<std::string> ReadParameterFileLines(const std::string& fileName);

}  // namespace quillon::cmdline

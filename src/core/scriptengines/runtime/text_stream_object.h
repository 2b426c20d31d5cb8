// The text streams of the scripts' file-system object: a file read whole at open and walked by
// characters and lines, or written through a buffer to a replacement file (or appended to).
#pragma once

#include <memory>
#include <string>

namespace quillon {

class IDispatch;

enum class TTextStreamMode { Reading = 1, Writing = 2, Appending = 8 };

// The script's format argument: -2 the system's default, -1 UTF-16 (little endian, with a
// byte-order mark), 0 the engine's own text (UTF-8, no mark). Reading takes a file's byte-order
// mark over the format.
enum class TTextStreamFormat { Default = -2, Unicode = -1, Plain = 0 };

// Raises the script errors of the object: 53 a missing file that is not to be created, 76 a
// missing folder, 58 an existing file that is not to be replaced, 5 a mode that is none of
// the three.
std::shared_ptr<IDispatch> OpenTextStream(const std::string& path, int mode, bool create, int format);

}  // namespace quillon

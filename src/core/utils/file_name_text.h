// The parts of a file name as text, without touching the file system: "/" and "\" both
// delimit, ":" only as a drive's colon; the text keeps its own separators.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// Drive and folder part, up to and including the last separator (or the drive's colon).
std::string ExtractFilePath(std::string_view fileName);
// The part after the last separator (or the drive's colon).
std::string ExtractFileName(std::string_view fileName);
// "C:", or "\\server\share" for a UNC name in the text's own separators; empty otherwise.
std::string ExtractFileDrive(std::string_view fileName);
// The extension with its "."; empty when the name part has none.
std::string ExtractFileExt(std::string_view fileName);
// The name with its extension replaced by extension ("" removes it).
std::string ChangeFileExt(std::string_view fileName, std::string_view extension);

}  // namespace quillon

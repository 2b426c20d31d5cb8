// The orientation of a JPEG's EXIF block (tag 0x0112 of IFD0), read and rewritten in place
// without touching anything else of the file or block. Either byte order; every offset is checked
// against the data's length, so a truncated or damaged block reads as no EXIF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillon {

// The orientation 1 to 8 as stored (other stored values come back as they are); 0 when the
// data has no EXIF block with an orientation.
int ReadExifOrientation(std::string_view jpeg);
// Sets the stored orientation; false, with data unchanged, when it has none.
bool PatchExifOrientation(std::string& jpeg, int orientation);
// The same in an EXIF block alone (an APP1 payload, "Exif\0\0" then the TIFF structure, or the
// TIFF structure bare), as image libraries keep it beside the pixels.
bool PatchExifBlockOrientation(std::string& exif, int orientation);

// The head of a file, enough to hold its EXIF block (which sits in the first 64 KiB of
// markers); empty when the file cannot be read.
std::string ReadFileHead(const std::string& path, std::size_t limit = 256 * 1024);

}  // namespace quillon

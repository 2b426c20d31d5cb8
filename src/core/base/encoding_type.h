// The text-file encodings the engine reads and writes; the order is stored in project files.
#pragma once

#include "core/base/reflection/enum_info.h"

namespace quillon {

// ANSI is the system code page (Windows-1252 by default here); UTF16 is little endian;
// UFT16BE, spelled so in stored files, is big endian.
QUILLON_ENUM(TEncodingType, ANSI, UTF8, UTF16, UFT16BE)

}  // namespace quillon

// The values a file set is described and listed with: its enumerations (stored by ordinal),
// the record kept per listed file and the directory entry handed to filters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/reflection/enum_info.h"

namespace quillon {

QUILLON_ENUM(TFileSetQuoteType, qtDouble, qtSingle, qtNone)
QUILLON_ENUM(TFileSetSepType, spCRLF, spCR, spLF, spComma, spSpace, spTab, spColon, spSemiColon, spOther,
             spNone)
QUILLON_ENUM(TFileSetSorting, fsNone, fsNameNatural, fsNameASCII, fsSize, fsDate)
QUILLON_ENUM(TFilterWhen, swBefore, swAfter, swEqual)
QUILLON_ENUM(TFileDateAttrib, daCreated, daModified, daAccessed)
QUILLON_ENUM(TSizeCompare, scLess, scMore, scEqual)
QUILLON_ENUM(TFileSizeUnits, fsuBytes, fsuKBs, fsuMBs, fsuGBs)

// spOther and spNone (and values outside the type) give the empty text.
std::string_view FileSetSeparatorText(TFileSetSepType separator);
// qtNone (and values outside the type) gives the empty text.
std::string_view FileSetQuoteText(TFileSetQuoteType quote);

// Kept beside each listed file name.
struct TFileRec {
  int32_t Time = 0;           // last write, packed local date and time (two-second steps)
  int64_t Size = 0;           // bytes
  int64_t OriginalOrder = 0;  // files already listed when this one was found
};

// One directory entry as the walk found it.
struct TFileSetSearchRec {
  static constexpr uint32_t kReadOnly = 0x01;  // the owner may not write it
  static constexpr uint32_t kHidden = 0x02;    // the name starts with "." or the hidden flag is set
  static constexpr uint32_t kSysFile = 0x04;   // the system flag
  static constexpr uint32_t kDirectory = 0x10;
  static constexpr uint32_t kArchive = 0x20;   // the archive flag
  static constexpr uint32_t kSymLink = 0x400;  // the entry itself is a symbolic link

  std::string Name;
  uint32_t Attr = 0;
  int64_t Size = 0;
  int32_t Time = 0;  // last write, packed as in TFileRec
  // Seconds since 1970 in UTC; file systems that keep no creation time leave HasCreationTime
  // false.
  bool HasCreationTime = false;
  int64_t CreationTimeUtc = 0;
  int64_t LastAccessTimeUtc = 0;
};

}  // namespace quillon

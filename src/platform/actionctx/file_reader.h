// What custom code reads whole text files with: the context server's "FileReaderImpl"
// co-class, which the script library registers with its own reader.
#pragma once

#include <string>
#include <string_view>

#include "platform/dispatch/dispatch.h"

namespace quillon {

// The class ID the reader is created by.
inline constexpr std::string_view kFileReaderClassID = "{DF5BDF82-3A93-48CD-A074-AC6953598005}";

class IFileReader : public virtual IDispatch {
 public:
  static constexpr std::string_view IID = "{C4B1887E-8304-4489-82C1-1E326F13D665}";
  // The file's whole text as UTF-8, its encoding found by byte-order mark or content; scripts
  // call it as "LoadFromFile"(fileName). A file that cannot be opened raises EStreamError.
  virtual std::string LoadFromFile(const std::string& fileName) = 0;
};

}  // namespace quillon

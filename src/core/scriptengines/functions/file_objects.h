// The file objects global script functions hand out: a strings object loaded from a text
// file, and a file reader scripts load whole text files with.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/exception.h"
#include "platform/dispatch/dispatch.h"

namespace quillon {

class IStringsObject;

QUILLON_DECLARE_EXCEPTION(EFileNotFoundException, Exception);

class IFileReader : public virtual IDispatch {
 public:
  static constexpr std::string_view IID = "{C4B1887E-8304-4489-82C1-1E326F13D665}";
  // The file's whole text as UTF-8, its encoding found by byte-order mark or content; scripts
  // call it as "LoadFromFile"(fileName). A file that cannot be opened raises EStreamError.
  virtual std::string LoadFromFile(const std::string& fileName) = 0;
};

std::shared_ptr<IFileReader> CreateFileReader();

// A new strings object holding the file's lines. A missing file raises
// EFileNotFoundException "File [<name>] not found".
std::shared_ptr<IStringsObject> FileToStringsObject(const std::string& fileName);

}  // namespace quillon

// The file objects global script functions hand out: a strings object loaded from a text
// file, and a file reader scripts load whole text files with.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/exception.h"
#include "platform/actionctx/file_reader.h"

namespace quillon {

class IStringsObject;

QUILLON_DECLARE_EXCEPTION(EFileNotFoundException, Exception);

std::shared_ptr<IFileReader> CreateFileReader();
// Registers the reader as the context server's file reader co-class.
void RegisterFileReaderClass();

// A new strings object holding the file's lines. A missing file raises
// EFileNotFoundException "File [<name>] not found".
std::shared_ptr<IStringsObject> FileToStringsObject(const std::string& fileName);

}  // namespace quillon

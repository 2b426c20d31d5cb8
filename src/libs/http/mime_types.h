// The process-wide table from file extensions to MIME types, used to label uploaded files.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace quillon::http {

// Extension (".pdf", lower case, dot included) to MIME type; built once, read-only afterwards.
const std::unordered_map<std::string, std::string>& MimeTypes();

// The type for a file name by its lower-cased extension; "application/octet-stream" when the
// extension is unknown or missing.
std::string MimeTypeForFileName(std::string_view fileName);

}  // namespace quillon::http

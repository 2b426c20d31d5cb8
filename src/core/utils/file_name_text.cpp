#include "core/utils/file_name_text.h"

#include "core/utils/path_text.h"

namespace quillon {

namespace {

using path_text::HasDrive;
using path_text::IsSeparator;

// Position after the last separator or drive colon: where the name part starts.
size_t NameStart(std::string_view fileName) {
  for (size_t i = fileName.size(); i > 0; --i) {
    const char c = fileName[i - 1];
    if (IsSeparator(c) || (c == ':' && i == 2 && HasDrive(fileName))) return i;
  }
  return 0;
}

// Position of the extension's "." in the name part, or npos.
size_t ExtensionDot(std::string_view fileName) {
  const size_t start = NameStart(fileName);
  const size_t dot = fileName.rfind('.');
  return dot == std::string_view::npos || dot < start ? std::string_view::npos : dot;
}

}  // namespace

std::string ExtractFilePath(std::string_view fileName) { return std::string(fileName.substr(0, NameStart(fileName))); }

std::string ExtractFileName(std::string_view fileName) { return std::string(fileName.substr(NameStart(fileName))); }

std::string ExtractFileDrive(std::string_view fileName) {
  if (HasDrive(fileName)) return std::string(fileName.substr(0, 2));
  if (fileName.size() < 3 || !IsSeparator(fileName[0]) || !IsSeparator(fileName[1]) || IsSeparator(fileName[2])) {
    return {};
  }
  // "\\server\share": up to the separator after the share, or the whole text.
  size_t pos = 2;
  while (pos < fileName.size() && !IsSeparator(fileName[pos])) ++pos;
  if (pos >= fileName.size()) return {};
  ++pos;
  while (pos < fileName.size() && !IsSeparator(fileName[pos])) ++pos;
  return std::string(fileName.substr(0, pos));
}

std::string ExtractFileExt(std::string_view fileName) {
  const size_t dot = ExtensionDot(fileName);
  return dot == std::string_view::npos ? std::string() : std::string(fileName.substr(dot));
}

std::string ChangeFileExt(std::string_view fileName, std::string_view extension) {
  const size_t dot = ExtensionDot(fileName);
  std::string result(fileName.substr(0, dot == std::string_view::npos ? fileName.size() : dot));
  result += extension;
  return result;
}

}  // namespace quillon

/*
 * Splits file names into path, name, drive and extension for scripts, and answers their questions
 * about files and the current directory. The splitting functions work on the text alone and share
 * one finder for the start of the name, so path and name parts meet without gap or overlap. Calls
 * into the file system use the error_code overloads, so their failures come back as an empty,
 * false or merely slash-converted result.
 */
#include "core/scripting/functions/path_functions.h"

#include <filesystem>

#include "core/utils/path_text.h"

namespace quillon {

namespace {

using path_text::HasDrive;
using path_text::IsSeparator;
using path_text::ToSlashes;

// Position after the last separator or drive colon: where the name part starts.
size_t NameStart(std::string_view fileName) {
  for (size_t i = fileName.size(); i > 0; --i) {
    const char c = fileName[i - 1];
    // A colon ends the path part only as the second character, after a drive: "C:a.txt" gives 2,
    // so the name is "a.txt".
    if (IsSeparator(c) || (c == ':' && i == 2 && HasDrive(fileName))) return i;
  }
  return 0;
}

// Position of the extension's "." in the name part, or npos.
size_t ExtensionDot(std::string_view fileName) {
  const size_t start = NameStart(fileName);
  const size_t dot = fileName.rfind('.');
  // A dot before the name part belongs to a directory: in "a.b/c" the dot is at 1 and the name
  // starts at 4, so there is no extension.
  return dot == std::string_view::npos || dot < start ? std::string_view::npos : dot;
}

}  // namespace

std::string ScriptExtractFilePath(std::string_view fileName) {
  return ToSlashes(fileName.substr(0, NameStart(fileName)));
}

std::string ScriptExtractFileName(std::string_view fileName) { return std::string(fileName.substr(NameStart(fileName))); }

std::string ScriptExtractFileDrive(std::string_view fileName) {
  if (HasDrive(fileName)) return std::string(fileName.substr(0, 2));
  if (fileName.size() < 3 || !IsSeparator(fileName[0]) || !IsSeparator(fileName[1]) || IsSeparator(fileName[2])) {
    return {};
  }
  // "//server/share": up to the separator after the share, or the whole text.
  size_t pos = 2;
  while (pos < fileName.size() && !IsSeparator(fileName[pos])) ++pos;
  // A server without a share, such as "//server", has no drive part.
  if (pos >= fileName.size()) return {};
  ++pos;
  while (pos < fileName.size() && !IsSeparator(fileName[pos])) ++pos;
  return ToSlashes(fileName.substr(0, pos));
}

std::string ScriptExtractFileExt(std::string_view fileName) {
  const size_t dot = ExtensionDot(fileName);
  return dot == std::string_view::npos ? std::string() : std::string(fileName.substr(dot));
}

// The extension is appended as given, so the caller supplies its dot; an empty one strips the old
// extension.
std::string ScriptChangeFileExt(std::string_view fileName, std::string_view extension) {
  const size_t dot = ExtensionDot(fileName);
  return std::string(fileName.substr(0, dot == std::string_view::npos ? fileName.size() : dot)) +
         std::string(extension);
}

std::string ScriptIncludeTrailingPathDelimiter(std::string_view path) {
  std::string result = ToSlashes(path);
  if (result.empty() || result.back() != '/') result += '/';
  return result;
}

std::string ScriptExcludeTrailingPathDelimiter(std::string_view path) {
  std::string result = ToSlashes(path);
  // Removes one slash at most; "/" becomes empty.
  if (!result.empty() && result.back() == '/') result.pop_back();
  return result;
}

std::string ScriptExpandFileName(std::string_view fileName) {
  if (fileName.empty()) return {};
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(ToSlashes(fileName), error);
  // Normalising resolves "." and ".." in the text alone, so the file need not exist.
  return error ? ToSlashes(fileName) : absolute.lexically_normal().string();
}

bool ScriptFileExists(std::string_view fileName) {
  std::error_code error;
  return std::filesystem::is_regular_file(ToSlashes(fileName), error);
}

std::string ScriptGetCurrentDir() {
  std::error_code error;
  const auto current = std::filesystem::current_path(error);
  return error ? std::string() : current.string();
}

// Moves the whole process, and with it the base for relative names in ScriptFileExists and
// ScriptExpandFileName.
bool ScriptSetCurrentDir(std::string_view dir) {
  std::error_code error;
  std::filesystem::current_path(ToSlashes(dir), error);
  return !error;
}

}  // namespace quillon

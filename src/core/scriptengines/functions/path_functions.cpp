/*
 * Answers the scripts' path calls by handing the text to shared file-name routines or the standard
 * file system library. Folder, drive, delimiter and file-system calls pass through ToSlashes,
 * while name, extension and changed-extension results are returned as the routines give them.
 * File-system calls use the error_code overloads, so a failure comes back as a plain value.
 */
#include "core/scriptengines/functions/path_functions.h"

#include <filesystem>

#include "core/utils/file_name_text.h"
#include "core/utils/path_text.h"

namespace quillon {

namespace {

using path_text::ToSlashes;

}  // namespace

std::string ScriptExtractFilePath(std::string_view fileName) { return ToSlashes(ExtractFilePath(fileName)); }

std::string ScriptExtractFileName(std::string_view fileName) { return ExtractFileName(fileName); }

std::string ScriptExtractFileDrive(std::string_view fileName) { return ToSlashes(ExtractFileDrive(fileName)); }

std::string ScriptExtractFileExt(std::string_view fileName) { return ExtractFileExt(fileName); }

std::string ScriptChangeFileExt(std::string_view fileName, std::string_view extension) {
  return ChangeFileExt(fileName, extension);
}

std::string ScriptIncludeTrailingPathDelimiter(std::string_view path) {
  std::string result = ToSlashes(path);
  // Only the last character counts: "a" becomes "a/", while "a//" stays as it is.
  if (result.empty() || result.back() != '/') result += '/';
  return result;
}

std::string ScriptExcludeTrailingPathDelimiter(std::string_view path) {
  std::string result = ToSlashes(path);
  // One delimiter goes at most: "a//" becomes "a/", and the root "/" becomes empty.
  if (!result.empty() && result.back() == '/') result.pop_back();
  return result;
}

std::string ScriptExpandFileName(std::string_view fileName) {
  if (fileName.empty()) return {};
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(ToSlashes(fileName), error);
  // Works on the text alone, so the file need not exist: from /w, "a/../b" gives "/w/b".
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

bool ScriptSetCurrentDir(std::string_view dir) {
  std::error_code error;
  std::filesystem::current_path(ToSlashes(dir), error);
  return !error;
}

}  // namespace quillon

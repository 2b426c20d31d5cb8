/*
 * Moves a source file between disk and a list of lines while keeping its encoding, byte order mark
 * and line break style. Loading splits the text and records those three; saving joins the lines
 * with the recorded break and encodes them again. A caller should therefore save the object it
 * loaded, with its lines changed, or the file's form is lost.
 */
#include "plugins/dotnet/assemblyinfo/assembly_info_file.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/utils/encodings.h"
#include "core/utils/file_reader.h"
#include "platform/atomic_file.h"
#include "platform/filesystem/file_system.h"

namespace quillon {

bool AssemblyInfoFileExists(const std::string& fileName) {
  std::error_code error;
  // With an error code the check does not throw: a path that cannot be examined counts as missing,
  // as does a folder.
  return std::filesystem::is_regular_file(fileName, error);
}

bool AssemblyInfoFileIsReadOnly(const std::string& fileName) {
  uint32_t attributes = 0;
  // A nonzero result is a failure, which is reported as not read-only.
  if (LocalFileSystem().GetAttributes(fileName, attributes) != 0) return false;
  return (attributes & file_attributes::kReadOnly) != 0;
}

void BackUpAssemblyInfoFile(const std::string& fileName, const std::string& backup) {
  std::error_code error;
  std::filesystem::remove(backup, error);
  std::filesystem::copy_file(fileName, backup, std::filesystem::copy_options::overwrite_existing, error);
}

namespace {

// The next "\r" or "\n" from a position; find_first_of with the pair would call memchr once
// per character of the text.
std::size_t FindLineBreak(std::string_view text, std::size_t from) {
  for (std::size_t at = from; at < text.size(); ++at) {
    if (text[at] == '\r' || text[at] == '\n') return at;
  }
  return std::string_view::npos;
}

}  // namespace

TAssemblyInfoText SplitAssemblyInfoText(const std::string& text) {
  TAssemblyInfoText result;
  // The first break decides for the whole text, so a file with mixed breaks is written back with
  // this one throughout.
  const std::size_t firstBreak = FindLineBreak(text, 0);
  if (firstBreak != std::string::npos) {
    if (text.compare(firstBreak, 2, "\r\n") == 0) {
      result.lineBreak = "\r\n";
    } else {
      result.lineBreak = text.substr(firstBreak, 1);
    }
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t end = FindLineBreak(text, start);
    if (end == std::string::npos) {
      // A text ending in a break has an empty last line; an empty text has none.
      if (start < text.size() || !result.lines.empty()) result.lines.push_back(text.substr(start));
      break;
    }
    result.lines.push_back(text.substr(start, end - start));
    // "\r\n" counts as one break. In "a\r\nb" the break is at 1, so the next line starts at 3;
    // stepping by 1 would add an empty line between them.
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return result;
}

std::string JoinAssemblyInfoText(const TAssemblyInfoText& text) {
  std::size_t size = 0;
  // Counts one break more than the join writes, which does no harm as the sum only reserves room.
  for (const std::string& line : text.lines) size += line.size() + text.lineBreak.size();
  std::string out;
  out.reserve(size);
  for (std::size_t i = 0; i < text.lines.size(); ++i) {
    if (i > 0) out += text.lineBreak;
    const std::string_view line = text.lines[i];
    std::size_t start = 0;
    // A single element can hold breaks of its own, as the closing mark of an added region does. In
    // a file that uses "\n", "#endregion\r\n" is written as "#endregion\n", so no foreign break
    // gets in.
    for (std::size_t at = line.find("\r\n"); at != std::string_view::npos; at = line.find("\r\n", start)) {
      out.append(line, start, at - start);
      out += text.lineBreak;
      start = at + 2;
    }
    out.append(line, start);
  }
  return out;
}

TAssemblyInfoText LoadAssemblyInfoFile(const std::string& fileName) {
  const TEncoding* encoding = nullptr;
  bool hasBOM = false;
  TAssemblyInfoText text = SplitAssemblyInfoText(TFileReader::LoadFromFile(fileName, encoding, hasBOM));
  // Plain ASCII is written back as UTF-8, which keeps it byte for byte and can hold new values.
  text.encoding = encoding == &TEncoding::Ascii() || !encoding ? &TEncoding::Utf8() : encoding;
  text.hasBOM = hasBOM;
  return text;
}

void SaveAssemblyInfoFile(const std::string& fileName, const TAssemblyInfoText& text) {
  std::string bytes;
  // A byte order mark is written only if the file had one when loaded.
  if (text.hasBOM) bytes = text.encoding->Preamble();
  // Encoding is finished before the write begins, so an error raised here leaves the file on disk
  // as it was.
  text.encoding->Encode(JoinAssemblyInfoText(text), bytes);
  WriteFileAtomically(fileName, bytes, 0666, TLinkAtPath::Follow);
}

}  // namespace quillon

/*
 * Derives version, compression and archive entry name from a file's extension by looking at fixed
 * character positions. The extension must already be lower-cased with its dot, as
 * ProjectFileExtension returns it.
 */
#include "core/project/formats/project_file_version.h"

#include "core/base/names.h"

namespace quillon {

TProjectFileVersion GetProjectVersion(std::string_view extension, bool& compressed, TProjectFileType& fileType) {
  compressed = false;
  fileType = TProjectFileType::dsl;
  // Tested first because its "z" stands at index 4, where the other extensions carry their digit.
  if (extension == ".tqpz") {
    compressed = true;
    return TProjectFileVersion::tq1;
  }
  if (extension == ".tqp") return TProjectFileVersion::tq1;
  // The digit after the dot and the three-letter stem.
  const char digit = extension.size() > 4 ? extension[4] : '\0';
  // A character that is no digit counts as 0 and so as version 1: ".qlxml" has "m" there.
  const int number = digit >= '0' && digit <= '9' ? digit - '0' : 0;
  TProjectFileVersion version = TProjectFileVersion::tq5;
  switch (number) {
    case 0: version = TProjectFileVersion::tq1; break;
    case 2: version = TProjectFileVersion::tq2; break;
    case 3: version = TProjectFileVersion::tq3; break;
    case 4: version = TProjectFileVersion::tq4; break;
    // Digit 5 lands here, and so does any other digit without a case; both keep tq5.
    default:
      if (extension == ".tqx5") fileType = TProjectFileType::xml;
      break;
  }
  compressed = extension.size() > 3 && extension[3] == 'z';
  return version;
}

std::string_view ProjectArchiveEntryName(TProjectFileVersion version) {
  switch (version) {
    case TProjectFileVersion::tq1: return "project.kwp";
    case TProjectFileVersion::tq2: return "project.kwp2";
    case TProjectFileVersion::tq3: return "project.kwp6";
    case TProjectFileVersion::tq4: return "project.kwp7";
    case TProjectFileVersion::tq5: return "project.kwp8";
    default: return {};
  }
}

std::string ProjectFileExtension(std::string_view fileName) {
  // Cutting the directory off first keeps a dot in a folder name from counting: "v1.2/build" has
  // no extension.
  const std::size_t slash = fileName.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  return LowerAscii(name.substr(dot));
}

}  // namespace quillon

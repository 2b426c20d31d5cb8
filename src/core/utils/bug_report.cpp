#include "core/utils/bug_report.h"

#include <sys/stat.h>
#include <unistd.h>

#include "core/base/names.h"
#include "core/base/unicode.h"
#include "core/utils/encodings.h"
#include "platform/atomic_file.h"
#include "platform/special_folders.h"

namespace quillon {

namespace {

constexpr std::size_t kMaxOldCharacters = 0x80000;
constexpr std::string_view kTrimmedNote = "(Excess information trimmed.)";

std::string DecodeFileText(std::string_view bytes) {
  std::size_t markLength = 0;
  if (const TEncoding* encoding = TEncoding::DetectPreamble(bytes, markLength))
    return encoding->Decode(bytes.substr(markLength));
  return IsValidUtf8(bytes) ? std::string(bytes) : TEncoding::Ansi().Decode(bytes);
}

// The text as lines, each ended by "\n", whatever line breaks it came with.
std::string NormalizedLines(std::string_view text) {
  std::string lines;
  lines.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      c = '\n';
    }
    lines += c;
  }
  if (!lines.empty() && lines.back() != '\n') lines += '\n';
  return lines;
}

}  // namespace

std::string BugReportFileName() {
  std::string folder = SpecialFolderPath(TSpecialFolder::Temporary);
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + LowerAscii("Tessera") + " BugReport.txt";
}

void WriteBugReportFile(std::string_view text) {
  try {
    const std::string path = BugReportFileName();
    std::string stored;
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
      // Anything but our own plain file at this shared path is left alone.
      if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) return;
      ReadFileIfExists(path, stored);  // never through a link swapped in meanwhile
    }
    std::string old = NormalizedLines(DecodeFileText(stored));
    if (Utf16Length(old) > kMaxOldCharacters) {
      old.resize(Utf16IndexToByteOffset(old, kMaxOldCharacters));
      if (!old.empty() && old.back() != '\n') old += '\n';
      old += kTrimmedNote;
      old += '\n';
    }
    std::string report(text);
    report += '\n';
    report += old;
    std::string bytes(TEncoding::Utf16().Preamble());
    bytes += TEncoding::Utf16().Encode(report);
    WriteFileAtomically(path, bytes, 0600);
  } catch (...) {
    // A report that cannot be written must not add a failure of its own.
  }
}

}  // namespace quillon

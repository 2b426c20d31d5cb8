#include "plugins/file/text/text_file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/base/errno_text.h"
#include "core/base/exception.h"
#include "core/base/unicode.h"
#include "core/utils/encodings.h"
#include "platform/atomic_file.h"

namespace quillon {

namespace {

bool IsAscii(std::string_view bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Single-byte code pages cannot hold every character; the UTF encodings can.
bool CanHoldEverything(const TEncoding& encoding) {
  return &encoding == &TEncoding::Utf8() || &encoding == &TEncoding::Utf16() || &encoding == &TEncoding::Utf16BE();
}

[[noreturn]] void RefuseCharacter(const TEncoding& encoding, std::string_view utf8) {
  // Find the first character that does not come back as it went in, to name it.
  std::size_t at = 0;
  while (at < utf8.size()) {
    const auto step = DecodeUtf8(reinterpret_cast<const unsigned char*>(utf8.data()) + at, utf8.size() - at);
    const std::string_view character = utf8.substr(at, step.length);
    if (encoding.Decode(encoding.Encode(character)) != character) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", unsigned(step.codePoint));
      throw EEncodingError("The character \"" + std::string(character) + "\" (" + code + ") at byte " +
                           std::to_string(at) + " cannot be written in the " + std::string(encoding.Name()) +
                           " encoding (" + encoding.Charset() + ")");
    }
    at += step.length;
  }
  throw EEncodingError("The text cannot be written in the " + std::string(encoding.Name()) + " encoding");
}

}  // namespace

const TEncoding& DetectFileEncoding(std::string_view bytes, std::size_t& markLength) {
  markLength = 0;
  if (const TEncoding* marked = TEncoding::DetectPreamble(bytes, markLength)) return *marked;
  if (!IsAscii(bytes) && IsValidUtf8(bytes)) return TEncoding::Utf8();
  return TEncoding::Ansi();
}

TTextFileContents ReadTextFile(const std::string& fileName) {
  std::string bytes = ReadFileBytes(fileName);
  std::size_t markLength = 0;
  TTextFileContents contents;
  contents.Encoding = &DetectFileEncoding(bytes, markLength);
  contents.HasBOM = markLength > 0;
  if (markLength == 0 && contents.Encoding == &TEncoding::Ansi() && IsAscii(bytes)) {
    // ASCII reads the same in every code page: large files are taken without a second copy.
    contents.Text = std::move(bytes);
  } else {
    contents.Text = contents.Encoding->Decode(std::string_view(bytes).substr(markLength));
  }
  return contents;
}

std::string ReadFileBytes(const std::string& fileName) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowFileError<EStreamError>("Cannot open file", fileName, errno);
  std::string data;
  struct stat info;
  if (::fstat(fd, &info) == 0 && info.st_size > 0) data.reserve(std::size_t(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      ThrowFileError<EStreamError>("Cannot read file", fileName, error);
    }
    if (got == 0) break;
    data.append(buffer, std::size_t(got));
  }
  ::close(fd);
  return data;
}

std::string EncodeText(const TEncoding& encoding, std::string_view utf8) {
  std::string bytes = encoding.Encode(utf8);
  if (!CanHoldEverything(encoding) && !IsAscii(utf8) && encoding.Decode(bytes) != utf8) {
    RefuseCharacter(encoding, utf8);
  }
  return bytes;
}

void RewriteFile(const std::string& fileName, std::string_view bytes) {
  TAtomicFile file(fileName, TLinkAtPath::Follow);
  file.Write(bytes);
  file.Commit();
}

void RewriteTextFile(const std::string& fileName, std::string_view utf8, const TEncoding& encoding, bool writeBOM) {
  TAtomicFile file(fileName, TLinkAtPath::Follow);
  if (writeBOM) file.Write(encoding.Preamble());
  // The engine's text is UTF-8 already: large outputs are written without another copy.
  if (&encoding == &TEncoding::Utf8()) {
    file.Write(utf8);
  } else {
    file.Write(EncodeText(encoding, utf8));
  }
  file.Commit();
}

bool IsReplaceable(const std::string& fileName) {
  struct stat info;
  if (::stat(fileName.c_str(), &info) != 0) return errno == ENOENT;
  return (info.st_mode & S_IWUSR) != 0;
}

}  // namespace quillon

#include "core/utils/file_reader.h"

#include <algorithm>

#include "core/utils/byte_info.h"
#include "core/utils/encodings.h"

namespace quillon {

std::string ReadRestOfStream(TStream& stream) {
  std::string bytes;
  AppendRestOfStream(stream, bytes);
  return bytes;
}

void AppendRestOfStream(TStream& stream, std::string& bytes) {
  const int64_t left = stream.Size() - stream.Position();
  // One read when the size is known; files that grow meanwhile are read on to their end. An
  // archive entry's size is what its header claims: a forged one must not decide how much is
  // allocated before anything is read, so beyond a bound the buffer grows with what comes.
  constexpr int64_t kMostAtOnce = int64_t{16} << 20;
  std::size_t used = bytes.size();
  bytes.resize(used + static_cast<std::size_t>(std::clamp<int64_t>(left, 0, kMostAtOnce)) + 1);
  for (;;) {
    const std::size_t n = stream.Read(bytes.data() + used, bytes.size() - used);
    used += n;
    if (n == 0) break;
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
  }
  bytes.resize(used);
}

std::string TFileReader::LoadFromFile(const std::string& fileName, TFileMode mode) {
  const TEncoding* encoding = nullptr;
  bool hasBOM;
  return LoadFromFile(fileName, mode, encoding, hasBOM);
}

std::string TFileReader::LoadFromFile(const std::string& fileName, const TEncoding*& encoding) {
  bool hasBOM;
  return LoadFromFile(fileName, fmOpenRead, encoding, hasBOM);
}

std::string TFileReader::LoadFromFile(const std::string& fileName, TFileMode mode, const TEncoding*& encoding) {
  bool hasBOM;
  return LoadFromFile(fileName, mode, encoding, hasBOM);
}

std::string TFileReader::LoadFromFile(const std::string& fileName, const TEncoding*& encoding, bool& hasBOM) {
  return LoadFromFile(fileName, fmOpenRead, encoding, hasBOM);
}

std::string TFileReader::LoadFromFile(const std::string& fileName, TFileMode mode, const TEncoding*& encoding,
                                      bool& hasBOM) {
  TFileStream stream(fileName, mode);
  return LoadFromStream(stream, encoding, hasBOM);
}

std::string TFileReader::LoadFromStream(TStream& stream) {
  const TEncoding* encoding = nullptr;
  bool hasBOM;
  return LoadFromStream(stream, encoding, hasBOM);
}

std::string TFileReader::LoadFromStream(TStream& stream, const TEncoding*& encoding) {
  bool hasBOM;
  return LoadFromStream(stream, encoding, hasBOM);
}

std::string TFileReader::LoadFromStream(TStream& stream, const TEncoding*& encoding, bool& hasBOM) {
  const std::string bytes = ReadRestOfStream(stream);
  std::size_t markLength;
  const TEncoding* marked = TEncoding::DetectPreamble(bytes, markLength);
  if (encoding == nullptr) {
    if (marked != nullptr) {
      encoding = marked;
    } else {
      switch (TByteInfo::DetectUTF8Encoding(bytes)) {
        case TByteInfo::kAsciiOnly: encoding = &TEncoding::Ascii(); break;
        case TByteInfo::kUtf8: encoding = &TEncoding::Utf8(); break;
        default: encoding = &TEncoding::Ansi(); break;
      }
    }
  }
  hasBOM = markLength > 0;
  return encoding->Decode(std::string_view(bytes).substr(markLength));
}

}  // namespace quillon

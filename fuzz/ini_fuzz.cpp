// Feeds arbitrary bytes to the in-memory ini reader in each encoding it may be given, reads
// every value through the typed readers, and checks that what it writes reads back to the
// same bytes. Bad input must load as far as it goes, never raise or crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/base/stream.h"
#include "core/base/string_list.h"
#include "core/utils/encodings.h"
#include "core/utils/ini/mem_ini_file.h"

namespace {

void ReadEverything(quillon::TMemIniFile& ini) {
  quillon::TStringList sections, names;
  ini.ReadSections(sections);
  ini.ReadSubSections("", names, true);
  for (const std::string& section : sections) {
    ini.ReadSection(section, names);
    for (const std::string& name : names) {
      (void)ini.ReadString(section, name, "");
      (void)ini.ReadInteger(section, name, 0);
      (void)ini.ReadFloat(section, name, 0);
      (void)ini.ReadDateTime(section, name, 0);
      quillon::TMemoryStream binary;
      (void)ini.ReadBinaryStream(section, name, binary);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the encoding; none means the byte-order mark decides.
  const quillon::TEncoding* encodings[] = {nullptr, &quillon::TEncoding::Utf8(), &quillon::TEncoding::Utf16(),
                                           &quillon::TEncoding::Ansi()};
  const quillon::TEncoding* encoding = encodings[data[0] % 4];
  quillon::TMemoryStream stream;
  stream.WriteBuffer(data + 1, size - 1);
  quillon::TMemIniFile ini(stream, encoding);
  ReadEverything(ini);

  const std::string once = ini.SaveToBytes();
  quillon::TMemoryStream written;
  written.WriteBuffer(once.data(), once.size());
  quillon::TMemIniFile again(written, &ini.Encoding());
  if (again.SaveToBytes() != once) __builtin_trap();  // what the reader writes it must read back
  return 0;
}

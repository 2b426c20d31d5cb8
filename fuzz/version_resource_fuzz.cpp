// Feeds arbitrary bytes to the version-resource reader, both as a whole executable image and
// as a bare version block, and asks every query of whatever parses. Nothing may read outside
// the input or raise.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/versioninfo/pe_version_resource.h"

namespace {

void QueryEverything(const quillon::TVersionResource& resource) {
  (void)resource.FixedInfo();
  const std::optional<std::string> translation = resource.Translation();
  std::string table = "040904E4";
  if (translation && translation->size() >= 4) {
    static const char kHex[] = "0123456789ABCDEF";
    table.clear();
    for (int i : {1, 0, 3, 2}) {
      const auto byte = static_cast<unsigned char>((*translation)[static_cast<std::size_t>(i)]);
      table += kHex[byte >> 4];
      table += kHex[byte & 15];
    }
  }
  for (const char* name : {"CompanyName", "FileVersion", "ProductVersion", "Comments"}) {
    (void)resource.StringValue(table, name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  quillon::TMemoryByteSource source(bytes);
  if (std::optional<std::string> block = quillon::ReadVersionResourceBytes(source)) {
    if (auto resource = quillon::TVersionResource::Parse(*block)) QueryEverything(*resource);
  }
  if (auto resource = quillon::TVersionResource::Parse(std::string(bytes))) QueryEverything(*resource);
  return 0;
}

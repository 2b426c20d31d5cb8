/*
 * Walks from the "MZ" header through the PE headers, the section table and the resource tree to
 * the version block, then parses that block into a tree of keys and values. Extraction returns a
 * copy of the bytes, so the source can be closed before TVersionResource::Parse runs. Headers and
 * tables are read through a Reader that remembers failure, which lets several fields be fetched
 * before one check. Parsed blocks store offsets into bytes the resource owns, and queries follow
 * keys down from the root.
 */
#include "core/versioninfo/pe_version_resource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "core/base/names.h"
#include "core/base/unicode.h"

namespace quillon {
namespace {

constexpr uint32_t kVersionResourceType = 16;
constexpr uint32_t kHighBit = 0x80000000u;
constexpr std::size_t kMaxSections = 96;
constexpr std::size_t kMaxDirectoryEntries = 4096;
// The block's length is a 16-bit field, so a version resource never needs more.
constexpr uint32_t kMaxVersionResource = 0xFFFF;

class FileByteSource : public TByteSource {
 public:
  FileByteSource(int fd, uint64_t size) : fd_(fd), size_(size) {}
  ~FileByteSource() override { ::close(fd_); }
  uint64_t Size() const override { return size_; }
  bool Read(uint64_t offset, void* out, std::size_t count) const override {
    // Subtracting instead of adding keeps the test right for huge offsets, where offset + count
    // would wrap to a small number.
    if (offset > size_ || count > size_ - offset) return false;
    auto* to = static_cast<char*>(out);
    while (count > 0) {
      const ssize_t got = ::pread(fd_, to, count, static_cast<off_t>(offset));
      if (got <= 0) return false;
      to += got, offset += static_cast<uint64_t>(got), count -= static_cast<std::size_t>(got);
    }
    return true;
  }

 private:
  int fd_;
  uint64_t size_;
};

// Little-endian reads with a failure flag that stays down: after one failed read the later ones
// skip the source and yield 0. Callers may read several fields in a row, but must test ok before
// using them.
struct Reader {
  const TByteSource& source;
  bool ok = true;

  uint16_t U16(uint64_t offset) {
    unsigned char b[2] = {};
    ok = ok && source.Read(offset, b, 2);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
  }
  uint32_t U32(uint64_t offset) {
    unsigned char b[4] = {};
    ok = ok && source.Read(offset, b, 4);
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
  }
};

// The fields of a PE image's headers that lead to its data directories and sections; none
// unless the source starts with "MZ" and points to a "PE\0\0" signature followed by a PE32 or
// PE32+ optional header.
struct PeHeaders {
  uint64_t optional = 0;  // file offset of the optional header
  uint16_t optionalSize = 0;
  uint16_t sectionCount = 0;
  uint64_t directories = 0;  // offset of the data directories inside the optional header
  uint32_t directoryCount = 0;
};

std::optional<PeHeaders> ReadPeHeaders(Reader& r) {
  if (r.U16(0) != 0x5A4D) return std::nullopt;  // "MZ"
  const uint64_t pe = r.U32(0x3C);
  if (!r.ok || r.U32(pe) != 0x00004550) return std::nullopt;  // "PE\0\0"
  PeHeaders headers;
  headers.sectionCount = r.U16(pe + 6);
  headers.optionalSize = r.U16(pe + 20);
  headers.optional = pe + 24;
  const uint16_t magic = r.U16(headers.optional);
  if (!r.ok) return std::nullopt;
  uint64_t countField = 0;
  // PE32+ has wider fields ahead of the directories, so these begin at 112 instead of 96. Their
  // count sits 4 bytes before them in both formats.
  if (magic == 0x10B) {
    countField = 92, headers.directories = 96;
  } else if (magic == 0x20B) {
    countField = 108, headers.directories = 112;
  } else {
    return std::nullopt;
  }
  headers.directoryCount = r.U32(headers.optional + countField);
  if (!r.ok) return std::nullopt;
  return headers;
}

// None when the header announces too few directories or the entry lies outside the optional
// header or the source.
std::optional<TPeDirectory> DirectoryOf(Reader& r, const PeHeaders& headers, uint32_t index) {
  // Entries take 8 bytes: directory 2 of a PE32+ header lies at 112 + 16 = 128 and needs an
  // optional header of at least 136 bytes.
  const uint64_t entry = headers.directories + uint64_t{index} * 8;
  if (headers.directoryCount <= index || entry + 8 > headers.optionalSize) return std::nullopt;
  const TPeDirectory directory{r.U32(headers.optional + entry), r.U32(headers.optional + entry + 4)};
  if (!r.ok) return std::nullopt;
  return directory;
}

struct Section {
  uint32_t virtualAddress;
  uint32_t virtualSize;
  uint32_t rawSize;
  uint32_t rawOffset;
};

// File offset of count bytes at rva, all inside one section's raw data and the file.
std::optional<uint64_t> MapRva(const std::vector<Section>& sections, uint64_t fileSize, uint32_t rva, uint32_t count) {
  // A section at 0x3000 with raw data at 0x1200 maps 0x3010 to 0x1210. A range that runs past a
  // section's raw size is tried against the later sections, since bytes that exist only in memory
  // have no file offset.
  for (const Section& s : sections) {
    if (rva < s.virtualAddress) continue;
    const uint64_t delta = rva - s.virtualAddress;
    if (delta + count > s.rawSize) continue;
    const uint64_t offset = uint64_t{s.rawOffset} + delta;
    if (offset + count > fileSize) return std::nullopt;
    return offset;
  }
  return std::nullopt;
}

uint16_t Le16(std::string_view bytes, std::size_t offset) {
  return static_cast<uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                               static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

uint32_t Le32(std::string_view bytes, std::size_t offset) {
  return static_cast<uint32_t>(Le16(bytes, offset)) | static_cast<uint32_t>(Le16(bytes, offset + 2)) << 16;
}

std::size_t Align4(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

bool SameKey(std::u16string_view key, std::string_view ascii) {
  if (key.size() != ascii.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    // Units above 0x7F are refused before the cast, which would otherwise cut 0x141 down to 0x41
    // and match it with "A".
    if (key[i] > 0x7F || ToLowerAscii(static_cast<char>(key[i])) != ToLowerAscii(ascii[i])) return false;
  }
  return true;
}

}  // namespace

bool TMemoryByteSource::Read(uint64_t offset, void* out, std::size_t count) const {
  if (offset > bytes_.size() || count > bytes_.size() - offset) return false;
  std::memcpy(out, bytes_.data() + offset, count);
  return true;
}

std::unique_ptr<TByteSource> OpenFileByteSource(const std::string& fileName) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  // A directory can also be opened for reading, so the kind is checked here. Until FileByteSource
  // takes fd over, closing it is this function's duty.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<FileByteSource>(fd, static_cast<uint64_t>(info.st_size));
}

std::optional<TPeDirectory> ReadPeDirectory(const TByteSource& source, uint32_t index) {
  Reader r{source};
  const auto headers = ReadPeHeaders(r);
  return headers ? DirectoryOf(r, *headers, index) : std::nullopt;
}

std::optional<std::string> ReadVersionResourceBytes(const TByteSource& source) {
  Reader r{source};
  const uint64_t size = source.Size();
  const auto headers = ReadPeHeaders(r);
  if (!headers) return std::nullopt;
  constexpr uint32_t kResourceDirectory = 2;
  const auto resources = DirectoryOf(r, *headers, kResourceDirectory);
  const uint16_t sectionCount = headers->sectionCount;
  if (!resources || resources->rva == 0 || sectionCount == 0 || sectionCount > kMaxSections) return std::nullopt;
  const uint32_t resourceRva = resources->rva;

  std::vector<Section> sections;
  // The section table starts where the optional header's declared size ends, whatever the format's
  // usual size is.
  const uint64_t table = headers->optional + headers->optionalSize;
  for (uint16_t i = 0; i < sectionCount; ++i) {
    const uint64_t at = table + uint64_t{i} * 40;
    sections.push_back({r.U32(at + 12), r.U32(at + 8), r.U32(at + 16), r.U32(at + 20)});
  }
  if (!r.ok) return std::nullopt;

  // Directory offsets count from the resource root; every structure read must lie inside the
  // section that holds the root.
  auto at = [&](uint32_t offsetFromRoot, uint32_t count) -> std::optional<uint64_t> {
    // Without this test the sum could wrap: root 0xFFFFF000 plus offset 0x2000 would give 0x1000
    // and land in an unrelated section.
    if (offsetFromRoot > UINT32_MAX - resourceRva) return std::nullopt;
    return MapRva(sections, size, resourceRva + offsetFromRoot, count);
  };
  // The target of the entry with the wanted id, or with fallback of the first entry of the
  // wanted kind (subdirectory or data).
  auto pick = [&](uint32_t directory, uint32_t wantedId, bool wantDirectory, bool fallback) -> std::optional<uint32_t> {
    const auto header = at(directory, 16);
    if (!header) return std::nullopt;
    const uint32_t entries = uint32_t{r.U16(*header + 12)} + r.U16(*header + 14);
    if (!r.ok || entries > kMaxDirectoryEntries) return std::nullopt;
    std::optional<uint32_t> first;
    for (uint32_t i = 0; i < entries; ++i) {
      const auto entry = at(directory + 16 + i * 8, 8);
      if (!entry) return std::nullopt;
      const uint32_t name = r.U32(*entry);
      const uint32_t target = r.U32(*entry + 4);
      if (!r.ok) return std::nullopt;
      // The target's high bit marks a subdirectory, and the name's high bit marks a string name
      // instead of an id. Entries of the wrong kind are passed over, while string-named ones can
      // still serve as the fallback.
      if (((target & kHighBit) != 0) != wantDirectory) continue;
      if ((name & kHighBit) == 0 && name == wantedId) return target & ~kHighBit;
      if (!first) first = target & ~kHighBit;
    }
    return fallback ? first : std::nullopt;
  };

  // The levels are type, name and language. The type must match exactly; name 1 is preferred, but
  // another will do. UINT32_MAX cannot equal an id whose high bit is clear, so the first data
  // entry is taken whatever its language.
  const auto types = pick(0, kVersionResourceType, true, false);
  if (!types) return std::nullopt;
  const auto names = pick(*types, 1, true, true);
  if (!names) return std::nullopt;
  const auto data = pick(*names, UINT32_MAX, false, true);
  if (!data) return std::nullopt;
  const auto dataEntry = at(*data, 16);
  if (!dataEntry) return std::nullopt;
  const uint32_t dataRva = r.U32(*dataEntry);
  const uint32_t dataSize = r.U32(*dataEntry + 4);
  if (!r.ok || dataSize == 0 || dataSize > kMaxVersionResource + 1) return std::nullopt;
  // The data entry holds an RVA, not an offset from the resource root, so it is mapped without
  // going through at().
  const auto dataOffset = MapRva(sections, size, dataRva, dataSize);
  if (!dataOffset) return std::nullopt;
  std::string bytes(dataSize, '\0');
  if (!source.Read(*dataOffset, bytes.data(), bytes.size())) return std::nullopt;
  return bytes;
}

// Reads the 6-byte header, key and value, then calls itself for the children with this block's end
// as their limit. The depth limit keeps deeply nested input from exhausting the stack. An accepted
// block lies wholly before end.
bool TVersionResource::ParseBlock(std::string_view bytes, std::size_t offset, std::size_t end, int depth,
                                  Block& block) {
  if (depth > 8 || offset + 6 > end) return false;
  const std::size_t length = Le16(bytes, offset);
  const std::size_t valueLength = Le16(bytes, offset + 2);
  block.type = Le16(bytes, offset + 4);
  if (length < 6 || offset + length > end) return false;
  const std::size_t blockEnd = offset + length;
  std::size_t cursor = offset + 6;
  for (;; cursor += 2) {
    if (cursor + 2 > blockEnd) return false;
    const char16_t c = Le16(bytes, cursor);
    if (c == 0) break;
    block.key.push_back(c);
  }
  // Skips the terminator and the padding. For "Translation" in a block at 0, the terminator is at
  // 28, and 30 rounds up to 32. The last block may lack padding, hence the clamp.
  cursor = std::min(Align4(cursor + 2), blockEnd);
  // Text values count their length in characters, binary ones in bytes; writers differ, so
  // the value never reaches past its block.
  const std::size_t valueBytes = block.type == 1 ? valueLength * 2 : valueLength;
  block.valueOffset = cursor;
  block.valueBytes = std::min(valueBytes, blockEnd - cursor);
  cursor = std::min(Align4(cursor + block.valueBytes), blockEnd);
  while (cursor + 6 <= blockEnd) {
    Block child;
    // A child that does not parse ends the list, but the block keeps its value and the children
    // read so far.
    if (!ParseBlock(bytes, cursor, blockEnd, depth + 1, child)) break;
    // A parsed child is at least 6 bytes long, so the loop moves forward; rounding up steps over
    // padding between siblings.
    cursor = Align4(cursor + Le16(bytes, cursor));
    block.children.push_back(std::move(child));
  }
  return true;
}

std::optional<TVersionResource> TVersionResource::Parse(std::string bytes) {
  TVersionResource resource;
  // The bytes move in before parsing, and blocks hold offsets instead of pointers, so the tree
  // stays valid when the resource is moved.
  resource.bytes_ = std::move(bytes);
  if (!ParseBlock(resource.bytes_, 0, resource.bytes_.size(), 0, resource.root_)) return std::nullopt;
  if (!SameKey(resource.root_.key, "VS_VERSION_INFO")) return std::nullopt;
  return resource;
}

const TVersionResource::Block* TVersionResource::Child(const Block& parent, std::string_view key) {
  for (const Block& child : parent.children) {
    if (SameKey(child.key, key)) return &child;
  }
  return nullptr;
}

std::optional<TFixedFileInfo> TVersionResource::FixedInfo() const {
  if (root_.valueBytes < 52) return std::nullopt;
  const std::string_view v = std::string_view(bytes_).substr(root_.valueOffset);
  TFixedFileInfo info;
  info.signature = Le32(v, 0);
  info.fileVersionMS = Le32(v, 8);
  info.fileVersionLS = Le32(v, 12);
  info.productVersionMS = Le32(v, 16);
  info.productVersionLS = Le32(v, 20);
  // Flags outside the mask are dropped: 0x41 under mask 0x3F gives 0x01.
  info.fileFlags = Le32(v, 28) & Le32(v, 24);
  info.fileType = Le32(v, 36);
  return info;
}

std::optional<std::string> TVersionResource::Translation() const {
  const Block* vars = Child(root_, "VarFileInfo");
  const Block* translation = vars ? Child(*vars, "Translation") : nullptr;
  if (!translation) return std::nullopt;
  return bytes_.substr(translation->valueOffset, translation->valueBytes);
}

std::optional<std::string> TVersionResource::StringValue(std::string_view table, std::string_view name) const {
  const Block* strings = Child(root_, "StringFileInfo");
  const Block* tableBlock = strings ? Child(*strings, table) : nullptr;
  const Block* value = tableBlock ? Child(*tableBlock, name) : nullptr;
  if (!value) return std::nullopt;
  std::u16string text;
  // An odd last byte is ignored, and the text ends at the first zero unit, so a terminator counted
  // in the length stays out of the result.
  for (std::size_t i = 0; i + 1 < value->valueBytes; i += 2) {
    const char16_t c = Le16(bytes_, value->valueOffset + i);
    if (c == 0) break;
    text.push_back(c);
  }
  return Utf16ToUtf8(text);
}

}  // namespace quillon

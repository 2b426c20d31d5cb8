// Reads the version-information resource of a Windows executable (the published PE/COFF
// layout) on any platform, and answers queries on it by path, as the platform's API does.
// Every length and offset taken from the file is checked; bad input answers "no resource".
// The headers' data directories are open to other readers of such images.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Random access to the bytes of a file or a buffer.
class TByteSource {
 public:
  virtual ~TByteSource() = default;
  virtual uint64_t Size() const = 0;
  // Fills out with count bytes from offset; false when they are not all there.
  virtual bool Read(uint64_t offset, void* out, std::size_t count) const = 0;
};

class TMemoryByteSource : public TByteSource {
 public:
  explicit TMemoryByteSource(std::string_view bytes) : bytes_(bytes) {}
  uint64_t Size() const override { return bytes_.size(); }
  bool Read(uint64_t offset, void* out, std::size_t count) const override;

 private:
  std::string_view bytes_;
};

// A file opened for reading; empty when it cannot be opened.
std::unique_ptr<TByteSource> OpenFileByteSource(const std::string& fileName);

// Where one of a PE image's data directories lies (an RVA) and its size.
struct TPeDirectory {
  uint32_t rva = 0;
  uint32_t size = 0;
};
// Data directory index of the optional header, or none when the source is not a PE image or its
// header holds fewer directories.
std::optional<TPeDirectory> ReadPeDirectory(const TByteSource& source, uint32_t index);

// The raw version resource (a VS_VERSIONINFO block), or none when the source is not a PE
// image, has no version resource, or its tables point outside the file.
std::optional<std::string> ReadVersionResourceBytes(const TByteSource& source);

struct TFixedFileInfo {
  uint32_t signature = 0;
  uint32_t fileVersionMS = 0;
  uint32_t fileVersionLS = 0;
  uint32_t productVersionMS = 0;
  uint32_t productVersionLS = 0;
  uint32_t fileFlags = 0;
  uint32_t fileType = 0;
};

// A parsed version resource. Keys compare without regard to ASCII case.
class TVersionResource {
 public:
  // None when the block's own lengths are inconsistent.
  static std::optional<TVersionResource> Parse(std::string bytes);

  // "\" of the platform's query: the fixed information, when the block has it.
  std::optional<TFixedFileInfo> FixedInfo() const;
  // "\VarFileInfo\Translation": the raw bytes of the value (pairs of language and code page).
  std::optional<std::string> Translation() const;
  // "\StringFileInfo\<table>\<name>", table as 8 hexadecimal digits; UTF-8.
  std::optional<std::string> StringValue(std::string_view table, std::string_view name) const;

 private:
  struct Block {
    std::u16string key;
    uint16_t type = 0;
    std::size_t valueOffset = 0;
    std::size_t valueBytes = 0;
    std::vector<Block> children;
  };
  static bool ParseBlock(std::string_view bytes, std::size_t offset, std::size_t end, int depth, Block& block);
  static const Block* Child(const Block& parent, std::string_view key);

  std::string bytes_;
  Block root_;
};

}  // namespace quillon

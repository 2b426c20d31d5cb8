// A file-system image under construction, as the image builder fills it: folders and files at
// "\"-separated image paths, a volume name, the file systems to write and an optional boot
// entry; the finished image is read as a stream of 2048-byte blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class IDiscRecorder;

// The bits of a file-system mask.
namespace disc_file_systems {
inline constexpr uint32_t kISO9660 = 1;
inline constexpr uint32_t kJoliet = 2;
inline constexpr uint32_t kUDF = 4;
}  // namespace disc_file_systems

// The physical media type whose defaults an image for a file takes.
inline constexpr int32_t kMediaTypeDisk = 12;

struct TBootOptions {
  std::string Manufacturer;
  uint8_t Emulation = 0;   // 0: no emulation
  uint8_t PlatformId = 0;  // 0: x86
  std::string File;        // read when the image is written
};

// A file of the machine that goes into the image; read when the image is written.
struct TImageFile {
  std::string Source;
  int64_t Size = 0;
  // Seconds since 1970 UTC; the image's own time when absent.
  std::optional<int64_t> ModifiedTime;
  std::optional<int64_t> AccessedTime;
};

// Where an image for a recorder's medium begins. A medium that is overwritten in place keeps
// its sessions apart by a table in its first 64 KiB, which each new session rewrites.
struct TMediumPlacement {
  int64_t StartBlock = 0;
  bool RewritesHead = false;
};

// The finished image, read once from its start. Read fills the buffer but for the last part
// and answers 0 at the end; it raises EDiscError when the writer fails.
class IDiscImageStream {
 public:
  virtual ~IDiscImageStream() = default;
  virtual std::size_t Read(unsigned char* buffer, std::size_t size) = 0;
  virtual int64_t Size() = 0;
  // The medium's block the image starts at; 0 for an image made for a file.
  virtual int64_t StartBlock() { return 0; }
  // The 64 KiB written over the medium's first blocks once the image is on it; empty for none.
  virtual std::string_view Head() { return {}; }
};

struct TDiscImageResult {
  std::unique_ptr<IDiscImageStream> ImageStream;
  uint32_t TotalBlocks = 0;
  uint32_t BlockSize = 0;
  // What readers of the image will not see as it was given (a name the image had to change),
  // one line each, for the log.
  std::vector<std::string> Warnings;
};

// Previous sessions of a disc, as a writer hands them over for import: read from the medium
// already, so an import that cannot be done fails before anything is built or written.
class IDiscSessions {
 public:
  virtual ~IDiscSessions() = default;
  // Where the session that imports these begins.
  virtual int64_t NextWritableBlock() = 0;
};

// Every failure raises EDiscError with its code: a name already in its folder (compared
// without case) raises kDiscErrorDuplicateName; a folder whose parent is missing, or an empty
// name, kDiscErrorInvalidParameter.
class IDiscImage {
 public:
  virtual ~IDiscImage() = default;

  virtual void SetMaxMediaBlocksFromDevice(IDiscRecorder& recorder) = 0;
  virtual void ChooseImageDefaultsForMediaType(int32_t mediaType) = 0;
  // 0: no limit.
  virtual void SetFreeMediaBlocks(int64_t blocks) = 0;
  virtual void SetVolumeName(const std::string& name) = 0;
  virtual void SetFileSystemsToCreate(uint32_t mask) = 0;
  virtual void SetBootImage(const TBootOptions& options) = 0;
  virtual void ImportFileSystem(IDiscSessions& sessions) = 0;

  // Image paths begin with "\" ("\" alone is the root); a folder's parent must exist.
  virtual void AddDirectory(const std::string& imagePath) = 0;
  virtual void AddFile(const std::string& imagePath, const TImageFile& file) = 0;

  virtual TDiscImageResult CreateResultImage() = 0;
};

// The image tree of our own, written as ISO 9660 with Rock Ridge (and Joliet) with an El Torito
// entry by libisofs, which starts on the first image written.
std::unique_ptr<IDiscImage> NewDiscImage();

}  // namespace quillon

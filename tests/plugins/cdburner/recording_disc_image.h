// A disc image for builder tests: it keeps the image rules (through the image tree), records
// every folder and file it is given, and finishes as an image of the size the test sets.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "plugins/cdburner/disc/disc_image.h"
#include "plugins/cdburner/disc/image_tree.h"

namespace quillon::testing {

// Collects, as lines of text, the calls a builder makes on its disc image, so that a test can
// compare their order and arguments. The image and the test share one record, which therefore
// stays readable after the builder has let the image go. Folders and files pass through the image
// tree before they are noted, and the finished image is a stream of zeros whose length comes from
// the two sizes in the record. Those sizes must be set before CreateResultImage is called.
struct TImageRecord {
  std::vector<std::string> Calls;  // "dir \A", "file \A\x.txt <source>", "volume V", "systems 3", "boot <file>"
  uint32_t TotalBlocks = 1;
  uint32_t BlockSize = 2048;
};

// Produces its bytes on demand, so even an image of several gigabytes takes no memory or disk
// space.
class TZeroStream final : public IDiscImageStream {
 public:
  explicit TZeroStream(int64_t size) : left_(size), size_(size) {}
  std::size_t Read(unsigned char* buffer, std::size_t size) override {
    // Gives at most what is left: with 2048 bytes remaining, a request for 5000 returns 2048 and
    // the next one returns 0, which marks the end.
    const std::size_t n = std::size_t(std::min<int64_t>(left_, int64_t(size)));
    std::memset(buffer, 0, n);
    left_ -= int64_t(n);
    return n;
  }
  // The full length, unchanged by reading.
  int64_t Size() override { return size_; }

 private:
  int64_t left_;
  int64_t size_;
};

class TRecordingDiscImage final : public IDiscImage {
 public:
  explicit TRecordingDiscImage(std::shared_ptr<TImageRecord> record) : record_(std::move(record)) {}

  void SetMaxMediaBlocksFromDevice(IDiscRecorder&) override { record_->Calls.push_back("device size"); }
  void ChooseImageDefaultsForMediaType(int32_t type) override {
    record_->Calls.push_back("media " + std::to_string(type));
  }
  void SetFreeMediaBlocks(int64_t blocks) override { record_->Calls.push_back("free " + std::to_string(blocks)); }
  void SetVolumeName(const std::string& name) override { record_->Calls.push_back("volume " + name); }
  void SetFileSystemsToCreate(uint32_t mask) override { record_->Calls.push_back("systems " + std::to_string(mask)); }
  void SetBootImage(const TBootOptions& options) override {
    // An empty manufacturer still leaves the blank after the file name, so expected lines must
    // include it.
    record_->Calls.push_back("boot " + options.File + " " + options.Manufacturer);
  }
  void ImportFileSystem(IDiscSessions&) override { record_->Calls.push_back("import"); }
  void AddDirectory(const std::string& path) override {
    // The tree goes first, so a path it refuses by raising leaves no line in the record. AddFile
    // keeps the same order.
    tree_.AddFolder(path);
    record_->Calls.push_back("dir " + path);
  }
  void AddFile(const std::string& path, const TImageFile& file) override {
    tree_.AddFile(path, file);
    record_->Calls.push_back("file " + path + " " + file.Source);
  }
  TDiscImageResult CreateResultImage() override {
    TDiscImageResult result;
    result.TotalBlocks = record_->TotalBlocks;
    result.BlockSize = record_->BlockSize;
    // Widened before multiplying, because the product can pass 32 bits: 2,500,000 blocks of 2048
    // bytes are 5,120,000,000 bytes.
    result.ImageStream = std::make_unique<TZeroStream>(int64_t(result.TotalBlocks) * result.BlockSize);
    return result;
  }

 private:
  std::shared_ptr<TImageRecord> record_;
  TImageTree tree_;
};

}  // namespace quillon::testing

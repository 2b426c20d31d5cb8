/*
 * Copies a finished image stream to disk in batches of up to 256 blocks. WriteImageFile first
 * checks the stream's length against the block geometry, then opens the output, and only then
 * enters the copy loop, where a batch moves the block count, the progress and the abort check
 * forward. Failures are reported through params and answered with false; Commit comes after the
 * loop, once the data is written.
 */
#include "plugins/cdburner/image_file_writer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"

namespace quillon {

namespace {

// Blocks read and written at a time: the progress and the abort check follow each batch.
constexpr uint32_t kBlocksPerBatch = 256;

}  // namespace

// Dividing by the last index rather than the count lets the final block reach 100: of 101 blocks,
// index 50 gives 50 and index 100 gives 100. The early return keeps a single block from dividing
// by zero.
int32_t WritePercent(uint32_t block, uint32_t totalBlocks) {
  if (totalBlocks <= 1) return 100;
  return int32_t(std::lround(double(block) / double(totalBlocks - 1) * 100.0));
}

bool WriteImageFile(TCreateFileSystemParams& params, const std::string& isoFile) {
  IDiscImageStream& stream = *params.DataStream;
  const uint32_t blockSize = params.BlockSize;
  const uint32_t totalBlocks = params.TotalBlocks;
  // Both factors are widened first, since 3000000 blocks of 2048 bytes make 6144000000, more than
  // 32 bits hold.
  if (stream.Size() != int64_t(totalBlocks) * int64_t(blockSize)) {
    params.SendMessage("Block size * totalblocks <> totalsize!", TStatusTag::Error);
    return false;
  }
  std::unique_ptr<TAtomicFile> file;
  try {
    file = std::make_unique<TAtomicFile>(isoFile, TLinkAtPath::Follow);
  } catch (const std::exception& e) {
    params.SendMessage(std::string("Unabled to create output ISO file : ") + e.what(), TStatusTag::Error);
    return false;
  }
  params.SendMessage("Writing to file...", TStatusTag::Information);
  std::vector<unsigned char> buffer(std::size_t(blockSize) * kBlocksPerBatch);
  int32_t lastPercent = 0;
  try {
    for (uint32_t block = 0; block < totalBlocks;) {
      const uint32_t batch = std::min(kBlocksPerBatch, totalBlocks - block);
      const std::size_t got = stream.Read(buffer.data(), std::size_t(batch) * blockSize);
      if (got == 0) break;
      file->Write(std::string_view(reinterpret_cast<const char*>(buffer.data()), got));
      // Rounding up counts a partial block as one, so block is at least 1 here and block - 1
      // cannot wrap.
      block += uint32_t((got + blockSize - 1) / blockSize);
      const int32_t percent = WritePercent(block - 1, totalBlocks);
      if (percent != lastPercent) {
        params.SendProgress("Writing...", percent);
        lastPercent = percent;
      }
      if (params.Aborting.load()) {
        // The temporary file goes with the writer: no part of an image is left behind.
        params.SendMessage("Aborted", TStatusTag::Error);
        return false;
      }
    }
    file->Commit();
  } catch (const std::exception& e) {
    params.SendMessage(std::string("Error writing ISO file : ") + e.what(), TStatusTag::Error);
    return false;
  }
  params.SendMessage("ISO file writtten.", TStatusTag::Success);
  return true;
}

}  // namespace quillon

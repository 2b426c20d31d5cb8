// The disc image builder: lays out file selections, or a file set's files, in the folders of a
// new image, optionally makes it bootable and imports earlier sessions, checks its size and
// hands it back as a stream. Every message goes through the action that asked for the image.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/base/string_list.h"
#include "core/types/action_types.h"
#include "plugins/cdburner/disc/disc_image.h"

namespace quillon {

class IDiscRecorder;
class IDiscSessions;

// What the builder asks of the action it builds for.
class IDiscBuildHost {
 public:
  virtual ~IDiscBuildHost() = default;
  virtual void SendMessage(const std::string& text, TStatusTag tag) = 0;
  virtual void SendProgress(const std::string& statusText, int32_t percent) = 0;
  // Logs a failure itself and answers false.
  virtual bool TryExpandExpression(const std::string& propertyName, const std::string& value, std::string& result,
                                   bool failIfBlank) = 0;
};

// Kept by the calling action as a field and filled before each build.
struct TCreateFileSystemParams {
  IDiscBuildHost* Action = nullptr;
  IDiscRecorder* recorder = nullptr;  // none when building for a file
  IDiscSessions* MultiSessionInterfaces = nullptr;
  bool ReportFilesAdded = false;
  std::string VolumeName;
  TStringList FileList;  // selection lines, or a file set's paths
  std::unique_ptr<IDiscImageStream> DataStream;
  uint32_t FileSystems = 0;
  bool UseFileSet = false;
  std::string FileSetBaseDir;
  bool FailIfFilesMissing = false;
  bool IncludeHiddenFiles = false;
  bool FailIfImageTooBig = false;
  int64_t MaxImageSize = 0;  // megabytes
  // Set by a termination on another thread.
  std::atomic<bool> Aborting{false};
  uint32_t BlockSize = 0;
  uint32_t TotalBlocks = 0;
  std::string BootImageFile;
  bool PreserveFileDateTime = false;
  // Makes the image; NewDiscImage when empty.
  std::function<std::unique_ptr<IDiscImage>()> MakeImage;

  void SendMessage(const std::string& text, TStatusTag tag) const;
  void SendProgress(const std::string& statusText, int32_t percent) const;
  // Never fails on a blank result.
  bool TryExpandExpression(const std::string& propertyName, const std::string& value, std::string& result) const;
  void Cleanup();
};

// True when DataStream, BlockSize and TotalBlocks hold a finished image; a false answer has
// been logged. Errors of the image outside the guarded steps are raised to the caller.
bool CreateMediaFileSystem(TCreateFileSystemParams& params);

}  // namespace quillon

// The writers a recorder makes: the data writer that puts a finished image on the medium,
// reporting progress and taking a cancel, and the eraser of rewritable media. Both answer
// whether they can work with the recorder and its medium, and what medium that is.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace quillon {

class IDiscImageStream;
class IDiscSessions;

// The data writer's phases, as progress reports them.
namespace disc_write_actions {
inline constexpr int32_t kInitializingHardware = 2;
inline constexpr int32_t kWritingData = 4;
inline constexpr int32_t kFinalization = 5;
inline constexpr int32_t kCompleted = 6;
inline constexpr int32_t kVerifying = 7;
}  // namespace disc_write_actions

// Progress counts sectors: the recorder library knows how far it is, not how long it takes.
struct TDataWriterProgress {
  int64_t TotalSectors = 0;
  int64_t WrittenSectors = 0;
  int32_t CurrentAction = disc_write_actions::kInitializingHardware;
};

class IDiscDataWriter {
 public:
  using TUpdate = std::function<void(IDiscDataWriter& writer, const TDataWriterProgress& progress)>;

  virtual ~IDiscDataWriter() = default;
  virtual void SetClientName(const std::string& name) = 0;
  virtual void SetForceMediaToBeClosed(bool value) = 0;
  virtual bool IsRecorderSupported() = 0;
  virtual bool IsCurrentMediaSupported() = 0;
  // The physical media types the disc texts name; 0 without a medium.
  virtual int32_t CurrentPhysicalMediaType() = 0;
  virtual bool MediaHeuristicallyBlank() = 0;
  // The medium's last session, read for an image to import; raises EDiscError when it cannot be.
  virtual std::unique_ptr<IDiscSessions> MultisessionInterfaces() = 0;
  virtual bool OffersBurnVerification() = 0;
  virtual void SetBurnVerificationLevel(int32_t level) = 0;
  // Called on the writing thread while Write runs.
  virtual void SetUpdate(TUpdate update) = 0;
  // Returns when the burn has ended; raises EDiscError on a failure and after a cancel.
  virtual void Write(IDiscImageStream& stream) = 0;
  // Safe from the update handler and from another thread while Write runs.
  virtual void CancelWrite() = 0;
};

class IDiscEraser {
 public:
  using TUpdate = std::function<void(int64_t elapsed, int64_t total)>;

  virtual ~IDiscEraser() = default;
  virtual void SetClientName(const std::string& name) = 0;
  virtual void SetFullErase(bool value) = 0;
  virtual bool IsRecorderSupported() = 0;
  virtual bool IsCurrentMediaSupported() = 0;
  virtual int32_t CurrentPhysicalMediaType() = 0;
  virtual void SetUpdate(TUpdate update) = 0;
  // Returns when the erase has ended; raises EDiscError (kDiscErrorNotErasable for a medium that
  // cannot be erased).
  virtual void EraseMedia() = 0;
};

}  // namespace quillon

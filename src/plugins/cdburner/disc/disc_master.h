// The machine's disc recorders as the disc actions see them: a master that counts them and
// names each by a unique identifier, and a recorder bound to one identifier. Real drives are
// reached through an installed master; without one the machine shows no recorder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plugins/cdburner/disc/disc_image.h"

namespace quillon {

class IDiscDataWriter;
class IDiscEraser;

// Receives what the recorder library reports while it works, for the run log.
enum class TDiscNote { Information, Warning };
using TDiscMessageSink = std::function<void(const std::string& text, TDiscNote kind)>;

// A recorder is taken for exclusive use on the first operation that needs its medium and
// given back when the object goes, on every path.
class IDiscRecorder {
 public:
  virtual ~IDiscRecorder() = default;
  // Binds the object to the recorder of that identifier; raises EDiscError.
  virtual void InitializeDiscRecorder(const std::string& uniqueId) = 0;
  // The addresses the recorder is reached by, first the one burner strings name (a device
  // path such as /dev/sr0, or a pseudo-drive "stdio:<file>"); none hold a blank.
  virtual std::vector<std::string> VolumePathNames() = 0;
  virtual std::string ProductId() = 0;
  // The blocks the current medium can take, for an image sized from the device.
  virtual int64_t FreeMediaBlocks() = 0;
  // Where an image for the current medium begins.
  virtual TMediumPlacement MediumPlacement() = 0;

  // Each raises EDiscError.
  virtual void EjectMedia() = 0;
  virtual void CloseTray() = 0;
  virtual void AcquireExclusiveAccess(bool force, const std::string& clientName) = 0;
  virtual void ReleaseExclusiveAccess() = 0;

  virtual std::unique_ptr<IDiscDataWriter> CreateDataWriter() = 0;
  virtual std::unique_ptr<IDiscEraser> CreateEraser() = 0;
  // Where the library's messages go; none drops them.
  virtual void SetMessageSink(TDiscMessageSink sink) = 0;
};

class IDiscMaster {
 public:
  virtual ~IDiscMaster() = default;
  virtual int Count() = 0;
  // Raises EDiscError outside 0 .. Count() - 1.
  virtual std::string Item(int index) = 0;
  // A new recorder object, not yet bound.
  virtual std::unique_ptr<IDiscRecorder> CreateRecorder() = 0;
};

// Makes the master; raising means the recorders cannot be reached at all.
using TDiscMasterFactory = std::function<std::unique_ptr<IDiscMaster>()>;

// The installed factory's master, or a master without recorders when none is installed.
std::unique_ptr<IDiscMaster> CreateDiscMaster();
// Installs a factory (empty: back to none) and answers the one it replaced.
TDiscMasterFactory SetDiscMasterFactory(TDiscMasterFactory factory);

}  // namespace quillon

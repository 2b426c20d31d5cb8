// The machine's disc recorders as the disc actions see them: a master that counts them and
// names each by a unique identifier, and a recorder bound to one identifier. Real drives are
// reached through an installed master; without one the machine shows no recorder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quillon {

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

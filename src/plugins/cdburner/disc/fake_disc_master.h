// A scripted stand-in for the machine's recorders: the recorders it shows and the failures it
// raises are set up front, and it records what was asked of it. Tests use it, and so can a
// host that wants a run without drives to see recorders.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plugins/cdburner/disc/disc_master.h"

namespace quillon {

struct TFakeRecorderScript {
  std::string UniqueId;
  std::vector<std::string> VolumePaths;
  std::string ProductId;
  int64_t FreeMediaBlocks = 0;
  // Binding this recorder raises EDiscError with the code (0: it binds).
  uint32_t InitializeError = 0;
};

struct TFakeDiscScript {
  std::vector<TFakeRecorderScript> Recorders;
  // Making the master raises (the recorders cannot be reached at all).
  bool MasterFails = false;
};

class TFakeDiscMaster final : public IDiscMaster {
 public:
  explicit TFakeDiscMaster(std::shared_ptr<const TFakeDiscScript> script);

  int Count() override;
  std::string Item(int index) override;
  std::unique_ptr<IDiscRecorder> CreateRecorder() override;

  // A factory for SetDiscMasterFactory that plays the script; bound lists the identifiers
  // recorders were bound to, in order.
  static TDiscMasterFactory Factory(std::shared_ptr<const TFakeDiscScript> script,
                                    std::shared_ptr<std::vector<std::string>> bound = nullptr);

 private:
  std::shared_ptr<const TFakeDiscScript> script_;
  std::shared_ptr<std::vector<std::string>> bound_;
};

}  // namespace quillon

// A scripted stand-in for the machine's recorders: the recorders it shows, their media, the
// progress their writers report and the failures they raise are set up front, and it records
// what was asked of it. Tests use it, and so can a host that wants a run without drives.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "plugins/cdburner/disc/disc_master.h"

namespace quillon {

struct TFakeRecorderScript {
  TFakeRecorderScript() = default;
  TFakeRecorderScript(std::string uniqueId, std::vector<std::string> volumePaths, std::string productId,
                      int64_t freeMediaBlocks, uint32_t initializeError = 0)
      : UniqueId(std::move(uniqueId)),
        VolumePaths(std::move(volumePaths)),
        ProductId(std::move(productId)),
        FreeMediaBlocks(freeMediaBlocks),
        InitializeError(initializeError) {}

  std::string UniqueId;
  std::vector<std::string> VolumePaths;
  std::string ProductId;
  int64_t FreeMediaBlocks = 0;
  // Binding this recorder raises EDiscError with the code (0: it binds).
  uint32_t InitializeError = 0;

  // The medium: its type, and how many questions about it go unanswered before it is ready
  // (a medium that is never ready has MediumPresent false).
  bool MediumPresent = true;
  int32_t MediaType = 12;
  int NotReadyChecks = 0;
  bool Blank = true;
  bool OffersVerification = false;
  // Failures raised as EDiscError with these codes (0: none).
  uint32_t EjectError = 0;
  uint32_t LoadError = 0;
  uint32_t EraseError = 0;
  uint32_t WriteError = 0;
  // A write reports this many progress steps; the hook runs before each, on the writing thread.
  int ProgressSteps = 4;
  std::function<void(int step)> BeforeProgressStep;
};

struct TFakeDiscScript {
  std::vector<TFakeRecorderScript> Recorders;
  // Making the master raises (the recorders cannot be reached at all).
  bool MasterFails = false;
};

// What the fake recorders were asked, in order ("Eject", "Load", "Acquire", "Release",
// "Erase full", "Erase quick", "Write", "Cancel", "Verification 1", ...), and what was written.
class TFakeDiscLog {
 public:
  void Add(const std::string& call);
  std::vector<std::string> Calls() const;
  void SetWritten(std::string bytes);
  std::string Written() const;
  int NextMediumCheck();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
  std::string written_;
  int mediumChecks_ = 0;
};

class TFakeDiscMaster final : public IDiscMaster {
 public:
  explicit TFakeDiscMaster(std::shared_ptr<const TFakeDiscScript> script);

  int Count() override;
  std::string Item(int index) override;
  std::unique_ptr<IDiscRecorder> CreateRecorder() override;

  // A factory for SetDiscMasterFactory that plays the script; bound lists the identifiers
  // recorders were bound to, in order; log records the recorders' calls.
  static TDiscMasterFactory Factory(std::shared_ptr<const TFakeDiscScript> script,
                                    std::shared_ptr<std::vector<std::string>> bound = nullptr,
                                    std::shared_ptr<TFakeDiscLog> log = nullptr);

 private:
  std::shared_ptr<const TFakeDiscScript> script_;
  std::shared_ptr<std::vector<std::string>> bound_;
  std::shared_ptr<TFakeDiscLog> log_;
};

}  // namespace quillon

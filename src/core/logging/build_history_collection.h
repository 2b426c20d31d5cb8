// The application instance's entry to the runs in its log: a thin view over the archive.
#pragma once

#include <memory>
#include <string>

#include "core/logging/log_interfaces.h"

namespace quillon {

class TKWBuildHistoryCollection : public IKWBuildHistoryCollection {
 public:
  std::shared_ptr<IKWLogArchive> GetLogArchive() override { return FLogArchive; }
  void SetLogArchive(const std::shared_ptr<IKWLogArchive>& value) override { FLogArchive = value; }
  void DeleteBuildLog(const std::string& buildID) override {
    if (FLogArchive) FLogArchive->DeleteBuildLog(buildID);
  }
  // 0 without an archive.
  int GetCount() override { return FLogArchive ? FLogArchive->GetLogCount() : 0; }
  std::shared_ptr<IKWBuildHistoryItem> GetBuildHistoryItemByID(const std::string& buildID) override {
    return FLogArchive ? FLogArchive->GetBuildHistoryItemByID(buildID) : nullptr;
  }
  void ClearHistory() override {
    if (FLogArchive) FLogArchive->Clear();
  }

 private:
  std::shared_ptr<IKWLogArchive> FLogArchive;
};

}  // namespace quillon

// The action-package services' implementation: the loaded packages in load order, the indexes
// from type and options IDs to them, and the steps that load, register and reload packages.
#pragma once

#include <memory>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/actions/custom/custom_action_services.h"

namespace quillon {

class TKWCustomActionServices final : public IKWCustomActionServices {
 public:
  TKWCustomActionServices();

  bool GetLoaded() override { return false; }
  int32_t GetLoadErrorCount() override { return 0; }
  int32_t GetActionCount() override;
  bool LoadPackages(const std::string& folder, bool isIDE, bool showFileNames,
                    const std::string& packageList) override;
  bool ReloadPackage(const std::string& file) override;
  bool UnloadPackage(const std::string& file) override;
  void ReloadAllPackages() override;
  void LoadPackageFromStream(TStream& stream, const std::string& name, bool isIDE,
                             std::shared_ptr<IKWUserActionPackageDef>& definition) override;
  void LoadPackageFromEncryptedStream(TStream& stream, const std::string& name, bool isIDE,
                                      std::shared_ptr<IKWUserActionPackageDef>& definition) override;
  std::vector<std::string> GetPackageFiles() override;
  std::shared_ptr<IKWUserActionDef> FindActionDef(const std::string& typeID) override;
  std::shared_ptr<IKWUserOptionsDef> FindOptionsDef(const std::string& optionsID) override;
  std::shared_ptr<IKWUserActionPackageDef> FindActionPackage(const std::string& typeID) override;
  std::shared_ptr<IKWUserActionPackageDef> FindOptionsPackage(const std::string& optionsID) override;
  std::string ResolveActionTypeID(const std::string& typeID) override;
  std::shared_ptr<IKWUserActionDef> FindUnavailableAction(const std::string& storedName) override;
  void Clear() override;
  void SetPackageErrorCallback(TPackageLoadErrorCallback callback) override;
  void SetPackageFeedbackCallback(TPackageLoadFeedbackProc callback) override;

 private:
  using TPackage = std::shared_ptr<IKWUserActionPackageDef>;
  struct TActionEntry {
    TPackage Package;
    std::shared_ptr<IKWUserActionDef> Action;
  };

  // The definition, or none when it did not load or register; its problems are reported.
  TPackage LoadPackageFile(const std::string& file, bool isIDE, const std::string& description);
  // Clears the definition when the package is refused.
  void RegisterPackage(TPackage& definition, bool isIDE, const std::string& description);
  bool LoadAssociatedPlugin(IKWUserActionPackageDef& definition, bool isIDE);
  void ReportError(TPackageErrorReason reason, const std::string& packageName, const std::string& text);
  void ReportFeedback(const std::string& text);
  TPackage PackageByKey(const std::string& key);

  // Guards the package list, both indexes and the callbacks; never held while calling out.
  mutable std::shared_mutex lock_;
  std::vector<std::pair<std::string, TPackage>> packages_;
  std::unordered_map<std::string, TActionEntry> actionIndex_;
  std::unordered_map<std::string, TPackage> optionIndex_;
  std::vector<std::pair<std::string, std::string>> aliases_;
  TPackageLoadErrorCallback errorCallback_;
  TPackageLoadFeedbackProc feedbackCallback_;
};

}  // namespace quillon

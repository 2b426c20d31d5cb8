// The saved list of plug-in and action-definition packages, kept in the machine settings.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/string_list.h"
#include "core/contracts/package_loader_interface.h"

namespace quillon {

class TKWPackagesList : public IKWPackagesList {
 public:
  void LoadFromOptions() override;
  void SaveToOptions() override;
  std::string GetDescription(int index) override;
  std::string GetFileName(int index) override;
  int GetCount() override { return FKnownPackages.Count(); }
  void AddPackage(const std::string& file, const std::string& description, bool enabled) override;
  void DeletePackage(int index) override;
  void EnablePackage(const std::string& file) override;
  void DisablePackage(const std::string& file) override;
  void Clear() override;
  bool GetEnabled(int index) override;
  bool IsPackageEnabled(const std::string& file) override;
  bool IsKnownPackage(const std::string& file) override { return KnownPackageIndex(file) >= 0; }
  int KnownPackageIndex(const std::string& file) override;
  bool IsRemovedActionDefPackage(const std::string& file) override;
  void AddRemovedActionDefPAckage(const std::string& file) override;

  // The file-name entries of the disabled and removed lists (tests, editors).
  const TStringList& DisabledPackages() const { return FDisabledPackages; }
  const TStringList& RemovedActionDefPackages() const { return FRemovedActionDefPackages; }

 private:
  int DisabledPackageIndex(const std::string& file);

  TStringList FKnownPackages;  // full path=description
  TStringList FDisabledPackages;
  TStringList FRemovedActionDefPackages;
};

// A new, empty list; LoadFromOptions fills it.
std::shared_ptr<IKWPackagesList> GetPackagesList();

// An absolute path stays; a relative one is taken from the program's folder. Empty stays empty.
std::string ExpandPackagePath(std::string_view file);
// Action-definition packages (".pkg", ".pkgx", any case) are loaded by the custom-action
// service, not by the package loader.
bool IsActionDefPackage(std::string_view file);

}  // namespace quillon

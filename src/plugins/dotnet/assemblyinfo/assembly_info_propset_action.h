// PropertySet load from AssemblyInfo: reads one AssemblyInfo file, never changing it, and copies
// its assembly and file version numbers and its descriptive attributes into a property set.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/actions/objects/property_set_base_action.h"
#include "plugins/dotnet/assemblyinfo/assembly_info.h"

namespace quillon {

class TAssemblyInfoToPropSetAction : public TPropertySetBaseAction, public IQuillonAssemblyInfoCallBack {
  QUILLON_ACTION(TAssemblyInfoToPropSetAction, TPropertySetBaseAction)

 public:
  static std::string GetActionName() { return "PropertySet load from AssemblyInfo"; }

  std::string GetAssemblyInfoPath() const { return assemblyInfoPath_; }
  void SetAssemblyInfoPath(const std::string& value) { assemblyInfoPath_ = value; }
  bool GetFailIncompleteVersion() const { return failIncompleteVersion_; }
  void SetFailIncompleteVersion(bool value) { failIncompleteVersion_ = value; }
  bool GetFailNoProperties() const { return failNoProperties_; }
  void SetFailNoProperties(bool value) { failNoProperties_ = value; }

  std::string GetFormattedDescription() override;
  int32_t GetHelpTopicID() override { return 4755; }

  // IQuillonAssemblyInfoCallBack
  void OnProcessFile(const std::string& /*fileName*/, IQuillonAssemblyInfoUpdater& /*updater*/) override {}
  void AssemblyInfoProcessMessage(const std::string& message) override;
  void AssemblyInfoProcessEntry(const std::string& fileName, const std::string& entryName,
                                std::string& entryValue) override;

 protected:
  bool DoPropertySetOperation(IPropertySet& set) override;

 private:
  void ReadFile();
  void ParseVersion(const std::string& value, const std::string& label, const std::string& prefix);
  void AssignItems(IPropertySet& set);

  std::string assemblyInfoPath_;
  bool failIncompleteVersion_ = true;
  bool failNoProperties_ = true;
  // Of the current run: name and value, in the order the file gave them.
  std::vector<std::pair<std::string, std::string>> items_;
};

}  // namespace quillon

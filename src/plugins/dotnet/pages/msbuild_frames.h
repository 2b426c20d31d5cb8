// The MSBuild action's two pages: "MS Build" (project, targets, logging, version and build
// options; it reads the project's targets and hands its property names to the other page) and
// "Project Properties" (the properties to set, offered from the project's own names).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "forms/pages/page_model.h"
#include "plugins/dotnet/msbuild/msbuild_action.h"
#include "plugins/dotnet/pages/name_value_grid.h"

namespace quillon {

class IPropertyPageOwner;

class TMSBuildProjectFrame : public TPageModel {
 public:
  TMSBuildProjectFrame();

  void SetOwner(const std::shared_ptr<IPropertyPageOwner>& owner) { owner_ = owner; }
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  void UpdateActions() override;

  // The user picked a version, changed the project's text or ticked "Show imported targets".
  void ChooseVersion(int index);
  void ProjectFileChanged(const std::string& text);
  void ShowImportedTargetsClicked(bool checked);
  void BrowseBuildFile();
  // Reads the project again: its targets here, its property names on the owner's pages.
  void ReloadProject();

 private:
  bool VersionAllowsParallelBuild() const;

  std::weak_ptr<IPropertyPageOwner> owner_;
};

class TMSBuildPropertyFrame : public TPageModel, public IKWMSBuildPropertyPage {
 public:
  TMSBuildPropertyFrame();

  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  void UpdateActions() override;

  // IKWMSBuildPropertyPage
  void SetPropertyList(const std::string& fromProject, const std::string& allProperties) override;

  TNameValueGrid& Grid() { return grid_; }
  void ShowImportedClicked(bool checked);
  // Adds the name as a row with an empty value, unless the grid has it already.
  void NameDoubleClicked(const std::string& name);
  void AddClicked();
  void DeleteClicked();
  // The name list as the page shows it.
  void RefreshNames();

 private:
  TNameValueGrid grid_;
  std::string propsFromProject_;
  std::string allProperties_;
};

}  // namespace quillon

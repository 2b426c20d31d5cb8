// The AssemblyInfo actions' pages: the updater's "Options" (files, backup, recursion, the
// version property set) and "Attributes" (the name/value grid), and the reader's "PropertySet
// from AssemblyInfo". None is registered by the package.
#pragma once

#include <string>
#include <vector>

#include "forms/pages/page_model.h"
#include "plugins/dotnet/pages/name_value_grid.h"

namespace quillon {

// The AssemblyInfo file dialog's filter, shared by both actions' pages.
extern const char* const kAssemblyInfoFilter;

class TAssemblyInfoUpdaterFrame : public TPageModel {
 public:
  TAssemblyInfoUpdaterFrame();

  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;

  void AddFileClicked();

 private:
  bool VersionFromSet() const;
};

class TAssemblyInfoUpdaterEntriesFrame : public TPageModel {
 public:
  TAssemblyInfoUpdaterEntriesFrame();

  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  void UpdateActions() override;

  TNameValueGrid& Grid() { return grid_; }
  void AddClicked();
  void DeleteClicked();
  // The ellipsis of a value cell: the host's zoom editor on the cell's text.
  void EditValueClicked(int row);

 private:
  TNameValueGrid grid_;
};

class TAssemblyInfoToPropSetFrame : public TPageModel {
 public:
  TAssemblyInfoToPropSetFrame();

  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;

  void BrowseClicked();
};

// The names of the project's ".Net Assembly Numbers" and ".Net Assembly Info" sets.
std::vector<std::string> VersionPropertySetNames(IKWAction& action);
// The list's item of that name is chosen; a name not in the list chooses none.
void SelectByName(TControlState& list, const std::string& name);

}  // namespace quillon

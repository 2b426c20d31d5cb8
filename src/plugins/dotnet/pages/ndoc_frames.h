// The NDoc action's pages: "NDoc Options" (mode, project, assemblies, search folder, version),
// "Documenter" (the documenter and its property grid, which follows the version chosen on the
// other page), the assembly dialog, and the option page of the two console locations.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/actions/property_pages.h"
#include "core/base/string_list.h"
#include "core/options/option_page.h"
#include "forms/pages/control_state.h"
#include "forms/pages/page_model.h"
#include "plugins/dotnet/ndoc/ndoc_action.h"
#include "plugins/dotnet/pages/name_value_grid.h"

namespace quillon {

class TNDocEditAssemblyForm {
 public:
  explicit TNDocEditAssemblyForm(IKWAction* action = nullptr) : action_(action) {}

  static constexpr const char* kCaption = "Add Assembly Filename and  XML Documentaion Filename";

  // Fills the edits from an assembly=xml line.
  void Load(const std::string& line);
  // The assembly the user chose: an empty XML field takes "<name>.xml" beside it when it exists.
  void AssemblyChosen(const std::string& path);
  void BrowseAssembly();
  void BrowseXml();
  bool CanAccept() const { return !Assembly.Text.empty(); }
  // assembly=xml; empty while the assembly is empty.
  std::string Result() const;

  TControlState Assembly = CaptionState("Assembly filename:");
  TControlState Xml = CaptionState("XML doc filename:");

 private:
  IKWAction* action_;
};

class TNDOCFrame : public TPageModel, public IPropertyPageValidation {
 public:
  TNDOCFrame();

  void SetOwner(const std::shared_ptr<IPropertyPageOwner>& owner) { owner_ = owner; }
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  void UpdateActions() override;
  bool Validate() override { return true; }

  void ChooseMode(TNDocMode mode);
  // A version radio was clicked: every NDoc page of the editor hears of it.
  void ChooseVersion(TNDocVersion version);
  void AddAssembly();
  void EditAssembly();
  void RemoveAssembly();
  void BrowseProjectFile();
  void BrowseFindDirectory();
  void BrowseNamespaceSummaries();

  const std::vector<std::string>& AssemblyLines() const { return assemblies_; }
  // The host's dialogs: the assembly dialog, and a confirmation with OK and Cancel.
  std::function<bool(TNDocEditAssemblyForm&)> ShowAssemblyDialog;
  std::function<bool(const std::string& question)> Confirm;

 private:
  void ShowAssemblies();

  std::weak_ptr<IPropertyPageOwner> owner_;
  std::vector<std::string> assemblies_;
};

class TNDocDocumenterFrame : public TPageModel, public IKWNDocPropertyPage {
 public:
  TNDocDocumenterFrame();

  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  void UpdateActions() override;
  void NDocVersionChanged(TNDocVersion version) override;

  // The user chose another entry of the documenter list.
  void ChooseEntry(int index);
  TNameValueGrid& Grid() { return grid_; }
  void AddClicked();
  void DeleteClicked();

 private:
  void SaveGrid();
  void ShowDocumenter();

  TNameValueGrid grid_;
  std::array<TStringList, 9> props_;
  TDocumenter shown_ = docDefault;
};

class TNDocOptionsFrame : public IKWOptionPage {
 public:
  std::string GetPageName() const override { return "NDoc"; }
  void InitPage(TObject*) override {}
  void OnPageActivate() override {}
  void ReadOptions(IKWOptionsObject& option) override;
  void WriteOptions(IKWOptionsObject& option) override;
  void BrowseNDoc12();
  void BrowseNDoc13();

  TControlState NDoc12Location = CaptionState("NDoc 1.2");
  TControlState NDoc13Location = CaptionState("NDoc 1.3");
  TControlState DefaultIs12 = CaptionState("NDoc 1.2");
  TControlState DefaultIs13 = CaptionState("NDoc 1.3");
};

}  // namespace quillon

// The FxCop action's five pages (targets, rules, directories and imports, types and members,
// options) over lists kept as comma text, and the option page of the FxCopCmd.exe location.
#pragma once

#include <string>
#include <string_view>

#include "core/actions/property_pages.h"
#include "core/options/option_page.h"
#include "forms/pages/control_state.h"
#include "forms/pages/page_model.h"

namespace quillon {

class TKWFxCopAction;

// What the five pages share: lists whose entries are unique without regard to case, edited
// through the host's dialogs, and hints that show the tool's folder for "$(FxCopDir)".
class TFxCopListPage : public TPageModel, public IPropertyPageGetHint {
 public:
  using TPageModel::TPageModel;

  // The hint of the control under the mouse, as the host hands it over.
  void SetHint(std::string hint) { hint_ = std::move(hint); }
  std::string GetHint() const override;

  // Adds a text not yet listed and makes it current; false when it is listed (or empty).
  bool AddItem(std::string_view list, const std::string& text);
  // Asks for a new text of the current entry: the entry goes, a non-empty answer comes back.
  void EditItem(std::string_view list);
  void DeleteItems(std::string_view list);
  // The menu entries "Files...", "Folder..." and "Other...".
  void AddFiles(std::string_view list, const std::string& filter, const std::string& defaultExt, bool several);
  void AddFolder(std::string_view list, const std::string& title, const std::string& start);
  void AddOther(std::string_view list, const std::string& caption, const std::string& prompt);

 protected:
  // The action the page edits; other actions raise EKWException.
  static TKWFxCopAction& FxCopActionOf(IKWAction& action);
  void ReadList(std::string_view list, const std::string& commaText);
  std::string WrittenList(std::string_view list) const;
  TControlState& AddList(std::string name, bool sorted);

 private:
  std::string hint_;
  std::vector<std::string> sortedLists_;
};

class TFrameFxCopTargets : public TFxCopListPage {
 public:
  TFrameFxCopTargets();
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  void BrowseProjectFile();
  void AddTargetFiles();
  void AddTargetFolder();
  void AddOtherTarget();
};

class TFrameFxCopRules : public TFxCopListPage {
 public:
  TFrameFxCopRules();
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  void AddRuleFiles();
  void AddRuleFolder();
  void AddOtherRule();
  void AddDefaultRulesFolder();
};

class TFrameFxCopAdditional : public TFxCopListPage {
 public:
  TFrameFxCopAdditional();
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  void AddDirectory();
  void AddImportFiles();
  void AddImportFolder();
  void AddOtherImport();
};

class TFrameFxCopTypesAndMembers : public TFxCopListPage {
 public:
  TFrameFxCopTypesAndMembers();
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  void AddType();
};

class TFrameFxCopOptions : public TFxCopListPage {
 public:
  TFrameFxCopOptions();
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  void BrowseOutputFile();
  void BrowseTransformationXSL();
  void BrowseOutXSL();
  void BrowsePlatformFolder();
};

class TFxCopOptionsFrame : public IKWOptionPage {
 public:
  std::string GetPageName() const override { return "FxCop"; }
  void InitPage(TObject*) override {}
  void OnPageActivate() override {}
  void ReadOptions(IKWOptionsObject& option) override;
  void WriteOptions(IKWOptionsObject& option) override;
  void BrowseLocation();

  TControlState Location = CaptionState("FxCop location");
};

}  // namespace quillon

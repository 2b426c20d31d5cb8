// The Sandcastle actions' pages (MRefBuilder's inputs and options, BuildAssembler's files,
// XslTransform's files and arguments) and the option page of the tool locations.
#pragma once

#include <string>

#include "core/options/option_page.h"
#include "forms/pages/control_state.h"
#include "forms/pages/page_model.h"
#include "plugins/dotnet/pages/name_value_grid.h"

namespace quillon {

// A list editor's add button: the edit's text becomes a new line of the memo and the edit is
// emptied; an empty edit adds nothing.
void AddEditTextToMemo(TControlState& edit, TControlState& memo);

class TSandCastleMRefBuilderFrame : public TPageModel {
 public:
  TSandCastleMRefBuilderFrame();
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  void UpdateActions() override;
  void BrowseAssembly();
  void BrowseOutputFile();
};

class TSandCastleMRefBuilderOptionsFrame : public TPageModel {
 public:
  TSandCastleMRefBuilderOptionsFrame();
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  void UpdateActions() override;
  void BrowseDependency();
};

class TSandCastleBuildAssemblerFrame : public TPageModel {
 public:
  TSandCastleBuildAssemblerFrame();
  void BrowseManifest();
  void BrowseConfig();
};

class TSandCastleXslTransformFrame : public TPageModel {
 public:
  TSandCastleXslTransformFrame();
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  void BrowseInputFile();
  void BrowseOutputFile();
  void BrowseTransformFile();
};

class TSandCastleXslTransformArgumentsFrame : public TPageModel {
 public:
  TSandCastleXslTransformArgumentsFrame();
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  void UpdateActions() override;
  TNameValueGrid& Grid() { return grid_; }
  void AddClicked();
  void DeleteClicked();

 private:
  TNameValueGrid grid_;
};

class TSandCastleOptionsFrame : public IKWOptionPage {
 public:
  std::string GetPageName() const override { return "SandCastle Options"; }
  void InitPage(TObject*) override {}
  void OnPageActivate() override {}
  void ReadOptions(IKWOptionsObject& option) override;
  void WriteOptions(IKWOptionsObject& option) override;
  // The browse buttons start at the edit's text as written.
  void BrowseMRefBuilder();
  void BrowseBuildAssembler();
  void BrowseXslTransform();

  TControlState MRefBuilderLocation = CaptionState("MRefBuilder location");
  TControlState BuildAssemblerLocation = CaptionState("BuildAssembler location");
  TControlState XslTransformLocation = CaptionState("XslTransform location");
};

}  // namespace quillon

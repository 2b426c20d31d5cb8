// The obfuscator actions' pages: Dotfuscator's settings with its property grid, Demeanor's
// settings and its list of excluded types and members, XenoCode's settings and options.
#pragma once

#include <string>

#include "forms/pages/page_model.h"
#include "plugins/dotnet/pages/name_value_grid.h"

namespace quillon {

class TDotfuscatorFrame : public TPageModel {
 public:
  TDotfuscatorFrame();
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  void UpdateActions() override;

  TNameValueGrid& Grid() { return grid_; }
  void AddClicked();
  void DeleteClicked();
  void BrowseConfigurationFile();

 private:
  TNameValueGrid grid_;
};

// The check list "clbElements" keeps its checked entries in Selected.
class TDemeanorPEFrame : public TPageModel {
 public:
  TDemeanorPEFrame();
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  // The host calls it whenever the assembly edit's text changed.
  void AssemblyChanged();
  void BrowseAssembly();
  void BrowseOutputFolder();
  void BrowseReportFile();
};

// One list of standard and regular-expression entries; Selected holds the chosen entries.
class TDemeanorExcludeFrame : public TPageModel {
 public:
  struct TEntry {
    std::string Text;
    bool RegularExpression = false;
  };

  TDemeanorExcludeFrame();
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;

  const std::vector<TEntry>& Entries() const { return entries_; }
  void AddStandard();
  void AddRegularExpression();
  void EditSelected();
  void DeleteSelected();

 private:
  void Add(bool regularExpression, const std::string& initial);
  // An entry whose text begins with text, without regard to case, is reported as the same.
  bool IsListed(const std::string& text) const;
  void ShowEntries();

  std::vector<TEntry> entries_;
};

class TXenoCodeFrame : public TPageModel {
 public:
  TXenoCodeFrame();
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  // A version button clicked (0 for 2004 ... 4 for 2008).
  void VersionClicked(int index);
  void BrowseConfigFile();
  void BrowseOutputFolder();
  void BrowseMapFile();
  void BrowseMSI();

 private:
  // The checked version button, or -1.
  int CheckedVersion() const;
  void UpdateConfigLabel();
};

// Its tab caption is its heading, "Options".
class TXenoCodeOptFrame : public TPageModel {
 public:
  TXenoCodeOptFrame();
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  void UpdateActions() override;
  void AddWatermark();
  void EditWatermark();
  void DeleteWatermarks();
};

}  // namespace quillon

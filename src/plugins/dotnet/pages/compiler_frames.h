// The property pages of the three plain compilers (files, debugging, assemblies, options and
// resources), each one model for the three languages with the language's own controls, and
// the project page of the four project compilers.
#pragma once

#include <string>

#include "forms/pages/page_model.h"
#include "plugins/dotnet/pages/dotnet_base_frame.h"
#include "plugins/dotnet/pages/name_value_grid.h"

namespace quillon {

class TCodePageForm;
class TResourceListEditor;

enum class TCompilerFamily { CSharp, VB, JSharp };

// A list whose item text chooses an enumeration by position: a text not in the list leaves
// the property as it is ("Default" may compare without case).
TPageConverter ItemTextConverter(bool firstWithoutCase = false);

class TCompilerFilesFrame : public TDotNetToolBaseFrame {
 public:
  explicit TCompilerFilesFrame(TCompilerFamily family);
  void BrowseProjectDir();
  void EditFiles();
  void BrowseDocFile();
  void BrowseOutputFile();

 private:
  TCompilerFamily family_;
};

class TCompilerDebuggingFrame : public TPageModel {
 public:
  explicit TCompilerDebuggingFrame(TCompilerFamily family);
};

class TCompilerAssembliesFrame : public TPageModel {
 public:
  explicit TCompilerAssembliesFrame(TCompilerFamily family);
  void EditModules();
  void EditLibLocations();
  void EditReferences();
  void EditImports();
  void BrowseKeyContainer();
  void BrowseKeyFile();
};

class TCompilerOptionsFrame : public TPageModel {
 public:
  explicit TCompilerOptionsFrame(TCompilerFamily family);
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  void EditDefines();
  void BrowseSDKPath();
  // The code page's text changed: the label shows its name (nothing for an empty text).
  void SetCodePageText(const std::string& text);
  // A confirmed picker writes its number.
  void ChooseCodePage(const TCodePageForm& picker);
  // The Java/COM package grid of J# (package, association), as the MSBuild properties grid.
  TNameValueGrid& JcpaGrid() { return jcpaGrid_; }

 private:
  TCompilerFamily family_;
  TNameValueGrid jcpaGrid_;
};

class TCompilerResourcesFrame : public TPageModel {
 public:
  explicit TCompilerResourcesFrame(TCompilerFamily family);
  static constexpr const char* kResourceFilter =
      "Resource Files (*.resource)|*.resource|Resources Files (*.resources)|*.resources|All Files (*.*)|*.*";
  // The resource-list editor opened on a control's list, and its confirmed result taken back.
  TResourceListEditor ResourceList(const std::string& control);
  void TakeResourceList(const std::string& control, const TResourceListEditor& editor);
  void EditIcons();
  void EditWin32Resources();

 private:
  TCompilerFamily family_;
};

// The pages under the names the types give them.
struct TCSharpCompilerMainFrame : TCompilerFilesFrame { TCSharpCompilerMainFrame() : TCompilerFilesFrame(TCompilerFamily::CSharp) {} };
struct TVBDOTNETCompilerMainFrame : TCompilerFilesFrame { TVBDOTNETCompilerMainFrame() : TCompilerFilesFrame(TCompilerFamily::VB) {} };
struct TJSharpCompilerMainFrame : TCompilerFilesFrame { TJSharpCompilerMainFrame() : TCompilerFilesFrame(TCompilerFamily::JSharp) {} };
struct TCSharpCompilerDebuggingFrame : TCompilerDebuggingFrame { TCSharpCompilerDebuggingFrame() : TCompilerDebuggingFrame(TCompilerFamily::CSharp) {} };
struct TVBDotNetDebuggingFrame : TCompilerDebuggingFrame { TVBDotNetDebuggingFrame() : TCompilerDebuggingFrame(TCompilerFamily::VB) {} };
struct TJSharpCompilerDebuggingFrame : TCompilerDebuggingFrame { TJSharpCompilerDebuggingFrame() : TCompilerDebuggingFrame(TCompilerFamily::JSharp) {} };
struct TCSharpCompilerAssembliesFrame : TCompilerAssembliesFrame { TCSharpCompilerAssembliesFrame() : TCompilerAssembliesFrame(TCompilerFamily::CSharp) {} };
struct TVBDotNetCompilerAssembliesFrame : TCompilerAssembliesFrame { TVBDotNetCompilerAssembliesFrame() : TCompilerAssembliesFrame(TCompilerFamily::VB) {} };
struct TJSharpCompilerAssembliesFrame : TCompilerAssembliesFrame { TJSharpCompilerAssembliesFrame() : TCompilerAssembliesFrame(TCompilerFamily::JSharp) {} };
struct TCSharpCompilerOptionsFrame : TCompilerOptionsFrame { TCSharpCompilerOptionsFrame() : TCompilerOptionsFrame(TCompilerFamily::CSharp) {} };
struct TVBDotNetCompilerOptionsFrame : TCompilerOptionsFrame { TVBDotNetCompilerOptionsFrame() : TCompilerOptionsFrame(TCompilerFamily::VB) {} };
struct TJSharpCompilerOptionsFrame : TCompilerOptionsFrame { TJSharpCompilerOptionsFrame() : TCompilerOptionsFrame(TCompilerFamily::JSharp) {} };
struct TCSharpCompilerResourcesFrame : TCompilerResourcesFrame { TCSharpCompilerResourcesFrame() : TCompilerResourcesFrame(TCompilerFamily::CSharp) {} };
struct TVBDotNetCompilerResourcesFrame : TCompilerResourcesFrame { TVBDotNetCompilerResourcesFrame() : TCompilerResourcesFrame(TCompilerFamily::VB) {} };
struct TJSharpCompilerResourcesFrame : TCompilerResourcesFrame { TJSharpCompilerResourcesFrame() : TCompilerResourcesFrame(TCompilerFamily::JSharp) {} };

// The project page: project file, configuration, search paths and the compact framework's
// resource compiler and SDK folder (where the type has them).
class TProjectCompilerFrame : public TDotNetToolBaseFrame {
 public:
  TProjectCompilerFrame() : TProjectCompilerFrame("C# Project", true) {}
  void ReadActionData(IKWAction& action) override;
  void BrowseProjectFile();
  // Reads the configurations of the project file named by the page through the action; the
  // entry equal to the current text is selected.
  void ReloadConfigurations();
  void EditLibLocations();
  void BrowseCFResGen();
  void BrowseSDKPath();

 protected:
  TProjectCompilerFrame(std::string pageName, bool withSdkPath);
};

struct TVBProjPropertyPage : TProjectCompilerFrame { TVBProjPropertyPage() : TProjectCompilerFrame("VB.NET Project", true) {} };
struct TJSharpPropertyPage : TProjectCompilerFrame { TJSharpPropertyPage() : TProjectCompilerFrame("J# Project", false) {} };
struct TCSharpBuilderPropertyPage : TProjectCompilerFrame { TCSharpBuilderPropertyPage() : TProjectCompilerFrame("C# Builder Project", true) {} };

}  // namespace quillon

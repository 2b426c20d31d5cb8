// NDoc: runs the NDoc 1.2 or 1.3 console, which the NDoc option object locates, on an NDoc
// project, on a list of assemblies with their XML documentation, or on a folder it searches,
// with one documenter and that documenter's properties on the command line.
#pragma once

#include <array>
#include <string>

#include "core/actions/execute_base_action.h"
#include "core/base/reflection/enum_info.h"
#include "core/base/string_list.h"
#include "plugins/dotnet/ndoc/ndoc_documenters.h"
#include "plugins/dotnet/ndoc/ndoc_options.h"

namespace quillon {

QUILLON_ENUM(TNDocMode, ndocUseProjectFile, ndocAssemblies, ndocFindAssemblies)

// A page of the NDoc action that hears of the version another page chose.
class IKWNDocPropertyPage : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{E9444A2F-678D-4CF1-BE68-753214125900}";
  virtual void NDocVersionChanged(TNDocVersion version) = 0;
};

class TKWNDocAction : public TKWExecuteAbstractAction {
  QUILLON_ACTION(TKWNDocAction, TKWExecuteAbstractAction)

 public:
  TKWNDocAction();

  static std::string GetActionName() { return "NDoc"; }

  TNDocMode GetNDocMode() const { return mode_; }
  void SetNDocMode(TNDocMode value) { mode_ = value; }
  TDocumenter GetDocumenter() const { return documenter_; }
  void SetDocumenter(TDocumenter value) { documenter_ = value; }
  // The property list of a documenter (none for docDefault).
  const TStringList& DocumenterProps(TDocumenter documenter) const;
  void SetDocumenterProps(TDocumenter documenter, const TStringList& value);
  std::string GetProjectFile() const { return projectFile_; }
  void SetProjectFile(const std::string& value) { projectFile_ = value; }
  std::string GetFindDirectory() const { return findDirectory_; }
  void SetFindDirectory(const std::string& value) { findDirectory_ = value; }
  std::string GetMaximumDepth() const { return maximumDepth_; }
  void SetMaximumDepth(const std::string& value) { maximumDepth_ = value; }
  bool GetVerbose() const { return verbose_; }
  void SetVerbose(bool value) { verbose_ = value; }
  std::string GetNamespaceSummFile() const { return namespaceSummFile_; }
  void SetNamespaceSummFile(const std::string& value) { namespaceSummFile_ = value; }
  const TStringList& GetAssemblies() const { return assemblies_; }
  void SetAssemblies(const TStringList& value) { assemblies_.Assign(value); }
  TNDocVersion GetNDocVersion() const { return version_; }
  void SetNDocVersion(TNDocVersion value) { version_ = value; }

  // Gives every documenter list the names it lacks, at its end; existing lines stay.
  void InitProperties();

  void Loaded() override;
  std::string GetFormattedDescription() override;
  // Only the action's own checks, not the base's.
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\NDoc.html"; }
  int32_t GetHelpTopicID() override { return 2770; }

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetExecutable() override;
  std::string GetStartingDir(const std::string& executable) override;

 private:
  bool AddAssemblies(ICommandLineBuilder& builder);
  bool AddSearchFolder(ICommandLineBuilder& builder);
  bool AddCommonTail(ICommandLineBuilder& builder);

  TNDocMode mode_ = ndocUseProjectFile;
  TDocumenter documenter_ = docDefault;
  // By TDocumenter, docDefault's unused.
  std::array<TStringList, 9> props_;
  std::string projectFile_;
  std::string findDirectory_;
  std::string maximumDepth_;
  bool verbose_ = false;
  std::string namespaceSummFile_;
  TStringList assemblies_;
  TNDocVersion version_ = NDoc12;
};

}  // namespace quillon

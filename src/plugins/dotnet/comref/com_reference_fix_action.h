// Fix TlbImp Project Reference: looks a COM class up in the registry by its ProgID, finds its
// type library's highest registered version, and writes the library's GUID and version into
// the named reference of a C#, VB.NET or J# project, in the old project format or MSBuild's.
#pragma once

#include <memory>
#include <string>

#include "core/actions/base_action.h"

namespace quillon {

class IRegistryStore;
class TXmlDocument;

class TKWDotNetComReferenceFixAction : public TKWAction {
  QUILLON_ACTION(TKWDotNetComReferenceFixAction, TKWAction)

 public:
  static std::string GetActionName() { return "Fix TlbImp Project Reference"; }

  std::string GetProgID() const { return progID_; }
  void SetProgID(const std::string& value) { progID_ = value; }
  std::string GetReferenceName() const { return referenceName_; }
  void SetReferenceName(const std::string& value) { referenceName_ = value; }
  std::string GetProjectFile() const { return projectFile_; }
  void SetProjectFile(const std::string& value) { projectFile_ = value; }

  std::string GetFormattedDescription() override;
  std::string GetQuickHelpFilename() override { return "Plugins\\ComRefAction.html"; }
  int32_t GetHelpTopicID() override { return 4220; }

  // The old project format's reference path for the file's extension ("%s" for the name);
  // empty when the project type is not supported.
  static std::string ProjectTypeFromFileExt(const std::string& fileName);
  // MSBuild's reference path, whether or not the file declares MSBuild's namespace.
  static std::string GetMSBuildString();
  // The name as an XPath literal: in quotes it does not hold, or concat() when it holds both.
  static std::string XPathLiteral(const std::string& text);

  // The registry read in place of the process's store (tests seed one of their own).
  void SetRegistryStore(std::shared_ptr<IRegistryStore> store) { registry_ = std::move(store); }

 protected:
  bool Execute() override;

 private:
  struct TTypeLibVersion {
    std::string guid;
    int major = 0;
    int minor = 0;
  };
  bool FindTypeLib(const std::string& progID, TTypeLibVersion& found);
  bool UpdateProject(const std::string& file, const std::string& pattern, const std::string& reference,
                     const TTypeLibVersion& version);
  bool UpdateMSBuildReference(TXmlDocument& document, const std::string& file, const std::string& reference,
                              const TTypeLibVersion& version);

  std::string progID_;
  std::string referenceName_;
  std::string projectFile_;
  std::shared_ptr<IRegistryStore> registry_;
};

}  // namespace quillon

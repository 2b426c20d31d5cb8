// Type-library export and import: an assembly's types published for COM, and a COM type
// library wrapped in an interop assembly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/base/string_list.h"
#include "plugins/dotnet/dotnet_action.h"

namespace quillon {

// The tool and its kind, with no command line of its own.
class TTLBExportBaseAction : public TKWDotNetAction {
  QUILLON_ACTION(TTLBExportBaseAction, TKWDotNetAction)

 public:
  // When this body runs, the object is already a TTLBExportBaseAction, so a virtual call made from
  // here reaches the tool kind and name below. From the constructor of TKWDotNetAction it would
  // not, and overrides in classes derived from this one are not reached yet either.
  TTLBExportBaseAction() { ChooseInitialVersion(); }

  TKWDotNetToolType GetDotNetToolType() const override { return ttSDK; }
  std::string GetDotNetTool() const override { return "TLBExp.exe"; }
};

// The output file and the assembly name are required; the remaining settings are optional, and
// left at their initial values they add nothing to the command line.
class TTLBExportAction : public TTLBExportBaseAction {
  QUILLON_ACTION(TTLBExportAction, TTLBExportBaseAction)

 public:
  static std::string GetActionName() { return "Type Library Export"; }

  std::string GetOutputFile() const { return outputFile_; }
  void SetOutputFile(const std::string& value) { outputFile_ = value; }
  std::string GetAssemblyName() const { return assemblyName_; }
  void SetAssemblyName(const std::string& value) { assemblyName_ = value; }
  bool GetNoLogo() const { return noLogo_; }
  void SetNoLogo(bool value) { noLogo_ = value; }
  bool GetSilent() const { return silent_; }
  void SetSilent(bool value) { silent_ = value; }
  std::string GetNamesCaseFile() const { return namesCaseFile_; }
  void SetNamesCaseFile(const std::string& value) { namesCaseFile_ = value; }

  // Shows the assembly name as it was entered, without expansion. For a.dll the action's name is
  // followed by " [ a.dll ]"; with no assembly set the brackets stay and are empty.
  std::string GetFormattedDescription() override { return InternalGetActionName() + " [ " + assemblyName_ + " ]"; }
  // The error object must not be null when a required setting is missing, since the message is
  // added through it without a test.
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\DotNetTLBExport.html"; }
  int32_t GetHelpTopicID() override { return 2730; }

 protected:
  // Does not call Validate itself, so the required texts are expanded here whether or not they
  // were checked before.
  bool GetCommandLine(ICommandLineBuilder& builder) override;

 private:
  std::string outputFile_;
  std::string assemblyName_;
  bool noLogo_ = false;
  bool silent_ = false;
  // The decision to add /names: is made on the expanded text, so a value that expands to nothing
  // counts as not set.
  std::string namesCaseFile_;
};

// The tool and its kind, with no command line of its own.
class TTLBImportBaseAction : public TKWDotNetAction {
  QUILLON_ACTION(TTLBImportBaseAction, TKWDotNetAction)

 public:
  // Export and import share no type-library base class, so each of the two bases makes this call
  // for its own tool.
  TTLBImportBaseAction() { ChooseInitialVersion(); }

  TKWDotNetToolType GetDotNetToolType() const override { return ttSDK; }
  std::string GetDotNetTool() const override { return "TLBImp.exe"; }
};

// Only the library name and the output file are demanded by Validate. The three key settings do
// not exclude one another: each one that is filled in adds its own switch.
class TTLBImportAction : public TTLBImportBaseAction {
  QUILLON_ACTION(TTLBImportAction, TTLBImportBaseAction)

 public:
  static std::string GetActionName() { return "Type Library Import"; }

  std::string GetTypeLibraryName() const { return typeLibraryName_; }
  void SetTypeLibraryName(const std::string& value) { typeLibraryName_ = value; }
  std::string GetAssemblyOutFile() const { return assemblyOutFile_; }
  void SetAssemblyOutFile(const std::string& value) { assemblyOutFile_ = value; }
  std::string GetNamespace() const { return namespace_; }
  void SetNamespace(const std::string& value) { namespace_ = value; }
  // Held as plain text. Neither the setter nor Validate checks that it has the form of a version,
  // so the tool is the one to judge it.
  std::string GetAsmVersion() const { return asmVersion_; }
  void SetAsmVersion(const std::string& value) { asmVersion_ = value; }
  // Returns the action's own list and not a copy, so the reference shows later changes and must
  // not outlive the action.
  const TStringList& GetReferences() const { return references_; }
  // Refills the existing list object, so a reference obtained earlier from GetReferences still
  // refers to the current list.
  void SetReferences(const TStringList& value) { references_.Assign(value); }
  std::string GetPublicKeyFile() const { return publicKeyFile_; }
  void SetPublicKeyFile(const std::string& value) { publicKeyFile_ = value; }
  std::string GetKeyFile() const { return keyFile_; }
  void SetKeyFile(const std::string& value) { keyFile_ = value; }
  std::string GetKeyContainer() const { return keyContainer_; }
  void SetKeyContainer(const std::string& value) { keyContainer_ = value; }
  bool GetDelaySign() const { return delaySign_; }
  void SetDelaySign(bool value) { delaySign_ = value; }
  bool GetAllowUnsafe() const { return allowUnsafe_; }
  void SetAllowUnsafe(bool value) { allowUnsafe_ = value; }
  bool GetNoLogo() const { return noLogo_; }
  void SetNoLogo(bool value) { noLogo_ = value; }
  bool GetSilent() const { return silent_; }
  void SetSilent(bool value) { silent_ = value; }
  bool GetVerbose() const { return verbose_; }
  void SetVerbose(bool value) { verbose_ = value; }
  bool GetPrimary() const { return primary_; }
  void SetPrimary(bool value) { primary_ = value; }
  bool GetSysArray() const { return sysArray_; }
  void SetSysArray(bool value) { sysArray_ = value; }
  bool GetTransform() const { return transform_; }
  void SetTransform(bool value) { transform_ = value; }
  bool GetStrictRef() const { return strictRef_; }
  void SetStrictRef(bool value) { strictRef_ = value; }
  std::string GetResourceID() const { return resourceID_; }
  void SetResourceID(const std::string& value) { resourceID_ = value; }

  std::string GetFormattedDescription() override {
    return InternalGetActionName() + " [ " + typeLibraryName_ + " ]";
  }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\DotNetTLBImport.html"; }
  int32_t GetHelpTopicID() override { return 2720; }

 protected:
  // The library comes first, followed by the switches that carry values and then the plain flags.
  bool GetCommandLine(ICommandLineBuilder& builder) override;

 private:
  // A switch with its value, added only when the expanded value is not empty.
  bool AddOptional(ICommandLineBuilder& builder, const char* name, const std::string& caption,
                   const std::string& text);

  // Joined with resourceID_ only while the command line is built; the stored text stays as
  // entered, and so does the description made from it.
  std::string typeLibraryName_;
  std::string assemblyOutFile_;
  std::string namespace_;
  std::string asmVersion_;
  TStringList references_;
  std::string publicKeyFile_;
  std::string keyFile_;
  std::string keyContainer_;
  bool delaySign_ = false;
  bool allowUnsafe_ = false;
  bool noLogo_ = false;
  bool silent_ = false;
  bool verbose_ = false;
  bool primary_ = false;
  bool sysArray_ = false;
  // Stands for one fixed switch, /transform:DispRet, so no other transform can be chosen through
  // this flag.
  bool transform_ = false;
  bool strictRef_ = false;
  // Kept as text and not as a number, so it is expanded like the other settings. When it is empty,
  // the library name is passed without a suffix.
  std::string resourceID_;
};

}  // namespace quillon

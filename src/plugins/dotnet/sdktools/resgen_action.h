// The resource compiler's action: text and XML resources compiled to binary resources,
// optionally with a strongly-typed class that reads them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/base/string_list.h"
#include "plugins/dotnet/dotnet_action.h"

namespace quillon {

// The setters store what they are given. The rule that ties a class file to a single input is
// applied in Validate, so the two settings may be made in either order.
class TKWResGenAction : public TKWDotNetAction {
  QUILLON_ACTION(TKWResGenAction, TKWDotNetAction)

 public:
  TKWResGenAction() { ChooseInitialVersion(); }

  static std::string GetActionName() { return "Resource Compiler [ResGen]"; }

  // A reference into the action itself: it is valid only while the action lives, and it shows
  // later changes to the list.
  const TStringList& GetInputFiles() const { return inputFiles_; }
  void SetInputFiles(const TStringList& value) { inputFiles_.Assign(value); }
  std::string GetOutputFile() const { return outputFile_; }
  void SetOutputFile(const std::string& value) { outputFile_ = value; }
  // Stored for older projects; neither the command line nor the pages use it.
  std::string GetTypeFile() const { return typeFile_; }
  void SetTypeFile(const std::string& value) { typeFile_ = value; }
  bool GetCreateClassFile() const { return createClassFile_; }
  void SetCreateClassFile(bool value) { createClassFile_ = value; }
  // Passed to /str as written, unlike the other class parts, which are expanded first.
  std::string GetClassLanguage() const { return classLanguage_; }
  void SetClassLanguage(const std::string& value) { classLanguage_ = value; }
  bool GetIsPublicClass() const { return isPublicClass_; }
  void SetIsPublicClass(bool value) { isPublicClass_ = value; }
  // Namespace, class name and class file name are read for the command line only while
  // CreateClassFile is on.
  std::string GetNamespace() const { return namespace_; }
  void SetNamespace(const std::string& value) { namespace_ = value; }
  std::string GetStrongClassName() const { return strongClassName_; }
  void SetStrongClassName(const std::string& value) { strongClassName_ = value; }
  std::string GetClassFileName() const { return classFileName_; }
  void SetClassFileName(const std::string& value) { classFileName_ = value; }
  // Passed as a /r: reference, where resgen looks up types used by the inputs; when it is empty
  // the option is left out.
  std::string GetTypeAssemblyFileName() const { return typeAssemblyFileName_; }
  void SetTypeAssemblyFileName(const std::string& value) { typeAssemblyFileName_ = value; }
  std::string GetWorkingDirectory() const { return workingDirectory_; }
  void SetWorkingDirectory(const std::string& value) { workingDirectory_ = value; }

  // resgen.exe ships with the SDK, not with the .NET Framework runtime.
  TKWDotNetToolType GetDotNetToolType() const override { return ttSDK; }
  std::string GetDotNetTool() const override { return "resgen.exe"; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\DotNetResGen.html"; }
  int32_t GetHelpTopicID() override { return 2890; }

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  // Uses WorkingDirectory and ignores executable.
  std::string GetStartingDir(const std::string& executable) override;

 private:
  // Adds the single /str argument, and is called only when a class file is wanted. Returns false
  // if a part cannot be expanded.
  bool AddClassFile(ICommandLineBuilder& builder);
  // Adds the files, last on the line. An empty list adds nothing and still returns true, because
  // refusing it is left to Validate.
  bool AddInputFiles(ICommandLineBuilder& builder);

  TStringList inputFiles_;
  std::string outputFile_;
  std::string typeFile_;
  bool createClassFile_ = false;
  std::string classLanguage_;
  bool isPublicClass_ = false;
  std::string namespace_;
  std::string strongClassName_;
  std::string classFileName_;
  std::string typeAssemblyFileName_;
  std::string workingDirectory_;
};

}  // namespace quillon

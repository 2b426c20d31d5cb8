// The strong-name tool's actions: generating, verifying, installing and extracting keys,
// re-signing an assembly, and a free command line for anything else the tool does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/base/reflection/enum_info.h"
#include "plugins/dotnet/dotnet_action.h"

namespace quillon {

// Each source value has a text of its own in TSNExtractPublicKey: a key file, an assembly or a
// container. Of the targets, extractToClipboard has no such text, because the clipboard needs no
// path.
QUILLON_ENUM(TSNExtractFromType, extractFromKeyFile, extractFromAssembly, extractFromContainer)
QUILLON_ENUM(TSNExtractToType, extractToKeyFile, extractToCSV, extractToClipboard)

// The tool and its kind, with no command line of its own; new actions follow the default version.
class TSNBaseAction : public TKWDotNetAction {
  QUILLON_ACTION(TSNBaseAction, TKWDotNetAction)

 public:
  TSNBaseAction();

  // The strong-name actions below inherit the tool kind and the file name unchanged, so an edit to
  // either one here reaches all of them.
  TKWDotNetToolType GetDotNetToolType() const override { return ttSDK; }
  std::string GetDotNetTool() const override { return "sn.exe"; }
};

class TSNGenerateKeyPair : public TSNBaseAction {
  QUILLON_ACTION(TSNGenerateKeyPair, TSNBaseAction)

 public:
  // Static, so the name can be read from the class without creating an action.
  static std::string GetActionName() { return "Generate Key Pair"; }

  // The getter hands out a copy. Changing the returned string does not change the action; only the
  // setter does.
  std::string GetOutputFile() const { return outputFile_; }
  void SetOutputFile(const std::string& value) { outputFile_ = value; }

  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\DotNetGenerateKeyPair.html"; }
  // The topic numbers in this header differ from one another and from those of the type-library
  // actions, so each action opens its own topic.
  int32_t GetHelpTopicID() override { return 2660; }

 protected:
  // The arguments go into the caller's builder, which leaves the return value free to report
  // failure, as the type-library actions do when a text cannot be expanded.
  bool GetCommandLine(ICommandLineBuilder& builder) override;

 private:
  std::string outputFile_;
};

// The two flags are independent of each other and both start as false, so a new action passes when
// the strong name verifies.
class TSNVerifyAssembly : public TSNBaseAction {
  QUILLON_ACTION(TSNVerifyAssembly, TSNBaseAction)

 public:
  static std::string GetActionName() { return "Verify Assembly Strong Name"; }

  std::string GetAssembly() const { return assembly_; }
  void SetAssembly(const std::string& value) { assembly_ = value; }
  bool GetForce() const { return force_; }
  void SetForce(bool value) { force_ = value; }
  bool GetFailIfValid() const { return failIfValid_; }
  void SetFailIfValid(bool value) { failIfValid_ = value; }

  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\DotNetVerifyAssembly.html"; }
  int32_t GetHelpTopicID() override { return 2670; }

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  // With FailIfValid the check is reversed: a strong name that verifies fails the action.
  bool InterpretResult(int32_t exitCode) override { return failIfValid_ ? exitCode != 0 : exitCode == 0; }

 private:
  std::string assembly_;
  bool force_ = false;
  // Takes effect after the tool has run, when InterpretResult judges the exit code. With false,
  // code 0 passes and code 1 fails; with true, code 0 fails and code 1 passes. Only zero or
  // non-zero matters, not the size of the code.
  bool failIfValid_ = false;
};

// The key file and the container are separate texts that both start empty. Neither setter checks
// its value or touches the other field.
class TSNInstallKeyPair : public TSNBaseAction {
  QUILLON_ACTION(TSNInstallKeyPair, TSNBaseAction)

 public:
  static std::string GetActionName() { return "Install Key file"; }

  std::string GetKeyFile() const { return keyFile_; }
  void SetKeyFile(const std::string& value) { keyFile_ = value; }
  std::string GetContainerFile() const { return containerFile_; }
  void SetContainerFile(const std::string& value) { containerFile_ = value; }

  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\DotNetInstallKeyPair.html"; }
  int32_t GetHelpTopicID() override { return 2680; }

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;

 private:
  std::string keyFile_;
  std::string containerFile_;
};

// Options are held as one free text instead of separate settings, so a switch that has no action
// of its own can still be given to the tool.
class TSNGenericSN : public TSNBaseAction {
  QUILLON_ACTION(TSNGenericSN, TSNBaseAction)

 public:
  static std::string GetActionName() { return "Run SN.EXE"; }

  std::string GetOptions() const { return options_; }
  void SetOptions(const std::string& value) { options_ = value; }
  std::string GetStartDir() const { return startDir_; }
  void SetStartDir(const std::string& value) { startDir_ = value; }

  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\DotNetRunSN.html"; }
  int32_t GetHelpTopicID() override { return 2740; }

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  // No other action in this header overrides the starting folder; the rest keep whatever the base
  // class chooses.
  std::string GetStartingDir(const std::string& executable) override;

 private:
  std::string options_;
  std::string startDir_;
};

// Source and target are chosen separately, each by a type field with its own texts beside it. A
// setter changes just its own field, so choosing another source keeps the texts entered for the
// earlier one. Several texts can therefore be filled at once, and the type field tells which one
// is meant.
class TSNExtractPublicKey : public TSNBaseAction {
  QUILLON_ACTION(TSNExtractPublicKey, TSNBaseAction)

 public:
  static std::string GetActionName() { return "Extract Public Key"; }

  std::string GetFromKeyFile() const { return fromKeyFile_; }
  void SetFromKeyFile(const std::string& value) { fromKeyFile_ = value; }
  std::string GetFromAssembly() const { return fromAssembly_; }
  void SetFromAssembly(const std::string& value) { fromAssembly_ = value; }
  std::string GetFromContainer() const { return fromContainer_; }
  void SetFromContainer(const std::string& value) { fromContainer_ = value; }
  std::string GetToKeyFile() const { return toKeyFile_; }
  void SetToKeyFile(const std::string& value) { toKeyFile_ = value; }
  std::string GetToCSV() const { return toCSV_; }
  void SetToCSV(const std::string& value) { toCSV_ = value; }
  TSNExtractFromType GetExtractFromType() const { return extractFromType_; }
  void SetExtractFromType(TSNExtractFromType value) { extractFromType_ = value; }
  TSNExtractToType GetExtractToType() const { return extractToType_; }
  void SetExtractToType(TSNExtractToType value) { extractToType_ = value; }

  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\DotNetExtractPublicKey.html"; }
  int32_t GetHelpTopicID() override { return 2690; }

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;

 private:
  std::string fromKeyFile_;
  std::string fromAssembly_;
  std::string fromContainer_;
  std::string toKeyFile_;
  std::string toCSV_;
  // A new action goes from key file to key file, so fromKeyFile_ and toKeyFile_ are the first
  // texts to fill. A caller that sets an assembly or a container instead must also set the type,
  // since SetFromAssembly and SetFromContainer leave it alone.
  TSNExtractFromType extractFromType_ = extractFromKeyFile;
  TSNExtractToType extractToType_ = extractToKeyFile;
};

// The key can come from a file or from a container, and both texts are kept side by side whichever
// is in use.
class TSNResignAssembly : public TSNBaseAction {
  QUILLON_ACTION(TSNResignAssembly, TSNBaseAction)

 public:
  static std::string GetActionName() { return "Re-sign Assembly"; }

  std::string GetAssembly() const { return assembly_; }
  void SetAssembly(const std::string& value) { assembly_ = value; }
  std::string GetKeyFile() const { return keyFile_; }
  void SetKeyFile(const std::string& value) { keyFile_ = value; }
  std::string GetContainer() const { return container_; }
  void SetContainer(const std::string& value) { container_ = value; }
  bool GetUseKeyFile() const { return useKeyFile_; }
  void SetUseKeyFile(bool value) { useKeyFile_ = value; }

  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\DotNetResignAssembly.html"; }
  int32_t GetHelpTopicID() override { return 2700; }

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;

 private:
  std::string assembly_;
  std::string keyFile_;
  std::string container_;
  // Tells which of keyFile_ and container_ is meant. SetContainer does not clear it, so a caller
  // that wants the container also has to call SetUseKeyFile(false).
  bool useKeyFile_ = true;
};

}  // namespace quillon

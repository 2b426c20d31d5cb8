// Register Assembly in COM: runs the framework's Regasm.exe to register or unregister an
// assembly for COM, optionally exporting and registering a type library or writing a
// registry script instead.
#pragma once

#include <string>

#include "core/base/reflection/enum_info.h"
#include "plugins/dotnet/dotnet_action.h"

namespace quillon {

QUILLON_ENUM(TRegAsmMode, asmRegister, asmUnregister, asmGenerateRegFile, asmGenAndRegTLB)

// The tool and its kind, with no command line of its own.
class TRegasmBaseAction : public TKWDotNetAction {
  QUILLON_ACTION(TRegasmBaseAction, TKWDotNetAction)

 public:
  TKWDotNetToolType GetDotNetToolType() const override { return ttFramework; }
  std::string GetDotNetTool() const override { return "Regasm.exe"; }
};

class TKWRegasmAction : public TRegasmBaseAction {
  QUILLON_ACTION(TKWRegasmAction, TRegasmBaseAction)

 public:
  TKWRegasmAction() { ChooseInitialVersion(); }

  static std::string GetActionName() { return "Register Assembly in COM [REGASM]"; }

  TRegAsmMode GetRegAsmMode() const { return regAsmMode_; }
  void SetRegAsmMode(TRegAsmMode value) { regAsmMode_ = value; }
  std::string GetAssemblyPath() const { return assemblyPath_; }
  void SetAssemblyPath(const std::string& value) { assemblyPath_ = value; }
  std::string GetExportToTLB() const { return exportToTLB_; }
  void SetExportToTLB(const std::string& value) { exportToTLB_ = value; }
  std::string GetGenRegFile() const { return genRegFile_; }
  void SetGenRegFile(const std::string& value) { genRegFile_ = value; }
  bool GetCodebase() const { return codebase_; }
  void SetCodebase(bool value) { codebase_ = value; }
  bool GetRegistered() const { return registered_; }
  void SetRegistered(bool value) { registered_ = value; }
  // Stored for older projects; neither the command line nor the page uses it.
  std::string GetAsmPath() const { return asmPath_; }
  void SetAsmPath(const std::string& value) { asmPath_ = value; }
  bool GetNoLogo() const { return noLogo_; }
  void SetNoLogo(bool value) { noLogo_ = value; }
  bool GetSilent() const { return silent_; }
  void SetSilent(bool value) { silent_ = value; }
  bool GetVerbose() const { return verbose_; }
  void SetVerbose(bool value) { verbose_ = value; }
  bool GetUnregisterTlb() const { return unregisterTlb_; }
  void SetUnregisterTlb(bool value) { unregisterTlb_ = value; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\DotNetRegASM.html"; }
  int32_t GetHelpTopicID() override { return 2710; }

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;

 private:
  // A switch that takes ":" and the file right after it when the file is given.
  bool AddFileSwitch(ICommandLineBuilder& builder, const char* name, const char* caption, const std::string& text);

  TRegAsmMode regAsmMode_ = asmRegister;
  std::string assemblyPath_;
  std::string exportToTLB_;
  std::string genRegFile_;
  bool codebase_ = false;
  bool registered_ = false;
  std::string asmPath_;
  bool noLogo_ = false;
  bool silent_ = false;
  bool verbose_ = false;
  bool unregisterTlb_ = false;
};

}  // namespace quillon

// The C# compilers: the family's own options and response-file lines, and the plain compiler
// that keeps its options in the action.
#pragma once

#include <memory>
#include <string>

#include "core/base/reflection/enum_info.h"
#include "plugins/dotnet/compilers/managed_compiler_action.h"

namespace quillon {

QUILLON_ENUM(TCSharpFileAlign, faDefault, fa512, fa1024, fa2048, fa4096, fa8192)

class TKWCustomCSharpCompilerAction : public TKWManagedCompilerAction {
  QUILLON_ACTION(TKWCustomCSharpCompilerAction, TKWManagedCompilerAction)

 public:
  TKWCustomCSharpCompilerAction();

  static std::string GetActionName() { return "Microsoft C# Compiler"; }

  QUILLON_COMPILER_OPTION(TCSharpFileAlign, FileAlign, fileAlign_)
  QUILLON_COMPILER_OPTION(std::string, DocFile, docFile_)
  QUILLON_COMPILER_OPTION(bool, NoSTDLib, noSTDLib_)
  QUILLON_COMPILER_OPTION(bool, Checked, checked_)
  QUILLON_COMPILER_OPTION(bool, FullPaths, fullPaths_)
  QUILLON_COMPILER_OPTION(bool, Incremental, incremental_)
  QUILLON_COMPILER_OPTION(bool, NoConfig, noConfig_)
  QUILLON_COMPILER_OPTION(bool, CompileUnsafe, compileUnsafe_)
  QUILLON_COMPILER_OPTION(TDotNetWarningLevels, WarningLevel, warningLevel_)

  void ResetOptions() override;
  std::string GetDotNetTool() const override { return "csc.exe"; }

 protected:
  bool GenerateResponseFile(const std::string& projectDir, TStringList& lines) override;

 private:
  TCSharpFileAlign fileAlign_ = faDefault;
  std::string docFile_;
  bool noSTDLib_ = false;
  bool checked_ = false;
  bool fullPaths_ = false;
  bool incremental_ = false;
  bool noConfig_ = false;
  bool compileUnsafe_ = false;
  TDotNetWarningLevels warningLevel_ = TDotNetWarningLevels::WarnLevel4;
};

class TKWCSharpCompilerAction : public TKWCustomCSharpCompilerAction {
  QUILLON_ACTION(TKWCSharpCompilerAction, TKWCustomCSharpCompilerAction)

 public:
  TKWCSharpCompilerAction() { ChooseInitialVersion(); }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\CSharpCompiler.html"; }
  int32_t GetHelpTopicID() override { return 2510; }
};

// "/warn:0" to "/warn:4".
std::string WarningLevelSwitch(TDotNetWarningLevels level);
// The plain compilers' description: the name, then the project folder and the files.
std::string PlainCompilerDescription(TKWManagedCompilerAction& action);
// The checks the plain compilers share after the .NET base's; filesOrRecursion accepts a
// recursive mask in place of files.
bool ValidatePlainCompiler(TKWManagedCompilerAction& action, const std::shared_ptr<IKWActionValidationError>& error,
                           bool filesOrRecursion);

}  // namespace quillon

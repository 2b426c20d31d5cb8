// The J# compilers: the family's own options and response-file lines, the side file of
// Java/COM package associations, and the plain compiler that keeps its options in the action.
#pragma once

#include <memory>
#include <string>

#include "core/base/string_list.h"
#include "plugins/dotnet/compilers/managed_compiler_action.h"

namespace quillon {

inline constexpr const char* kJcpaFileName = "jcpa.rsp";

class TKWCustomJSharpCompilerAction : public TKWManagedCompilerAction {
  QUILLON_ACTION(TKWCustomJSharpCompilerAction, TKWManagedCompilerAction)

 public:
  TKWCustomJSharpCompilerAction();

  static std::string GetActionName() { return "Microsoft J# Compiler"; }

  QUILLON_COMPILER_OPTION(TDotNetWarningLevels, WarningLevel, warningLevel_)
  QUILLON_COMPILER_OPTION(bool, SecureScoping, secureScoping_)
  QUILLON_COMPILER_OPTION(bool, DisableLangExt, disableLangExt_)
  // name=value lines for "/jcpa", owned by the action and changed in place.
  const TStringList& GetJCPA() const { return jcpa_; }
  TStringList& JCPA() { return jcpa_; }

  void ResetOptions() override;
  std::string GetDotNetTool() const override { return "vjc.exe"; }

 protected:
  bool GenerateResponseFile(const std::string& projectDir, TStringList& lines) override;

  // Read from a J# project at run time, never stored.
  std::string additionalOptions_;
  std::string jsharpRootNameSpace_;

 private:
  bool AddJcpaLine(TStringList& lines);

  TDotNetWarningLevels warningLevel_ = TDotNetWarningLevels::WarnLevel4;
  bool secureScoping_ = false;
  bool disableLangExt_ = false;
  TStringList jcpa_;
};

class TKWJSharpCompilerAction : public TKWCustomJSharpCompilerAction {
  QUILLON_ACTION(TKWJSharpCompilerAction, TKWCustomJSharpCompilerAction)

 public:
  TKWJSharpCompilerAction() { ChooseInitialVersion(); }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\JSharpCompiler.html"; }
  int32_t GetHelpTopicID() override { return 2550; }
};

}  // namespace quillon

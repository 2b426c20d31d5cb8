// The VB.NET compilers: the family's own options, response-file lines and output markers, and
// the plain compiler that keeps its options in the action.
#pragma once

#include <memory>
#include <string>

#include "core/base/reflection/enum_info.h"
#include "plugins/dotnet/compilers/managed_compiler_action.h"

namespace quillon {

// Binary is what a new action starts on; the project-file compiler picks Text for whatever is not
// spelt exactly "Binary".
QUILLON_ENUM(TVBDotNetOptionCompare, OptCompareBinary, OptCompareText)

class TKWCustomVBDotNetCompilerAction : public TKWManagedCompilerAction {
  // What the plain compiler and the project-file compiler share lives here. Neither the
  // constructor nor this class picks a framework version; each registered subclass does that for
  // itself.
  QUILLON_ACTION(TKWCustomVBDotNetCompilerAction, TKWManagedCompilerAction)

 public:
  TKWCustomVBDotNetCompilerAction();

  static std::string GetActionName() { return "Microsoft VB.NET Compiler"; }
  static std::string GetActionKeywords() { return "Visual Basic"; }

  QUILLON_COMPILER_OPTION(bool, Verbose, verbose_)
  QUILLON_COMPILER_OPTION(bool, TargetCF, targetCF_)
  QUILLON_COMPILER_OPTION(bool, RemoveIntChecks, removeIntChecks_)
  QUILLON_COMPILER_OPTION(bool, Quiet, quiet_)
  QUILLON_COMPILER_OPTION(bool, OptionExplicit, optionExplicit_)
  QUILLON_COMPILER_OPTION(bool, OptionStrict, optionStrict_)
  QUILLON_COMPILER_OPTION(bool, DelaySign, delaySign_)
  QUILLON_COMPILER_OPTION(TVBDotNetOptionCompare, OptionCompare, optionCompare_)
  QUILLON_COMPILER_OPTION(std::string, Imports, imports_)
  QUILLON_COMPILER_OPTION(std::string, KeyContainer, keyContainer_)
  QUILLON_COMPILER_OPTION(std::string, KeyFile, keyFile_)

  void ResetOptions() override;
  // Only the bare file name is given; TKWDotNetAction::GetExecutable asks the chosen framework for
  // the folder, by tool type and architecture.
  std::string GetDotNetTool() const override { return "vbc.exe"; }

 protected:
  bool GenerateResponseFile(const std::string& projectDir, TStringList& lines) override;
  // The compiler writes a blank between the position and the colon.
  std::string_view ErrorMarker() const override { return ") : error "; }
  // The blank before the colon decides the match: "a.vb(3) : warning" holds this text, "a.vb(3):
  // warning" does not. Keep it in step with the error marker above.
  std::string_view WarningMarker() const override { return ") : warning "; }

 private:
  bool verbose_ = false;
  bool targetCF_ = false;
  bool removeIntChecks_ = false;
  bool quiet_ = false;
  bool optionExplicit_ = false;
  bool optionStrict_ = false;
  bool delaySign_ = false;
  // Held as the enum and not as text, so a project file's wording has to be mapped before it is
  // stored here.
  TVBDotNetOptionCompare optionCompare_ = OptCompareBinary;
  std::string imports_;
  std::string keyContainer_;
  std::string keyFile_;
};

// Adds no options of its own, so a new option for both VB.NET compilers belongs in the base class.
class TKWVBDotNetCompilerAction : public TKWCustomVBDotNetCompilerAction {
  QUILLON_ACTION(TKWVBDotNetCompilerAction, TKWCustomVBDotNetCompilerAction)

 public:
  // The version is chosen here and not in a base constructor, because a virtual call made during
  // construction reaches only the class built so far. At this point the tool type and the lowest
  // version asked for are this type's own.
  TKWVBDotNetCompilerAction() { ChooseInitialVersion(); }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\VBDotNetCompiler.html"; }
  int32_t GetHelpTopicID() override { return 2530; }
};

}  // namespace quillon

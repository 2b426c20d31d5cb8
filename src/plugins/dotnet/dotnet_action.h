// The base of every action that runs a tool of a .NET framework or SDK: the choice between the
// default version and an explicit one, 32-bit or 64-bit tools, the tool's place in the chosen
// framework or SDK folder, a lowest version per action type, and arguments whose log form
// shows each password variable as "*****".
#pragma once

#include <string>
#include <string_view>

#include "core/actions/execute_base_action.h"
#include "core/base/reflection/enum_info.h"
#include "core/dotnet/dotnet_framework.h"
#include "core/process/command_line_builder.h"

namespace quillon {

QUILLON_ENUM_NAMES(TKWDotNetArchitectureVer, ta32, ta64)

class TKWDotNetAction : public TKWExecuteAbstractAction {
  QUILLON_ACTION(TKWDotNetAction, TKWExecuteAbstractAction)

 public:
  TKWDotNetAction();

  bool GetOverrideSDKDefault() const { return overrideSDKDefault_; }
  void SetOverrideSDKDefault(bool value);
  TKWDotNetArchitectureVer GetArchitecture() const { return architecture_; }
  void SetArchitecture(TKWDotNetArchitectureVer value) { architecture_ = value; }
  // The stored version while the default is overridden, else the default of the tool type.
  std::string GetSDKVersion() const;
  // Ignored while the default is followed (see heldVersion_ for a project being read).
  void SetSDKVersion(const std::string& value);

  // Whether the version reaches the action type's lowest one ("None" and "" never do).
  bool IsValidSDKVersion(const std::string& version) const;
  // The folder of the framework (or its SDK) of the version in use; empty when not installed.
  std::string GetFrameWorkPath() const;
  std::string GetSDKPath() const;

  virtual std::string GetMinimumSDKVersion() const { return "v1.0"; }
  virtual TKWDotNetToolType GetDotNetToolType() const = 0;
  // The tool's file name, spelt as it lies in the framework folder.
  virtual std::string GetDotNetTool() const = 0;

  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) override;

 protected:
  // What a new action of a registered type starts on: the default when the type accepts it,
  // else an explicit choice of the type's lowest version. Each registered type calls it from
  // its constructor, where the type's own version rules are in place.
  void ChooseInitialVersion();

  std::string GetExecutable() override;
  bool BeforeGetCommandLine() override;

 private:
  bool overrideSDKDefault_ = false;
  TKWDotNetArchitectureVer architecture_ = ta32;
  std::string sdkVersion_;
  // A version read from a project before its override flag, applied when the flag follows.
  std::string heldVersion_;
};

}  // namespace quillon

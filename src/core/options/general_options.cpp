#include "core/options/general_options.h"

#include "core/base/exception.h"
#include "core/base/reflection/class_builder.h"
#include "core/options/options_service.h"
#include "core/utils/set_utils.h"
#include "core/utils/string_replace.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWVariableOptions) {
  c.Property(
      "OrvenelListTypes", [](const TKWVariableOptions& o) { return o.listTypes_; },
      [](TKWVariableOptions& o, TKWOrvenelListTypes value) { o.SetOrvenelListTypes(value); });
}

namespace {

constexpr std::string_view kDefaultListTypes =
    "[qlLocal,qlProject,qlSystem,qlEnvironment,qlPropertySet,qlFileSet,qlActionListParameters]";

template <class I>
std::shared_ptr<I> CurrentOptions(std::string_view name) {
  return Supports<I>(OptionsService()->GetOptionsObject("Tessera", name));
}

}  // namespace

std::string TKWVariableOptions::ListTypesToText(TKWOrvenelListTypes value) {
  return TSetUtils::SetToStringKW(&EnumInfo<TKWOrvenelListType>(), uint32_t(value.Bits()));
}

TKWOrvenelListTypes TKWVariableOptions::TextToListTypes(std::string_view text) {
  const std::string rest = FastReplace(FastReplace(text, "qlUser,", "", false), "qlUser", "", false);
  return TKWOrvenelListTypes::FromBits(TSetUtils::StringToSetKW(&EnumInfo<TKWOrvenelListType>(), rest));
}

void TKWVariableOptions::SaveOptions(IKWOptionsWriter& writer) {
  TKWOptionsObject::SaveOptions(writer);
  writer.WriteBool("ResetVarsOnRunSelected", resetOnRunSelected_);
  writer.WriteBool("ResetVarsOnRunSelectedAndChild", resetOnRunSelectedAndChild_);
  writer.WriteBool("ResetVarsOnRunFromCurrent", resetOnRunFromCurrent_);
  writer.WriteBool("ShowCurrentValueInToolTips", showValueInToolTips_);
  writer.WriteInteger("VariablesEditDlgProjectWidth", projectWidth_);
  writer.WriteInteger("VariablesEditDlgSystemWidth", systemWidth_);
  writer.WriteInteger("VariablesEditDlgCommentPos", commentPos_);
  writer.WriteBool("EnableOrvenel", enableOrvenel_);
  writer.WriteString("OrvenelListTypes", ListTypesToText(listTypes_));
}

void TKWVariableOptions::LoadOptions(IKWOptionsReader& reader) {
  TKWOptionsObject::LoadOptions(reader);
  resetOnRunSelected_ = reader.ReadBool("ResetVarsOnRunSelected", true);
  resetOnRunSelectedAndChild_ = reader.ReadBool("ResetVarsOnRunSelectedAndChild", true);
  resetOnRunFromCurrent_ = reader.ReadBool("ResetVarsOnRunFromCurrent", true);
  showValueInToolTips_ = reader.ReadBool("ShowCurrentValueInToolTips", false);
  projectWidth_ = reader.ReadInteger("VariablesEditDlgProjectWidth", 0);
  systemWidth_ = reader.ReadInteger("VariablesEditDlgSystemWidth", 0);
  commentPos_ = reader.ReadInteger("VariablesEditDlgCommentPos", 85);
  enableOrvenel_ = reader.ReadBool("EnableOrvenel", true);
  try {
    listTypes_ = TextToListTypes(reader.ReadString("OrvenelListTypes", kDefaultListTypes));
  } catch (const EConvertError&) {
    // A member name this version does not know must not stop the settings from loading.
    listTypes_ = TextToListTypes(kDefaultListTypes);
  }
}

void TKWValidateOptions::SaveOptions(IKWOptionsWriter& writer) {
  TKWOptionsObject::SaveOptions(writer);
  writer.WriteBool("AutoValidation", autoValidation_);
  writer.WriteBool("ValidateOnRun", validateOnRun_);
  writer.WriteBool("ValidateOnRunSel", validateOnRunSel_);
}

void TKWValidateOptions::LoadOptions(IKWOptionsReader& reader) {
  TKWOptionsObject::LoadOptions(reader);
  autoValidation_ = reader.ReadBool("AutoValidation", true);
  validateOnRun_ = reader.ReadBool("ValidateOnRun", true);
  validateOnRunSel_ = reader.ReadBool("ValidateOnRunSel", true);
}

void TKWScriptDebuggerOptions::SaveOptions(IKWOptionsWriter& writer) {
  TKWOptionsObject::SaveOptions(writer);
  writer.WriteBool("EnableScriptDebugging", scriptDebugging_);
  writer.WriteBool("OptionExplicit", optionExplicit_);
  writer.WriteString("PythonLibraryDir", pythonLibraryDir_);
  writer.WriteBool("AddVariablesToGlobalScope", addGlobalVars_);
}

void TKWScriptDebuggerOptions::LoadOptions(IKWOptionsReader& reader) {
  TKWOptionsObject::LoadOptions(reader);
  scriptDebugging_ = reader.ReadBool("EnableScriptDebugging", reader.ReadBool("DebugDisplayScriptError", true));
  optionExplicit_ = reader.ReadBool("OptionExplicit", false);
  pythonLibraryDir_ = reader.ReadString("PythonLibraryDir", "");
  addGlobalVars_ = reader.ReadBool("AddVariablesToGlobalScope", true);
}

void RegisterGeneralOptions() {
  auto service = OptionsService();
  service->RegisterOption(OptionsClassOf<TKWVariableOptions>(), "VARIABLESOPT");
  service->RegisterOption(OptionsClassOf<TKWValidateOptions>(), "VALIDATEOPTS");
  service->RegisterOption(OptionsClassOf<TKWScriptDebuggerOptions>(), "SCRIPTDEBUGOPT");
}

std::shared_ptr<IKWVariableOptions> VariableOptions() {
  return CurrentOptions<IKWVariableOptions>(TKWVariableOptions::ClassName());
}

std::shared_ptr<IKWValidateOptions> ValidateOptions() {
  return CurrentOptions<IKWValidateOptions>(TKWValidateOptions::ClassName());
}

std::shared_ptr<IKWScriptOptions> ScriptOptions() {
  return CurrentOptions<IKWScriptOptions>(TKWScriptDebuggerOptions::ClassName());
}

}  // namespace quillon

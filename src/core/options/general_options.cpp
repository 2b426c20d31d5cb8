/*
 * Saves, loads and hands out the variable, validation and scripting settings. Each class has one
 * static table that ties a stored key to a member, and SaveOptions and LoadOptions run the base
 * class's part first and then walk that table. Loading writes the members directly instead of
 * through the setters, so the table marks nothing as modified. Callers reach the live objects
 * through the accessor functions at the end, which look them up in the options service and ask for
 * the matching interface.
 */
#include "core/options/general_options.h"

#include "core/base/exception.h"
#include "core/base/reflection/class_builder.h"
#include "core/options/option_table.h"
#include "core/options/options_service.h"
#include "core/utils/set_utils.h"
#include "core/utils/string_replace.h"

namespace quillon {

// Writing by property name goes through the setter, so a real change marks the object modified
// just as a direct call does.
QUILLON_IMPLEMENT_CLASS(TKWVariableOptions) {
  c.Property(
      "OrvenelListTypes", [](const TKWVariableOptions& o) { return o.listTypes_; },
      [](TKWVariableOptions& o, TKWOrvenelListTypes value) { o.SetOrvenelListTypes(value); });
}

namespace {

// Names the same seven kinds that listTypes_ starts with; qlParameters is the one left out. Change
// both together, or a fresh object and a load without the key will differ.
constexpr std::string_view kDefaultListTypes =
    "[qlLocal,qlProject,qlSystem,qlEnvironment,qlPropertySet,qlFileSet,qlActionListParameters]";

// The category must equal the one in the QUILLON_OPTIONS_CLASS lines, or the lookup finds nothing.
template <class I>
std::shared_ptr<I> CurrentOptions(std::string_view name) {
  return Supports<I>(OptionsService()->GetOptionsObject("Tessera", name));
}

}  // namespace

std::string TKWVariableOptions::ListTypesToText(TKWOrvenelListTypes value) {
  return TSetUtils::SetToStringKW(&EnumInfo<TKWOrvenelListType>(), uint32_t(value.Bits()));
}

TKWOrvenelListTypes TKWVariableOptions::TextToListTypes(std::string_view text) {
  // The form with the comma goes first: "[qlUser,qlLocal]" becomes "[qlLocal]", while removing
  // just the bare name would leave "[,qlLocal]". The second pass handles "[qlUser]", giving "[]".
  const std::string rest = FastReplace(FastReplace(text, "qlUser,", "", false), "qlUser", "", false);
  return TKWOrvenelListTypes::FromBits(TSetUtils::StringToSetKW(&EnumInfo<TKWOrvenelListType>(), rest));
}

const TOptionTable<TKWVariableOptions>& TKWVariableOptions::Table() {
  using TSelf = TKWVariableOptions;
  // Rows keep the key as a string_view, so keys must outlive the table; literals do. Renaming a
  // key leaves values already stored under the old name unread.
  static const TOptionTable<TSelf> table{
      {"ResetVarsOnRunSelected", &TSelf::resetOnRunSelected_, true},
      {"ResetVarsOnRunSelectedAndChild", &TSelf::resetOnRunSelectedAndChild_, true},
      {"ResetVarsOnRunFromCurrent", &TSelf::resetOnRunFromCurrent_, true},
      {"ShowCurrentValueInToolTips", &TSelf::showValueInToolTips_, false},
      {"VariablesEditDlgProjectWidth", &TSelf::projectWidth_, 0},
      {"VariablesEditDlgSystemWidth", &TSelf::systemWidth_, 0},
      {"VariablesEditDlgCommentPos", &TSelf::commentPos_, 85},
      {"EnableOrvenel", &TSelf::enableOrvenel_, true},
      {"OrvenelListTypes",
       TOptionTable<TSelf>::TCustom{
           [](const TSelf& o, IKWOptionsWriter& writer, std::string_view key) {
             writer.WriteString(key, ListTypesToText(o.listTypes_));
           },
           [](TSelf& o, IKWOptionsReader& reader, std::string_view key) {
             try {
               // A missing key yields the default text, which takes the same parsing path. If
               // parsing throws, listTypes_ is not assigned until the handler runs.
               o.listTypes_ = TextToListTypes(reader.ReadString(key, kDefaultListTypes));
             } catch (const EConvertError&) {
               // A member name this version does not know must not stop the settings from loading.
               o.listTypes_ = TextToListTypes(kDefaultListTypes);
             }
           }}},
  };
  return table;
}

void TKWVariableOptions::SaveOptions(IKWOptionsWriter& writer) {
  TKWOptionsObject::SaveOptions(writer);
  Table().Save(*this, writer);
}

void TKWVariableOptions::LoadOptions(IKWOptionsReader& reader) {
  TKWOptionsObject::LoadOptions(reader);
  Table().Load(*this, reader);
}

const TOptionTable<TKWValidateOptions>& TKWValidateOptions::Table() {
  using TSelf = TKWValidateOptions;
  static const TOptionTable<TSelf> table{
      {"AutoValidation", &TSelf::autoValidation_, true},
      {"ValidateOnRun", &TSelf::validateOnRun_, true},
      {"ValidateOnRunSel", &TSelf::validateOnRunSel_, true},
  };
  return table;
}

void TKWValidateOptions::SaveOptions(IKWOptionsWriter& writer) {
  TKWOptionsObject::SaveOptions(writer);
  Table().Save(*this, writer);
}

void TKWValidateOptions::LoadOptions(IKWOptionsReader& reader) {
  TKWOptionsObject::LoadOptions(reader);
  Table().Load(*this, reader);
}

const TOptionTable<TKWScriptDebuggerOptions>& TKWScriptDebuggerOptions::Table() {
  using TSelf = TKWScriptDebuggerOptions;
  static const TOptionTable<TSelf> table{
      {"EnableScriptDebugging",
       TOptionTable<TSelf>::TCustom{
           [](const TSelf& o, IKWOptionsWriter& writer, std::string_view key) {
             writer.WriteBool(key, o.scriptDebugging_);
           },
           // Earlier versions kept the switch under another name.
           [](TSelf& o, IKWOptionsReader& reader, std::string_view key) {
             // The older key is read first and serves as the fallback: with EnableScriptDebugging
             // absent and DebugDisplayScriptError false the result is false, with both absent
             // true. A stored new key wins.
             o.scriptDebugging_ = reader.ReadBool(key, reader.ReadBool("DebugDisplayScriptError", true));
           }}},
      {"OptionExplicit", &TSelf::optionExplicit_, false},
      {"PythonLibraryDir", &TSelf::pythonLibraryDir_, ""},
      {"AddVariablesToGlobalScope", &TSelf::addGlobalVars_, true},
  };
  return table;
}

void TKWScriptDebuggerOptions::SaveOptions(IKWOptionsWriter& writer) {
  TKWOptionsObject::SaveOptions(writer);
  Table().Save(*this, writer);
}

void TKWScriptDebuggerOptions::LoadOptions(IKWOptionsReader& reader) {
  TKWOptionsObject::LoadOptions(reader);
  Table().Load(*this, reader);
}

// Passes classes, not objects; BuildList creates an instance for each registered entry.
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

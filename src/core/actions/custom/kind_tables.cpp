/*
 * Turns package texts into enumeration values and back, and gives the default scripts and their
 * parameters for each base type. Reading goes through FromText over one table per enumeration,
 * while writing is a separate choice in code, so the two sides must be kept in step by hand. The
 * script lists say which events a base type has, and DefaultScriptParams then finds an event's
 * parameters by name. The spans handed out point into these constant tables, so they stay valid
 * and callers own nothing.
 */
#include "core/actions/custom/kind_tables.h"

#include <array>
#include <utility>

#include "core/base/names.h"

namespace quillon {
namespace {

template <class T>
struct TAccepted {
  std::string_view text;
  T value;
};

// Only the input is upper-cased, so a table entry holding a small letter would never match. Spaces
// are not trimmed: "InOut" becomes "INOUT" and gives ptInOut, while "In Out" raises, quoted as it
// was given.
template <class T, std::size_t N>
T FromText(std::string_view text, const std::array<TAccepted<T>, N>& table, std::string_view prefix) {
  const std::string upper = UpperAscii(text);
  for (const auto& entry : table) {
    if (upper == entry.text) return entry.value;
  }
  throw EKWUserActionKindError(std::string(prefix) + std::string(text));
}

// Two texts read as atRuntimeScript but only one is written, so a definition read as
// "RuntimeScript" is saved as "PowerShell". The array size must equal the number of rows: a spare
// element would have an empty text, which an empty input would match.
constexpr std::array<TAccepted<TKWUserActionImplType>, 5> kImplTypes{{
    {"SCRIPT", atScript},
    {"COMOBJECT", atComObject},
    {"DOTNET", atDotNet},
    {"RUNTIMESCRIPT", atRuntimeScript},
    {"POWERSHELL", atRuntimeScript},
}};

constexpr std::array<TAccepted<TKWUserActionBaseType>, 4> kBaseTypes{{
    {"STANDARD ACTION", StandardAction},
    {"EXECUTE PROGRAM ACTION", ExecuteProgramAction},
    {"ITERATOR ACTION", IteratorAction},
    {"DECISION ACTION", DecisionAction},
}};

using PT = TKWUserActionPropertyType;
constexpr std::array<TAccepted<PT>, 6> kPropertyTypes{{
    {"STRING", PT::ptString},
    {"INTEGER", PT::ptInteger},
    {"DOUBLE", PT::ptDouble},
    {"DATETIME", PT::ptDateTime},
    {"BOOLEAN", PT::ptBoolean},
    {"STRINGS", PT::ptStrings},
}};

constexpr std::array<TAccepted<TKWEventParamType>, 2> kParamTypes{{{"IN", ptIn}, {"INOUT", ptInOut}}};

using ST = TKWScriptType;
// A script added to one of these lists also needs a row in its base type's parameter table or in
// kCommonParams; otherwise DefaultScriptParams answers an empty span for it.
constexpr TKWDefaultScript kStandardScripts[] = {
    {"OnExecute", ST::stFunction},           {"OnValidate", ST::stFunction},
    {"OnLoaded", ST::stProcedure},           {"OnPropertiesChanged", ST::stProcedure},
    {"OnRenameVariables", ST::stProcedure},
};
constexpr TKWDefaultScript kExecuteProgramScripts[] = {
    {"OnValidate", ST::stFunction},          {"GetExecutablePath", ST::stFunction},
    {"GetStartDir", ST::stFunction},         {"GetEnvironmentBlock", ST::stFunction},
    {"GetCommandLine", ST::stFunction},      {"BeforeExecute", ST::stFunction},
    {"OnInterpretResult", ST::stFunction},   {"OnSuccess", ST::stFunction},
    {"OnFailure", ST::stFunction},           {"OnStdOut", ST::stProcedure},
    {"OnStdErr", ST::stProcedure},           {"OnLoaded", ST::stProcedure},
    {"OnPropertiesChanged", ST::stProcedure}, {"OnRenameVariables", ST::stProcedure},
};
constexpr TKWDefaultScript kIteratorScripts[] = {
    {"OnValidate", ST::stFunction},           {"OnInitialiseIterator", ST::stFunction},
    {"OnGetCurrentValue", ST::stFunction},    {"IsVariableCompulsory", ST::stFunction},
    {"OnLoaded", ST::stProcedure},            {"OnPropertiesChanged", ST::stProcedure},
    {"OnRenameVariables", ST::stProcedure},
};

// Context comes first in each of these sets but kRename, which has Properties and List instead.
constexpr TKWDefaultScriptParam kContext[] = {{"Context", ptIn}};
constexpr TKWDefaultScriptParam kRename[] = {{"Properties", ptIn}, {"List", ptIn}};
constexpr TKWDefaultScriptParam kCommandLine[] = {{"Context", ptIn}, {"CommandLine", ptIn}};
constexpr TKWDefaultScriptParam kEnvironment[] = {{"Context", ptIn}, {"EnvironmentBlock", ptIn}};
constexpr TKWDefaultScriptParam kBeforeExecute[] = {
    {"Context", ptIn},           {"CommandLine", ptIn}, {"RedirectStdOut", ptInOut}, {"RedirectStdErr", ptInOut},
    {"LiveCapture", ptInOut},    {"HideWindow", ptInOut}, {"WaitForCompletion", ptInOut},
};
constexpr TKWDefaultScriptParam kResult[] = {{"Context", ptIn}, {"iRes", ptIn}};
constexpr TKWDefaultScriptParam kData[] = {{"Context", ptIn}, {"Data", ptIn}};
constexpr TKWDefaultScriptParam kIteratorList[] = {{"Context", ptIn}, {"IteratorList", ptIn}};
constexpr TKWDefaultScriptParam kCurrentValue[] = {{"Context", ptIn}, {"IteratorList", ptIn}, {"CurrentIteration", ptIn}};

struct TParamsOf {
  std::string_view script;
  std::span<const TKWDefaultScriptParam> params;
};

// The events that all three script lists share, kept once. DefaultScriptParams looks here last, so
// a row of the same name in a base type's own table would win.
constexpr TParamsOf kCommonParams[] = {
    {"OnValidate", kContext}, {"OnLoaded", kContext}, {"OnPropertiesChanged", kContext}, {"OnRenameVariables", kRename}};
constexpr TParamsOf kStandardParams[] = {{"OnExecute", kContext}};
constexpr TParamsOf kExecuteProgramParams[] = {
    {"GetExecutablePath", kContext}, {"GetStartDir", kContext},  {"GetCommandLine", kCommandLine},
    {"GetEnvironmentBlock", kEnvironment}, {"BeforeExecute", kBeforeExecute}, {"OnInterpretResult", kResult},
    {"OnSuccess", kResult},          {"OnFailure", kResult},     {"OnStdOut", kData},
    {"OnStdErr", kData},
};
constexpr TParamsOf kIteratorParams[] = {
    {"OnInitialiseIterator", kIteratorList}, {"OnGetCurrentValue", kCurrentValue}, {"IsVariableCompulsory", kContext}};

// Decision actions take the default branch together with standard ones, as in DefaultScriptsOf. A
// base type given its own case in one switch needs it in the other too.
std::span<const TParamsOf> OwnParamsOf(TKWUserActionBaseType base) {
  switch (base) {
    case ExecuteProgramAction: return kExecuteProgramParams;
    case IteratorAction: return kIteratorParams;
    default: return kStandardParams;
  }
}

}  // namespace

TKWUserActionImplType KWUserActionStringToType(std::string_view text) {
  return FromText(text, kImplTypes, "Unknown KWUserActionType : ");
}

TKWUserActionBaseType KWUserActionStringToBaseType(std::string_view text) {
  return FromText(text, kBaseTypes, "Unknown KWUserActionBaseType : ");
}

TKWUserActionPropertyType KWUserPropertyStringToType(std::string_view text) {
  return FromText(text, kPropertyTypes, "Unknown KWUserActionPropertyType : ");
}

TKWEventParamType KWUserEventStringToType(std::string_view text) {
  return FromText(text, kParamTypes, "Unknown KWEventParamType : ");
}

// The default branch covers atDotNet and also a value outside the enumeration. Letter case is free
// here because the reader upper-cases, but the spelling must match a table entry for a saved
// definition to load again.
std::string_view KWUserActionTypeToString(TKWUserActionImplType value) {
  switch (value) {
    case atScript: return "Script";
    case atComObject: return "ComObject";
    case atRuntimeScript: return "PowerShell";
    default: return "DotNet";
  }
}

std::string_view KWUserActionBaseTypeToString(TKWUserActionBaseType value) {
  switch (value) {
    case ExecuteProgramAction: return "Execute Program Action";
    case IteratorAction: return "Iterator Action";
    case DecisionAction: return "Decision Action";
    default: return "Standard Action";
  }
}

std::string_view KWUserPropertyTypeToString(TKWUserActionPropertyType value) {
  switch (value) {
    case PT::ptStrings: return "strings";
    case PT::ptInteger: return "integer";
    case PT::ptBoolean: return "boolean";
    case PT::ptDateTime: return "datetime";
    case PT::ptDouble: return "double";
    default: return "string";
  }
}

std::string_view KWUserEventTypeToString(TKWEventParamType value) { return value == ptInOut ? "inout" : "in"; }

// These have no spaces, so KWUserActionStringToBaseType does not accept them: "IteratorAction"
// becomes "ITERATORACTION", which is not in kBaseTypes, and raises.
std::string_view KWUserActionBaseTypeIdentifier(TKWUserActionBaseType value) {
  switch (value) {
    case ExecuteProgramAction: return "ExecuteProgramAction";
    case IteratorAction: return "IteratorAction";
    case DecisionAction: return "DecisionAction";
    default: return "StandardAction";
  }
}

std::span<const TKWDefaultScript> DefaultScriptsOf(TKWUserActionBaseType base) {
  switch (base) {
    case ExecuteProgramAction: return kExecuteProgramScripts;
    case IteratorAction: return kIteratorScripts;
    // A decision action's events are a standard action's.
    default: return kStandardScripts;
  }
}

// For IteratorAction and "onvalidate", the three own rows miss and kCommonParams gives Context
// alone. For StandardAction and "BeforeExecute" both passes miss, and the answer is an empty span,
// not an error.
std::span<const TKWDefaultScriptParam> DefaultScriptParams(TKWUserActionBaseType base, std::string_view scriptName) {
  for (const auto& entry : OwnParamsOf(base)) {
    if (SameText(entry.script, scriptName)) return entry.params;
  }
  for (const auto& entry : kCommonParams) {
    if (SameText(entry.script, scriptName)) return entry.params;
  }
  return {};
}

}  // namespace quillon

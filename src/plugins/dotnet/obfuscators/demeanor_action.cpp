/*
 * Runs the Demeanor command-line tool on one .NET assembly and judges the run by its exit code.
 * Validation checks that the tool can be found and an assembly is named, and a separate step turns
 * the stored settings into switches. Paths are expanded only while the command line is built, so
 * the settings keep the text as entered. The published properties, captions, help texts and hidden
 * names are separate lists tied together by property name alone, so a renamed property must be
 * changed in each list that has it. The Enterprise settings are published and described but do not
 * reach the command line.
 */
#include "plugins/dotnet/obfuscators/demeanor_action.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/process/command_line_builder.h"
#include "core/utils/file_name_text.h"
#include "plugins/dotnet/obfuscators/obfuscator_options.h"
#include "plugins/dotnet/obfuscators/obfuscator_text.h"

namespace quillon {

// The defaults given here repeat the member initialisers in the class, so change both together.
QUILLON_IMPLEMENT_CLASS(TKWDemeanorAction) {
  ActionSummary(c, "Obfuscates a .NET assembly with Demeanor.");
  using A = TKWDemeanorAction;
  c.Property("AssemblyName", &A::GetAssemblyName, &A::SetAssemblyName);
  c.Property("ObfuscateAll", &A::GetObfuscateAll, &A::SetObfuscateAll).Default(false);
  c.Property("CompilerControlled", &A::GetCompilerControlled, &A::SetCompilerControlled).Default(false);
  c.Property("Exclude", &A::GetExclude);
  c.Property("InSitu", &A::GetInSitu, &A::SetInSitu).Default(false);
  c.Property("OutputFolder", &A::GetOutputFolder, &A::SetOutputFolder);
  c.Property("Naming", &A::GetNaming, &A::SetNaming).Default(dnoName);
  c.Property("ReportFile", &A::GetReportFile, &A::SetReportFile);
  c.Property("ObfuscateCategories", &A::GetObfuscateCategories, &A::SetObfuscateCategories)
      .TypeName("TDemeanorCategories")
      .Default(kAllDemeanorCategories);
  c.Property("ForceParameters", &A::GetForceParameters, &A::SetForceParameters).Default(false);
  c.Property("RegularExpressions", &A::GetRegularExpressions);
  c.Property("Verbose", &A::GetVerbose, &A::SetVerbose).Default(false);
  // From here on the properties bind straight to public data members, with no setter that could
  // react to a change.
  c.Property("IsEnterprise", &A::IsEnterprise).Default(false);
  c.Property("EnterpriseAssemblyName", &A::EnterpriseAssemblyName);
  c.Property("EnterpriseExcludeAssemblyName", &A::EnterpriseExcludeAssemblyName);
  c.Property("EnterpriseApplication", &A::EnterpriseApplication).Default(false);
  c.Property("EnterpriseConfigFile", &A::EnterpriseConfigFile);
  c.Property("EnterpriseEncryptStrings", &A::EnterpriseEncryptStrings).Default(false);
  c.Property("EnterpriseNoSerializable", &A::EnterpriseNoSerializable).Default(false);
  c.Property("EnterpriseSatelliteAssemblies", &A::EnterpriseSatelliteAssemblies);
}

namespace {

// Indexed by TDemeanorCategory, so the order must follow the enumerators: dcFields, the third of
// them, picks "/noFields". A misplaced entry would switch off a different category from the one
// chosen.
constexpr const char* kDemeanorCategorySwitches[] = {"/noEnumerations", "/noEvents",     "/noFields", "/noMethods",
                                                     "/noParameters",   "/noProperties", "/noTypes",  "/noResources"};

// Creates missing parent folders too, and a folder that already exists is no error. A failure
// stays in the local error code, so the caller goes on to build the command line; an empty name is
// skipped.
void CreateDemeanorFolder(const std::string& folder) {
  std::error_code error;
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
}

}  // namespace

std::string TKWDemeanorAction::GetFormattedDescription() {
  // Shows the assembly name as entered, without the expansion applied for the command line.
  return InternalGetActionName() + " [ " + assemblyName_ + " ]";
}

bool TKWDemeanorAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  // Starts from the base class's verdict and carries on after a failed check, so one call can
  // report several problems.
  bool result = TKWExecuteAbstractAction::Validate(error);
  auto options = obfuscator_options::DemeanorOptions();
  std::error_code missing;
  // The null test has to come first because the path is read from the object. The error_code form
  // makes a path that cannot be queried count as missing instead of throwing.
  if (!options || !std::filesystem::is_regular_file(options->GetDemeanorExe(), missing)) {
    // The option object goes along with the error; it is null when that is what is missing.
    error->AddError("Demeanor Options", "Path to demeanor.exe not specified or not found", options);
    result = false;
  }
  if (assemblyName_.empty()) {
    error->AddError("Assembly Name", "Assembly name has not been set", nullptr);
    result = false;
  }
  return result;
}

std::string TKWDemeanorAction::GetExecutable() {
  auto options = obfuscator_options::DemeanorOptions();
  // Without an option object the answer is an empty path, the state Validate reports as an error.
  return options ? options->GetDemeanorExe() : std::string();
}

// Adds the switches first and the assembly last. With default settings the only arguments are
// "/names:alpha" and the assembly name.
bool TKWDemeanorAction::GetCommandLine(ICommandLineBuilder& builder) {
  // The switch texts carry their own colon, so the separator is cleared before arguments are
  // added.
  builder.SetDefValueSep("");
  auto add = [&](const std::string& text) { builder.AddArgument(text, "", TQuoted::qtNone); };
  if (obfuscateAll_) add("/all");
  if (compilerControlled_) add("/cc");
  if (inSitu_) add("/insitu");
  if (verbose_) add("/v");
  // The whole list goes into one switch: Foo and Bar give "/x:Foo,Bar".
  if (exclude_.Count() > 0) add("/x:" + exclude_.CommaText());
  // One switch per line, so a comma inside an expression, as in a{1,3}, does not split it.
  for (const std::string& line : regularExpressions_) add("/xr:" + line);
  // The naming style is passed even when it is the default.
  switch (naming_) {
    case dnoName: add("/names:alpha"); break;
    case dnoNumeric: add("/names:numeric"); break;
    case dnoUnicode: add("/names:unicode"); break;
  }
  // Shared by all the expansions below and handed over once, after the last of them.
  std::vector<std::string> secrets;
  if (!outputFolder_.empty()) {
    const TToolText folder = ExpandObfuscatorText(*this, outputFolder_, secrets);
    // Needs the expanded value: the text as entered may still contain parts to be replaced, and
    // would name a different folder.
    CreateDemeanorFolder(folder.Value);
    AddToolArgument(builder, "/out:", folder, TQuoted::qtAutoDouble);
  }
  if (!reportFile_.empty()) {
    const TToolText report = ExpandObfuscatorText(*this, reportFile_, secrets);
    // Only the folder part is created; writing the report is left to the tool.
    CreateDemeanorFolder(ExtractFilePath(report.Value));
    AddToolArgument(builder, "/report:", report, TQuoted::qtAutoDouble);
  }
  for (int category = dcEnumerations; category <= dcResources; ++category) {
    // The switches are negative, so a category adds one when it is absent from the set. Leaving
    // out dcEvents and dcTypes gives "/noEvents" and "/noTypes"; the full set adds nothing.
    if (!obfuscateCategories_.Contains(static_cast<TDemeanorCategory>(category))) {
      add(kDemeanorCategorySwitches[category]);
    }
  }
  if (forceParameters_) add("/forceparameters");
  AddToolArgument(builder, "", ExpandObfuscatorText(*this, assemblyName_, secrets), TQuoted::qtDouble);
  // Keep this after the last expansion, so that the list is complete, and before the command line
  // is turned into log text.
  NoteCommandLineSecrets(secrets);
  if (verbose_) SendMessage("Using commandline: " + builder.GetAsLogString(), TStatusTag::Information);
  return true;
}

bool TKWDemeanorAction::InterpretResult(int32_t exitCode) {
  // Zero is the only success. Any other code, negative ones included, is logged as an error and
  // fails the action.
  if (exitCode == 0) return true;
  SendMessage("ReturnValue is " + ObfuscatorHexCode(exitCode), TStatusTag::Error);
  return false;
}

void TKWDemeanorAction::GetHiddenProperties(TStringList& list) {
  TKWExecuteAbstractAction::GetHiddenProperties(list);
  // These names must match the published ones exactly. A further Enterprise property has to be
  // added here as well to be hidden.
  for (const char* name : {"IsEnterprise", "EnterpriseApplication", "EnterpriseEncryptStrings",
                           "EnterpriseNoSerializable", "EnterpriseAssemblyName", "EnterpriseConfigFile",
                           "EnterpriseExcludeAssemblyName", "EnterpriseSatelliteAssemblies"}) {
    list.Add(name);
  }
}

void TKWDemeanorAction::GetPropertyAlias(TStringList& list) {
  // The base class's entries come first. Each line added here is a property name, "=" and its
  // caption, while the bracketed lines have no "=" and divide the list into groups. Captions are
  // not unique: "Assembly Name" stands for two properties, one in each group.
  TKWExecuteAbstractAction::GetPropertyAlias(list);
  list.Add("[Demeanor (All Versions)]");
  list.Add("AssemblyName=Assembly Name");
  list.Add("ObfuscateAll=Obfuscate All");
  list.Add("CompilerControlled=Compiler Controlled Obfuscation");
  list.Add("Exclude=Exclude");
  list.Add("InSitu=Obfuscate In Situ");
  list.Add("OutputFolder=Output Folder");
  list.Add("Naming=Naming");
  list.Add("ReportFile=Report File");
  list.Add("ObfuscateCategories=Obfuscate Elements");
  list.Add("ForceParameters=Force Parameters");
  list.Add("RegularExpressions=Regular Expressions");
  list.Add("Verbose=Verbose Output");
  list.Add("IsEnterprise=Is Enterprise");
  list.Add("[Demeanor (Enterprise Only)]");
  list.Add("EnterpriseAssemblyName=Assembly Name");
  list.Add("EnterpriseExcludeAssemblyName=Exclude Assembly Name");
  list.Add("EnterpriseApplication=Obfuscate Application");
  list.Add("EnterpriseConfigFile=Configuration File");
  list.Add("EnterpriseEncryptStrings=Encrypt Strings");
  list.Add("EnterpriseNoSerializable=No Serializable");
  list.Add("EnterpriseSatelliteAssemblies=Satellite Assemblies");
}

void TKWDemeanorAction::GetPropertyHelp(TStringList& list) {
  // Same form as the captions, with the help text after the "=". The Enterprise texts are listed
  // although their properties are hidden.
  TKWExecuteAbstractAction::GetPropertyHelp(list);
  list.Add("AssemblyName=Filename of the assembly to obfuscate.");
  list.Add("ObfuscateAll=Obfuscate as many symbols as possible ignoring the visibility of the type.");
  list.Add("CompilerControlled=Requests to change the accessibility of obfuscated methods and fields to "
           "compiler-controlled (a.k.a. privatescope) accessibility.");
  list.Add("Exclude=Do not obfuscate the specified types or members");
  list.Add("InSitu=Obfuscate the metadata in situ and leave the rest of the portable-executable (PE) file untouched");
  list.Add("OutputFolder=Directory in which to place the obfuscated assembly. The directory cannot be the same as the "
           "directory containing the input assembly.");
  list.Add("Naming=Forces obfuscation to use either alphabetic Latin characters, numbers or Unicode code points as "
           "the obfuscated names.");
  list.Add("ReportFile=Creates an XML-based obfuscation report file in the output directory.");
  list.Add("ObfuscateCategories=These diagnostic options allow you to disable all obfuscation of the specified "
           "category of types or members.");
  list.Add("ForceParameters=Forces all parameter names to be obfuscated, for obfuscated and unobfuscated methods.");
  list.Add("RegularExpressions=Do not obfuscate types and members that match the specified regular expressions.");
  list.Add("Verbose=Display obfuscation statistics to the console.");
  list.Add("IsEnterprise=Specifies whether the Personal or the Enterprise Edition is installed. Some options are only "
           "supported in the Enterpise Edition.");
  list.Add("EnterpriseAssemblyName=Adds an assembly to the set of assemblies obfuscated when you specify the "
           "Obfuscate Application option.");
  list.Add("EnterpriseExcludeAssemblyName=Excludes an assembly from the set of assemblies obfuscated when you specify "
           "the Obfuscate Application option.");
  list.Add("EnterpriseApplication=Requests obfuscation of an entire application plus all dependent private "
           "assemblies that are statically referenced by the specified application, plus their statically "
           "referenced dependent private assemblies, and so on.");
  list.Add("EnterpriseConfigFile=Reads a previously written report file and use the information in the file when "
           "performing the current obfuscation.");
  list.Add("EnterpriseEncryptStrings=Encrypts the literal strings present in the obfuscated assemblies.");
  list.Add("EnterpriseNoSerializable=Does not obfuscate the name of types to which you have applied the "
           "[Serializable] attribute.");
  list.Add("EnterpriseSatelliteAssemblies=Updates the names of managed resources in culture-specific satellite "
           "resource assemblies.");
}

}  // namespace quillon

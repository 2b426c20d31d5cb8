/*
 * Registers the .NET tool package with the action, serialization and options services.
 * RegisterKWDotNetPackage walks the table of offered actions and puts each in the .NET tools
 * category, then calls RegisterCarriedDotNetTypes, which makes a second table of actions known to
 * the serialization registry only and registers the option classes of a third. The tables hold
 * pointers to functions, so class objects and page lists are fetched row by row during
 * registration, and page lists only when the context reports the IDE. The services have to be
 * available before RegisterKWDotNetPackage is called, as their results are used at once.
 */
#include "plugins/dotnet/kwdotnet_registration.h"

#include <memory>

#include "core/actions/action_service.h"
#include "core/options/option_page.h"
#include "core/options/options_service.h"
#include "core/contracts/package_contract.h"
#include "core/serialization/serialization_registry.h"
#include "plugins/dotnet/aspnet_compiler_action.h"
#include "plugins/dotnet/aspnet_regiis_action.h"
#include "plugins/dotnet/assemblyinfo/assembly_info_propset_action.h"
#include "plugins/dotnet/assemblyinfo/assembly_info_updater_action.h"
#include "plugins/dotnet/comref/com_reference_fix_action.h"
#include "plugins/dotnet/compilers/csharp_compiler_action.h"
#include "plugins/dotnet/compilers/csproj_compiler_action.h"
#include "plugins/dotnet/compilers/jsharp_compiler_action.h"
#include "plugins/dotnet/compilers/jsproj_compiler_action.h"
#include "plugins/dotnet/compilers/vbdotnet_compiler_action.h"
#include "plugins/dotnet/compilers/vbproj_compiler_action.h"
#include "plugins/dotnet/fxcop/fxcop_action.h"
#include "plugins/dotnet/fxcop/fxcop_options.h"
#include "plugins/dotnet/gac_actions.h"
#include "plugins/dotnet/msbuild/msbuild_action.h"
#include "plugins/dotnet/nant/nant_action.h"
#include "plugins/dotnet/nant/nant_options.h"
#include "plugins/dotnet/ndoc/ndoc_action.h"
#include "plugins/dotnet/ndoc/ndoc_options.h"
#include "plugins/dotnet/nunit/nunit_action.h"
#include "plugins/dotnet/nunit/nunit_options.h"
#include "plugins/dotnet/obfuscators/demeanor_action.h"
#include "plugins/dotnet/obfuscators/dotfuscator_action.h"
#include "plugins/dotnet/obfuscators/obfuscator_options.h"
#include "plugins/dotnet/obfuscators/xenocode_action.h"
#include "plugins/dotnet/pages/aspnet_frames.h"
#include "plugins/dotnet/pages/assembly_info_frames.h"
#include "plugins/dotnet/pages/comref_frame.h"
#include "plugins/dotnet/pages/compiler_frames.h"
#include "plugins/dotnet/pages/dotnet_base_frame.h"
#include "plugins/dotnet/pages/fxcop_frames.h"
#include "plugins/dotnet/pages/gac_frames.h"
#include "plugins/dotnet/pages/mage_frames.h"
#include "plugins/dotnet/pages/msbuild_frames.h"
#include "plugins/dotnet/pages/msil_frame.h"
#include "plugins/dotnet/pages/nant_frames.h"
#include "plugins/dotnet/pages/ndoc_frames.h"
#include "plugins/dotnet/pages/ngen_frames.h"
#include "plugins/dotnet/pages/nunit_frames.h"
#include "plugins/dotnet/pages/nunit_options_frame.h"
#include "plugins/dotnet/pages/obfuscator_frames.h"
#include "plugins/dotnet/pages/obfuscator_options_frames.h"
#include "plugins/dotnet/pages/sandcastle_frames.h"
#include "plugins/dotnet/pages/regasm_frame.h"
#include "plugins/dotnet/pages/regsvcs_frame.h"
#include "plugins/dotnet/pages/resgen_frames.h"
#include "plugins/dotnet/pages/sn_frames.h"
#include "plugins/dotnet/pages/tlb_frames.h"
#include "plugins/dotnet/regasm_action.h"
#include "plugins/dotnet/regsvcs_action.h"
#include "plugins/dotnet/sandcastle/buildassembler_action.h"
#include "plugins/dotnet/sandcastle/mrefbuilder_action.h"
#include "plugins/dotnet/sandcastle/sandcastle_options.h"
#include "plugins/dotnet/sandcastle/xsltransform_action.h"
#include "plugins/dotnet/sdktools/al_action.h"
#include "plugins/dotnet/sdktools/mage_action.h"
#include "plugins/dotnet/sdktools/msil_assembler_action.h"
#include "plugins/dotnet/sdktools/ngen_actions.h"
#include "plugins/dotnet/sdktools/resgen_action.h"
#include "plugins/dotnet/sdktools/sn_actions.h"
#include "plugins/dotnet/sdktools/tlb_actions.h"

namespace quillon {

namespace {

// Pairs a page's class name with a factory that makes a new Page on each call and returns it as an
// IPropertyPage; a Page that does not convert to IPropertyPage fails to compile here. The template
// argument cannot supply its own name as text, so each call spells it twice, as type and as
// string, and the compiler does not notice when the two differ. Rename both together.
template <class Page>
TPropertyPageClass PageClass(const char* className) {
  return {className, [] { return std::shared_ptr<IPropertyPage>(std::make_shared<Page>()); }};
}

// Builds a fresh list on each call, like the page functions after it. The action tables keep only
// the function's address, and the registration loops call it inside their IDE branch, so a load
// outside the IDE creates no list there. A new page needs its frame's header among the includes
// and an entry here; entries reach RegisterPropertyPages in the order written.
std::vector<TPropertyPageClass> CSharpPages() {
  return {PageClass<TCSharpCompilerMainFrame>("TCSharpCompilerMainFrame"),
          PageClass<TCSharpCompilerDebuggingFrame>("TCSharpCompilerDebuggingFrame"),
          PageClass<TCSharpCompilerAssembliesFrame>("TCSharpCompilerAssembliesFrame"),
          PageClass<TCSharpCompilerOptionsFrame>("TCSharpCompilerOptionsFrame"),
          PageClass<TCSharpCompilerResourcesFrame>("TCSharpCompilerResourcesFrame")};
}
// The type names are not uniform: the main page is spelled TVBDOTNET, the others TVBDotNet, and
// the debugging page has no Compiler in its name. The strings follow the types letter for letter,
// so copying the C# list and replacing the prefix would not give these names.
std::vector<TPropertyPageClass> VBPages() {
  return {PageClass<TVBDOTNETCompilerMainFrame>("TVBDOTNETCompilerMainFrame"),
          PageClass<TVBDotNetDebuggingFrame>("TVBDotNetDebuggingFrame"),
          PageClass<TVBDotNetCompilerAssembliesFrame>("TVBDotNetCompilerAssembliesFrame"),
          PageClass<TVBDotNetCompilerOptionsFrame>("TVBDotNetCompilerOptionsFrame"),
          PageClass<TVBDotNetCompilerResourcesFrame>("TVBDotNetCompilerResourcesFrame")};
}
std::vector<TPropertyPageClass> JSharpPages() {
  return {PageClass<TJSharpCompilerMainFrame>("TJSharpCompilerMainFrame"),
          PageClass<TJSharpCompilerDebuggingFrame>("TJSharpCompilerDebuggingFrame"),
          PageClass<TJSharpCompilerAssembliesFrame>("TJSharpCompilerAssembliesFrame"),
          PageClass<TJSharpCompilerOptionsFrame>("TJSharpCompilerOptionsFrame"),
          PageClass<TJSharpCompilerResourcesFrame>("TJSharpCompilerResourcesFrame")};
}
// A single page still comes as a vector, because a table row takes its page function through one
// pointer type. Among the project compilers' pages this is the one whose name carries no language;
// the VB and J# project actions have pages of their own.
std::vector<TPropertyPageClass> CSProjPages() { return {PageClass<TProjectCompilerFrame>("TProjectCompilerFrame")}; }
std::vector<TPropertyPageClass> VBProjPages() { return {PageClass<TVBProjPropertyPage>("TVBProjPropertyPage")}; }
std::vector<TPropertyPageClass> JSProjPages() { return {PageClass<TJSharpPropertyPage>("TJSharpPropertyPage")}; }
std::vector<TPropertyPageClass> BDSProjPages() {
  return {PageClass<TCSharpBuilderPropertyPage>("TCSharpBuilderPropertyPage")};
}
// From here to RegsvcsPages the lists belong to the rows of KWDotNetActionRows; the lists before
// and after serve KWDotNetCarriedRows.
std::vector<TPropertyPageClass> IISPages() { return {PageClass<TASPdotNetIISInstallFrame>("TASPdotNetIISInstallFrame")}; }
// Used by the ASP.NET precompile action, TASPNetCompilerAction, in spite of the general name; the
// C#, VB and J# compiler actions have CSharpPages, VBPages and JSharpPages.
std::vector<TPropertyPageClass> CompilerPages() {
  return {PageClass<TASPNetCompilerFrame>("TASPNetCompilerFrame"), PageClass<TASPNetTargetFrame>("TASPNetTargetFrame"),
          PageClass<TASPNetStrongNameFrame>("TASPNetStrongNameFrame")};
}
std::vector<TPropertyPageClass> GACInstallPages() { return {PageClass<TGACInstallFrame>("TGACInstallFrame")}; }
std::vector<TPropertyPageClass> GACUninstallPages() { return {PageClass<TGACUninstallFrame>("TGACUninstallFrame")}; }
std::vector<TPropertyPageClass> GACListPages() { return {PageClass<TGACListFrame>("TGACListFrame")}; }
std::vector<TPropertyPageClass> RegasmPages() { return {PageClass<TKWRegasmActionFrame>("TKWRegasmActionFrame")}; }
std::vector<TPropertyPageClass> RegsvcsPages() {
  return {PageClass<TRegSvcsFrame>("TRegSvcsFrame"),
          PageClass<TDotNetToolGenericVersionFrame>("TDotNetToolGenericVersionFrame")};
}

std::vector<TPropertyPageClass> MSBuildPages() {
  return {PageClass<TMSBuildProjectFrame>("TMSBuildProjectFrame"),
          PageClass<TMSBuildPropertyFrame>("TMSBuildPropertyFrame")};
}
std::vector<TPropertyPageClass> AssemblyInfoUpdaterPages() {
  return {PageClass<TAssemblyInfoUpdaterFrame>("TAssemblyInfoUpdaterFrame"),
          PageClass<TAssemblyInfoUpdaterEntriesFrame>("TAssemblyInfoUpdaterEntriesFrame")};
}
std::vector<TPropertyPageClass> AssemblyInfoToPropSetPages() {
  return {PageClass<TAssemblyInfoToPropSetFrame>("TAssemblyInfoToPropSetFrame")};
}
std::vector<TPropertyPageClass> ComRefPages() { return {PageClass<TDotNetComRefFrame>("TDotNetComRefFrame")}; }
std::vector<TPropertyPageClass> MRefBuilderPages() {
  return {PageClass<TSandCastleMRefBuilderFrame>("TSandCastleMRefBuilderFrame"),
          PageClass<TSandCastleMRefBuilderOptionsFrame>("TSandCastleMRefBuilderOptionsFrame")};
}
std::vector<TPropertyPageClass> BuildAssemblerPages() {
  return {PageClass<TSandCastleBuildAssemblerFrame>("TSandCastleBuildAssemblerFrame")};
}
std::vector<TPropertyPageClass> XslTransformPages() {
  return {PageClass<TSandCastleXslTransformFrame>("TSandCastleXslTransformFrame"),
          PageClass<TSandCastleXslTransformArgumentsFrame>("TSandCastleXslTransformArgumentsFrame")};
}
std::vector<TPropertyPageClass> NAntPages() { return {PageClass<TNAntFrame>("TNAntFrame")}; }
std::vector<TPropertyPageClass> NDocPages() {
  return {PageClass<TNDOCFrame>("TNDOCFrame"), PageClass<TNDocDocumenterFrame>("TNDocDocumenterFrame")};
}
std::vector<TPropertyPageClass> DotfuscatorPages() { return {PageClass<TDotfuscatorFrame>("TDotfuscatorFrame")}; }
std::vector<TPropertyPageClass> DemeanorPages() {
  return {PageClass<TDemeanorPEFrame>("TDemeanorPEFrame"), PageClass<TDemeanorExcludeFrame>("TDemeanorExcludeFrame")};
}
std::vector<TPropertyPageClass> XenoCodePages() {
  return {PageClass<TXenoCodeFrame>("TXenoCodeFrame"), PageClass<TXenoCodeOptFrame>("TXenoCodeOptFrame")};
}
// TFrameFxCopOptions is a page of the action. The similarly named TFxCopOptionsFrame is not in
// this list, as it belongs to the option class TKWFxCopOptions and is registered through
// KWDotNetCarriedOptionRows.
std::vector<TPropertyPageClass> FxCopPages() {
  return {PageClass<TFrameFxCopTargets>("TFrameFxCopTargets"), PageClass<TFrameFxCopRules>("TFrameFxCopRules"),
          PageClass<TFrameFxCopAdditional>("TFrameFxCopAdditional"),
          PageClass<TFrameFxCopTypesAndMembers>("TFrameFxCopTypesAndMembers"),
          PageClass<TFrameFxCopOptions>("TFrameFxCopOptions")};
}

// The six strong name actions each have a page function of their own. Page functions share one
// signature, so a row that names the wrong one, say SNGenericPages for TSNVerifyAssembly, still
// compiles and gives the action another action's pages. Check the pairing by eye when copying
// rows.
std::vector<TPropertyPageClass> SNGenerateKeyPairPages() {
  return {PageClass<TSNGenerateKeyPairFrame>("TSNGenerateKeyPairFrame")};
}
std::vector<TPropertyPageClass> SNVerifyPages() { return {PageClass<TSNVerifySNFrame>("TSNVerifySNFrame")}; }
std::vector<TPropertyPageClass> SNInstallKeyPairPages() {
  return {PageClass<TSNInstallKeyPairFrame>("TSNInstallKeyPairFrame")};
}
std::vector<TPropertyPageClass> SNGenericPages() { return {PageClass<TSNGenericFrame>("TSNGenericFrame")}; }
std::vector<TPropertyPageClass> SNExtractKeyPages() { return {PageClass<TSNExtractKeyFrame>("TSNExtractKeyFrame")}; }
std::vector<TPropertyPageClass> SNResignPages() { return {PageClass<TSNResignFrame>("TSNResignFrame")}; }
std::vector<TPropertyPageClass> ALGenericPages() { return {PageClass<TALGenericFrame>("TALGenericFrame")}; }
std::vector<TPropertyPageClass> TLBExportPages() { return {PageClass<TTLBExportFrame>("TTLBExportFrame")}; }
std::vector<TPropertyPageClass> TLBImportPages() {
  return {PageClass<TTLBImportFrame>("TTLBImportFrame"), PageClass<TTLBImportSNFrame>("TTLBImportSNFrame"),
          PageClass<TTLBImportReferencesFrame>("TTLBImportReferencesFrame"),
          PageClass<TTLBImpLoggingFrame>("TTLBImpLoggingFrame")};
}
std::vector<TPropertyPageClass> ResGenPages() {
  return {PageClass<TResGenFrame>("TResGenFrame"), PageClass<TResGenInputFrame>("TResGenInputFrame")};
}
// Shared by two rows, TKWNGen20InstallAction and TKWNGen20UninstallAction, so a page added here is
// registered for both. The update action has its own list.
std::vector<TPropertyPageClass> NGenAssemblyPages() {
  return {PageClass<TNGen20AssemblyFrame>("TNGen20AssemblyFrame"),
          PageClass<TNGen20OptionsFrame>("TNGen20OptionsFrame")};
}
std::vector<TPropertyPageClass> NGenUpdatePages() { return {PageClass<TNGen20UpdateFrame>("TNGen20UpdateFrame")}; }
std::vector<TPropertyPageClass> MagePages() {
  return {PageClass<TKWMageActionFrame>("TKWMageActionFrame"), PageClass<TKWMageModeFrame>("TKWMageModeFrame")};
}
std::vector<TPropertyPageClass> NUnitPages() {
  return {PageClass<TNUnitActionFrame>("TNUnitActionFrame"),
          PageClass<TNUnitActionOptionFrame>("TNUnitActionOptionFrame")};
}
std::vector<TPropertyPageClass> MSILAssemblerPages() {
  return {PageClass<TMSILAssemblerFrame>("TMSILAssemblerFrame")};
}

// An option class the package carries, with its icon and its option pages.
struct TKWDotNetOptionRow {
  // A pointer to an accessor and not a reference to the class object: the table stores addresses,
  // and OptionsClassOf runs only when registration calls row.Class(). Building the table therefore
  // does not depend on the option classes being set up already.
  const TKWOptionsObjectClass& (*Class)();
  const char* IconResource;
  // The rows fill this with lambdas, which convert to a plain function pointer only while they
  // capture nothing; a capture would keep the row from compiling.
  std::vector<TKWOptionPageClass> (*Pages)();
};

// Built once, at the first call, and shared by later ones; C++ makes that first initialization
// thread-safe. Options are registered in row order, with or without the IDE, so an option class
// needs a row here to be registered by this package at all.
const std::vector<TKWDotNetOptionRow>& KWDotNetCarriedOptionRows() {
  static const std::vector<TKWDotNetOptionRow> rows = {
      {&OptionsClassOf<TKWSandCastleOptions>, "SANDCASTLE",
       [] { return std::vector<TKWOptionPageClass>{OptionPageClassOf<TSandCastleOptionsFrame>("TSandCastleOptionsFrame")}; }},
      {&OptionsClassOf<TKWNAntOptions>, "NANTICON",
       [] { return std::vector<TKWOptionPageClass>{OptionPageClassOf<TNAntOptionsFrame>("TNAntOptionsFrame")}; }},
      {&OptionsClassOf<TKWNDocOptions>, "NDOCICON",
       [] { return std::vector<TKWOptionPageClass>{OptionPageClassOf<TNDocOptionsFrame>("TNDocOptionsFrame")}; }},
      {&OptionsClassOf<TKWNUnitOptions>, "NUnit",
       [] { return std::vector<TKWOptionPageClass>{OptionPageClassOf<TNUnitOptionsFrame>("TNUnitOptionsFrame")}; }},
      {&OptionsClassOf<TKWFxCopOptions>, "FXCOPICON",
       [] { return std::vector<TKWOptionPageClass>{OptionPageClassOf<TFxCopOptionsFrame>("TFxCopOptionsFrame")}; }},
      {&OptionsClassOf<TKWDotfuscatorOptions>, "",
       [] {
         return std::vector<TKWOptionPageClass>{
             OptionPageClassOf<TDotfuscatorOptionsFrame>("TDotfuscatorOptionsFrame")};
       }},
      {&OptionsClassOf<TKWDemeanorOptions>, "",
       [] {
         return std::vector<TKWOptionPageClass>{OptionPageClassOf<TDemeanorOptionsFrame>("TDemeanorOptionsFrame")};
       }},
      {&OptionsClassOf<TKWXenoCodeOptions>, "",
       [] {
         return std::vector<TKWOptionPageClass>{OptionPageClassOf<TXenoCodeOptionsFrame>("TXenoCodeOptionsFrame")};
       }},
  };
  return rows;
}

}  // namespace

// One row for each action offered in the .NET tools category: class name, action name, icon
// resource, class accessor and page function. For the GAC rows the second text repeats what
// GetActionName returns in gac_actions.h, so change both together. RegisterKWDotNetPackage uses
// the last three columns and does not read the two names.
const std::vector<TKWDotNetActionRow>& KWDotNetActionRows() {
  static const std::vector<TKWDotNetActionRow> rows = {
      {"TASPIISRegGeneric", "ASP.Net IIS Registration", "RUNASPNETREGIIS", &ActionClassOf<TASPIISRegGeneric>,
       &IISPages},
      {"TASPNetCompilerAction", "Precompile ASP.NET 2.0 Application", "ASPNETCOMPILER",
       &ActionClassOf<TASPNetCompilerAction>, &CompilerPages},
      {"TGACInstallAction", "GAC Install", "GACINSTALL", &ActionClassOf<TGACInstallAction>, &GACInstallPages},
      {"TGACUninstallAction", "GAC Uninstall", "GACUNINSTALL", &ActionClassOf<TGACUninstallAction>, &GACUninstallPages},
      {"TGACListAction", "GAC Download Cache", "GACLIST", &ActionClassOf<TGACListAction>, &GACListPages},
      {"TKWRegasmAction", "Register Assembly in COM [REGASM]", "RUNREGASM", &ActionClassOf<TKWRegasmAction>,
       &RegasmPages},
      {"TRegsvcsAction", "Serviced Components Installation Tool  [REGSVCS]", "REGSVCS",
       &ActionClassOf<TRegsvcsAction>, &RegsvcsPages},
  };
  return rows;
}

// As an example, the TGACInstallAction row leads to one RegisterActionType call with the icon
// GACINSTALL and, in the IDE, to one RegisterPropertyPages call with the single page
// TGACInstallFrame. A class registered here needs no row in the carried table.
void RegisterKWDotNetPackage(IPackageLoadContext& context) {
  for (const TKWDotNetActionRow& row : KWDotNetActionRows()) {
    // The registry is resolved for each row, as a container singleton may be replaced.
    ActionService()->RegisterActionType(kDotNetToolsCategory, row.Class(), row.IconResource);
    // Pages are tied to the action through its class info, which is dereferenced here and so must
    // not be null. Outside the IDE the page list is not even built.
    if (context.GetIsIDE()) ActionService()->RegisterPropertyPages(*row.Class().Info, row.Pages());
  }
  // Stays outside the loop, so the carried types and options are registered once for the package
  // and not once for each row.
  RegisterCarriedDotNetTypes(context);
}

// Actions that projects may contain but that get no RegisterActionType call.
// RegisterCarriedDotNetTypes reads the class name, the accessor and the page function; the action
// name and icon columns play no part there. The class name is the one stored in projects, so
// altering it, even to follow a renamed class, would leave existing projects with a name that this
// table no longer registers.
const std::vector<TKWDotNetActionRow>& KWDotNetCarriedRows() {
  static const std::vector<TKWDotNetActionRow> rows = {
      {"TKWCSharpCompilerAction", "Microsoft C# Compiler", "CSHARP", &ActionClassOf<TKWCSharpCompilerAction>,
       &CSharpPages},
      {"TKWVBDotNetCompilerAction", "Microsoft VB.NET Compiler", "VBDOTNET",
       &ActionClassOf<TKWVBDotNetCompilerAction>, &VBPages},
      {"TKWJSharpCompilerAction", "Microsoft J# Compiler", "JSHARP", &ActionClassOf<TKWJSharpCompilerAction>,
       &JSharpPages},
      {"TKWCSProjCompilerAction", "Microsoft C# Project Compiler", "CSPROJ",
       &ActionClassOf<TKWCSProjCompilerAction>, &CSProjPages},
      {"TKWVBProjCompilerAction", "Microsoft VB.Net Project Compiler", "VBPROJ",
       &ActionClassOf<TKWVBProjCompilerAction>, &VBProjPages},
      {"TKWJSProjCompilerAction", "Microsoft J# Project Compiler", "JSPROJ", &ActionClassOf<TKWJSProjCompilerAction>,
       &JSProjPages},
      {"TKWBorlandCSBuilderProjCompilerAction", "Build C# Builder Project", "BDSPROJ",
       &ActionClassOf<TKWBorlandCSBuilderProjCompilerAction>, &BDSProjPages},
      {"TMSBuildAction", "MSBuild Project", "", &ActionClassOf<TMSBuildAction>, &MSBuildPages},
      {"TKWAssemblyInfoUpdaterAction", "AssemblyInfo Updater", "", &ActionClassOf<TKWAssemblyInfoUpdaterAction>,
       &AssemblyInfoUpdaterPages},
      {"TAssemblyInfoToPropSetAction", "PropertySet load from AssemblyInfo", "",
       &ActionClassOf<TAssemblyInfoToPropSetAction>, &AssemblyInfoToPropSetPages},
      {"TKWDotNetComReferenceFixAction", "Fix TlbImp Project Reference", "",
       &ActionClassOf<TKWDotNetComReferenceFixAction>, &ComRefPages},
      {"TKWSandCastleMRefBuilderAction", "SandCastle - MRefBuilder", "", &ActionClassOf<TKWSandCastleMRefBuilderAction>,
       &MRefBuilderPages},
      {"TKWSandCastleBuildAssemblerAction", "SandCastle - BuildAssembler", "",
       &ActionClassOf<TKWSandCastleBuildAssemblerAction>, &BuildAssemblerPages},
      {"TKWSandCastleXslTransformAction", "SandCastle - XslTransform", "",
       &ActionClassOf<TKWSandCastleXslTransformAction>, &XslTransformPages},
      {"TNAntAction", "NAnt Project", "", &ActionClassOf<TNAntAction>, &NAntPages},
      {"TKWNDocAction", "NDoc", "", &ActionClassOf<TKWNDocAction>, &NDocPages},
      {"TSNGenerateKeyPair", "Generate Key Pair", "", &ActionClassOf<TSNGenerateKeyPair>, &SNGenerateKeyPairPages},
      {"TSNVerifyAssembly", "Verify Assembly Strong Name", "", &ActionClassOf<TSNVerifyAssembly>, &SNVerifyPages},
      {"TSNInstallKeyPair", "Install Key file", "", &ActionClassOf<TSNInstallKeyPair>, &SNInstallKeyPairPages},
      {"TSNGenericSN", "Run SN.EXE", "", &ActionClassOf<TSNGenericSN>, &SNGenericPages},
      {"TSNExtractPublicKey", "Extract Public Key", "", &ActionClassOf<TSNExtractPublicKey>, &SNExtractKeyPages},
      {"TSNResignAssembly", "Re-sign Assembly", "", &ActionClassOf<TSNResignAssembly>, &SNResignPages},
      {"TALGenericAL", "Run AL.EXE", "", &ActionClassOf<TALGenericAL>, &ALGenericPages},
      {"TTLBExportAction", "Type Library Export", "", &ActionClassOf<TTLBExportAction>, &TLBExportPages},
      {"TTLBImportAction", "Type Library Import", "", &ActionClassOf<TTLBImportAction>, &TLBImportPages},
      {"TKWResGenAction", "Resource Compiler [ResGen]", "", &ActionClassOf<TKWResGenAction>, &ResGenPages},
      {"TKWNGen20InstallAction", "NGen 2.0 Install Native Image", "", &ActionClassOf<TKWNGen20InstallAction>,
       &NGenAssemblyPages},
      {"TKWNGen20UninstallAction", "NGen 2.0 Uninstall Native Image", "", &ActionClassOf<TKWNGen20UninstallAction>,
       &NGenAssemblyPages},
      {"TKWNGen20UpdateAction", "NGen 2.0 Update Native Images", "", &ActionClassOf<TKWNGen20UpdateAction>,
       &NGenUpdatePages},
      {"TKWMSILAssemblerAction", "MSIL Assembler [ILASM]", "", &ActionClassOf<TKWMSILAssemblerAction>,
       &MSILAssemblerPages},
      {"TKWMageAction", "Manifest Generation and Editing Tool [MAGE]", "", &ActionClassOf<TKWMageAction>, &MagePages},
      {"TKWNUnitAction", "NUnit", "", &ActionClassOf<TKWNUnitAction>, &NUnitPages},
      {"TKWFxCopAction", "FxCop", "FXCOPICON", &ActionClassOf<TKWFxCopAction>, &FxCopPages},
      {"TKWDotfuscatorAction", "Dotfuscator", "", &ActionClassOf<TKWDotfuscatorAction>, &DotfuscatorPages},
      {"TKWDemeanorAction", "Demeanor", "", &ActionClassOf<TKWDemeanorAction>, &DemeanorPages},
      {"TKWXenoCodeAction", "XenoCode", "", &ActionClassOf<TKWXenoCodeAction>, &XenoCodePages},
  };
  return rows;
}

// Takes the carried actions first and the option classes second. For TKWFxCopAction, the class
// info is registered under that same name and, in the IDE, its five pages follow; TKWFxCopOptions
// comes later, in the second loop, with its icon FXCOPICON and, again only in the IDE, its one
// option page.
void RegisterCarriedDotNetTypes(IPackageLoadContext& context) {
  const bool ide = context.GetIsIDE();
  for (const TKWDotNetActionRow& row : KWDotNetCarriedRows()) {
    // Readers find the class by the name projects store; the palette never hears of it.
    TSerializationRegistry::RegisterClassInfo(*row.Class().Info, row.ClassName, false);
    // Although the action is not offered for adding, its pages are registered, so the IDE has
    // something to edit it with when a project brings one in.
    if (ide) ActionService()->RegisterPropertyPages(*row.Class().Info, row.Pages());
  }
  // The tool locations come before any action that runs a tool.
  for (const TKWDotNetOptionRow& row : KWDotNetCarriedOptionRows()) {
    // Runs in every load, because the options matter to a run outside the IDE as well; only the
    // pages for editing them wait for the check on the next line.
    OptionsService()->RegisterOption(row.Class(), row.IconResource);
    if (ide) OptionsService()->RegisterOptionPages(row.Class(), row.Pages());
  }
}

}  // namespace quillon

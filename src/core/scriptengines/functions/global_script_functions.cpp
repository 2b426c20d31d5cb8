/*
 * Builds the table of global script functions and registers it with the scripting service,
 * together with the methods of actions and command lines, the script constants and the file reader
 * class. A table entry pairs a name with a lambda that checks and converts its variant arguments,
 * calls a helper and wraps the result. The functions are attached to one wrapper class, but the
 * instance they are called on is ignored, so a call depends on its arguments and on whatever the
 * helper itself reaches. The service has to exist before registration starts.
 */
#include "core/scriptengines/functions/global_script_functions.h"

#include <string>
#include <vector>

#include "core/base/datetime.h"
#include "core/base/exception.h"
#include "core/base/guid.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/variant.h"
#include "core/design/ui_functions.h"
#include "core/scriptengines/functions/action_script_methods.h"
#include "core/scriptengines/functions/cmdline_script_procs.h"
#include "core/scriptengines/functions/file_objects.h"
#include "core/scriptengines/functions/host_functions.h"
#include "core/scriptengines/functions/path_functions.h"
#include "core/scriptengines/functions/process_functions.h"
#include "core/scriptengines/functions/script_constants.h"
#include "core/scriptengines/functions/script_sleep.h"
#include "core/scriptengines/functions/version_functions.h"
#include "core/scripting/core_scripting_service.h"
#include "core/utils/crypto_utils.h"
#include "core/utils/ini/ini_file.h"
#include "core/utils/path_utils.h"
#include "platform/actionctx/strings_object.h"

namespace quillon {

// The body stays empty because RegisterScriptFunctions attaches the functions at run time instead
// of declaring them here.
QUILLON_IMPLEMENT_CLASS(TGlobalScriptFunctionsWrapper) {}

namespace {

using TArgs = std::vector<TVariant>;

// The table entries fetch their arguments through this check, so a short call ends in an error
// that names the function. No argument is optional: RunProcess called with four valid values fails
// at index 4 with "RunProcess expects 5 argument(s) or more". Surplus arguments are ignored. The
// result refers into args and is good only while that vector lives.
const TVariant& FunctionArg(const TArgs& args, size_t index, const char* function) {
  if (index >= args.size()) {
    throw EArgumentException(std::string(function) + " expects " + std::to_string(index + 1) + " argument(s) or more");
  }
  return args[index];
}

// Returns its own string, so the text does not depend on the argument list afterwards.
std::string Text(const TArgs& args, size_t index, const char* function) { return FunctionArg(args, index, function).ToString(); }

struct TGlobalFunction {
  const char* name;
  TVariant (*call)(const TArgs& args);
};

#define QUILLON_TEXT(i) Text(args, i, kName)
// A comma in BODY has to sit inside parentheses, or the preprocessor takes what follows as a third
// macro argument. The lambda may capture nothing, since TGlobalFunction holds a plain function
// pointer; that is why the name is repeated as a static kName inside it, where the argument
// helpers pick it up for their messages. The void casts cover functions without arguments.
#define QUILLON_FUNCTION(NAME, BODY)                 \
  TGlobalFunction{NAME, [](const TArgs& args) -> TVariant { \
                    static constexpr const char* kName = NAME; \
                    (void)args;                        \
                    (void)kName;                       \
                    BODY                               \
                  }}

// The number is compared with the two accepted ciphers one by one, so the check does not rely on
// their values being adjacent. Another number raises before the cast and does not reach the crypto
// code.
TCryptoAlgorithm AlgorithmArg(const TArgs& args, size_t index, const char* name) {
  const int algorithm = FunctionArg(args, index, name).ToInteger();
  if (algorithm != int(TCryptoAlgorithm::Blowfish) && algorithm != int(TCryptoAlgorithm::AES256)) {
    throw EArgumentException(std::string(name) + ": no cipher algorithm " + std::to_string(algorithm));
  }
  return TCryptoAlgorithm(algorithm);
}

// RunProcess and ScriptRunProcess share this body, and name puts the one the script used into the
// errors. The script passes five values in the order text, text, boolean, boolean, text.
std::string RunProcessFromArgs(const TArgs& args, const char* name) {
  return ScriptRunProcess(Text(args, 0, name), Text(args, 1, name), FunctionArg(args, 2, name).ToBoolean(),
                          FunctionArg(args, 3, name).ToBoolean(), Text(args, 4, name));
}

// A folder or file chosen in the host's dialog; "" when cancelled or with no dialog installed.
std::string ScriptBrowseForDirectory(const TArgs& args, const char* name) {
  std::string folder;
  // The folder is read only after the dialog reports success, so anything a cancelled dialog left
  // in it does not reach the script.
  return TUIFunctions::BrowseForDirectory(nullptr, Text(args, 0, name), Text(args, 1, name), folder) ? folder : "";
}

// The script's argument order is not the dialog's: after the title position the other texts are
// passed in reverse. A script call with a, b, c, d reaches the dialog as a, three zeros, then d,
// c, b. Changing either order alone would silently mix up the texts, since they have the same
// type.
std::string ScriptBrowseForFile(const TArgs& args, const char* name) {
  std::string file;
  const bool chosen = TUIFunctions::BrowseForFile(nullptr, Text(args, 0, name), 0, 0, 0, Text(args, 3, name),
                                                  Text(args, 2, name), Text(args, 1, name), file);
  return chosen ? file : "";
}

// The list is built on the first call and the same list is returned afterwards; its order is the
// order of registration. Functions without a result return an empty variant. C++ does not fix the
// order in which the arguments of one call are evaluated, so when several script arguments are
// missing, the error may name a count other than the lowest. The ini functions create a TIniFile
// for each call, so no ini object is carried from one call to the next.
const std::vector<TGlobalFunction>& GlobalFunctions() {
  static const std::vector<TGlobalFunction> functions = {
      // The host's dialogs; without them the chooser answers "cancelled".
      QUILLON_FUNCTION("BrowseForDirectory", return TVariant(ScriptBrowseForDirectory(args, kName));),
      QUILLON_FUNCTION("MessageBox",
                       return TVariant(ScriptMessageBox(QUILLON_TEXT(0), QUILLON_TEXT(1),
                                                        FunctionArg(args, 2, kName).ToInteger()));),
      QUILLON_FUNCTION("alert", ScriptAlert(FunctionArg(args, 0, kName)); return TVariant();),
      QUILLON_FUNCTION("KWSetCaption", ScriptSetCaption(QUILLON_TEXT(0)); return TVariant();),
      QUILLON_FUNCTION("GetErrorMessage", return TVariant(ScriptGetErrorMessage(FunctionArg(args, 0, kName).ToInteger()));),
      QUILLON_FUNCTION("SetEstimatedProgressTotal",
                       ScriptSetEstimatedProgressTotal(FunctionArg(args, 0, kName).ToInteger()); return TVariant();),
      QUILLON_FUNCTION("SetBuildStatusMethod", ScriptSetBuildStatus(QUILLON_TEXT(0)); return TVariant();),
      QUILLON_FUNCTION("SetBuildStatusMethodEx",
                       ScriptSetBuildStatusEx(QUILLON_TEXT(0), FunctionArg(args, 1, kName).ToBoolean(),
                                              FunctionArg(args, 2, kName).ToInteger(), FunctionArg(args, 3, kName).ToBoolean(),
                                              FunctionArg(args, 4, kName).ToBoolean());
                       return TVariant();),
      QUILLON_FUNCTION("SaveProject", ScriptSaveProject(); return TVariant();),
      QUILLON_FUNCTION("Sleep", ScriptSleep(FunctionArg(args, 0, kName).ToInteger()); return TVariant();),
      QUILLON_FUNCTION("ExtractMajorVer", return TVariant(ExtractMajorVer(QUILLON_TEXT(0)));),
      QUILLON_FUNCTION("ExtractMinorVer", return TVariant(ExtractMinorVer(QUILLON_TEXT(0)));),
      QUILLON_FUNCTION("ExtractReleaseVer", return TVariant(ExtractReleaseVer(QUILLON_TEXT(0)));),
      QUILLON_FUNCTION("ExtractBuildVer", return TVariant(ExtractBuildVer(QUILLON_TEXT(0)));),
      QUILLON_FUNCTION("GetValueFromIniFile",
                       return TVariant(TIniFile(QUILLON_TEXT(0)).ReadString(QUILLON_TEXT(1), QUILLON_TEXT(2),
                                                                            QUILLON_TEXT(3)));),
      QUILLON_FUNCTION("SetValueInIniFile",
                       TIniFile(QUILLON_TEXT(0)).WriteString(QUILLON_TEXT(1), QUILLON_TEXT(2), QUILLON_TEXT(3));
                       return TVariant();),
      QUILLON_FUNCTION("ExpandRelativePath",
                       return TVariant(TPathUtils::ExpandRelativePath(QUILLON_TEXT(0), QUILLON_TEXT(1)));),
      QUILLON_FUNCTION("ExtractRelativePath",
                       return TVariant(TPathUtils::ExtractRelativePath(QUILLON_TEXT(0), QUILLON_TEXT(1)));),
      QUILLON_FUNCTION("CanonicalizePath", return TVariant(TPathUtils::CompressRelativePath(QUILLON_TEXT(0)));),
      QUILLON_FUNCTION("CanonicalizePathWithBase",
                       return TVariant(TPathUtils::CompressRelativePath(QUILLON_TEXT(0), QUILLON_TEXT(1)));),
      QUILLON_FUNCTION("KWFormatDateTime",
                       return TVariant(FormatDateTime(QUILLON_TEXT(0), FunctionArg(args, 1, kName).ToDateTime()));),
      QUILLON_FUNCTION("RunProcess", return TVariant(RunProcessFromArgs(args, kName));),
      QUILLON_FUNCTION("ScriptRunProcess", return TVariant(RunProcessFromArgs(args, kName));),
      QUILLON_FUNCTION("StrToDate", return TVariant::FromDate(StrToDate(QUILLON_TEXT(0)));),
      QUILLON_FUNCTION("StrToDateTime", return TVariant::FromDate(StrToDateTime(QUILLON_TEXT(0)));),
      // Linux has no security blanket to set: only the argument is checked.
      QUILLON_FUNCTION("SetImpersonationLevel",
                       if (!FunctionArg(args, 0, kName).ToDispatch()) throw EArgumentException("SetImpersonationLevel expects an object");
                       return TVariant();),
      QUILLON_FUNCTION("GetClipBoardText", return TVariant(ScriptGetClipBoardText());),
      QUILLON_FUNCTION("CopyToClipBoard", ScriptCopyToClipBoard(QUILLON_TEXT(0)); return TVariant();),
      QUILLON_FUNCTION("BrowseForFile", return TVariant(ScriptBrowseForFile(args, kName));),
      QUILLON_FUNCTION("NewGUIDString", return TVariant(NewGuidString());),
      QUILLON_FUNCTION("ExtractFilePath", return TVariant(ScriptExtractFilePath(QUILLON_TEXT(0)));),
      QUILLON_FUNCTION("ExtractFileName", return TVariant(ScriptExtractFileName(QUILLON_TEXT(0)));),
      QUILLON_FUNCTION("ExtractFileDrive", return TVariant(ScriptExtractFileDrive(QUILLON_TEXT(0)));),
      QUILLON_FUNCTION("ExtractFileExt", return TVariant(ScriptExtractFileExt(QUILLON_TEXT(0)));),
      QUILLON_FUNCTION("ChangeFileExt", return TVariant(ScriptChangeFileExt(QUILLON_TEXT(0), QUILLON_TEXT(1)));),
      QUILLON_FUNCTION("IncludeTrailingPathDelimiter",
                       return TVariant(ScriptIncludeTrailingPathDelimiter(QUILLON_TEXT(0)));),
      QUILLON_FUNCTION("ExcludeTrailingPathDelimiter",
                       return TVariant(ScriptExcludeTrailingPathDelimiter(QUILLON_TEXT(0)));),
      QUILLON_FUNCTION("ExpandFileName", return TVariant(ScriptExpandFileName(QUILLON_TEXT(0)));),
      QUILLON_FUNCTION("FileExists", return TVariant(ScriptFileExists(QUILLON_TEXT(0)));),
      QUILLON_FUNCTION("GetCurrentDir", return TVariant(ScriptGetCurrentDir());),
      QUILLON_FUNCTION("SetCurrentDir", return TVariant(ScriptSetCurrentDir(QUILLON_TEXT(0)));),
      QUILLON_FUNCTION("ExpandUNCFileName", return TVariant(ScriptExpandFileName(QUILLON_TEXT(0)));),
      // Blowfish with its configured default password, not the project's cipher.
      QUILLON_FUNCTION("DecryptString",
                       return TVariant(TCryptoUtils::DecryptString(TCryptoAlgorithm::Blowfish, QUILLON_TEXT(0)));),
      QUILLON_FUNCTION("EncryptString",
                       return TVariant(TCryptoUtils::EncryptString(TCryptoAlgorithm::Blowfish, QUILLON_TEXT(0)));),
      QUILLON_FUNCTION("_DecryptStringWithKey",
                       return TVariant(TCryptoUtils::DecryptStringWithKey(AlgorithmArg(args, 0, kName), QUILLON_TEXT(1),
                                                                          QUILLON_TEXT(2)));),
      QUILLON_FUNCTION("_EncryptStringWithKey",
                       return TVariant(TCryptoUtils::EncryptStringWithKey(AlgorithmArg(args, 0, kName), QUILLON_TEXT(1),
                                                                          QUILLON_TEXT(2)));),
      QUILLON_FUNCTION("FileToStringsObject",
                       return TVariant::FromDispatch(std::shared_ptr<IInterface>(FileToStringsObject(QUILLON_TEXT(0))));),
      QUILLON_FUNCTION("CreateFileReader",
                       return TVariant::FromDispatch(std::shared_ptr<IInterface>(CreateFileReader()));),
  };
  return functions;
}

#undef QUILLON_FUNCTION
#undef QUILLON_TEXT

}  // namespace

void RegisterScriptFunctions() {
  auto service = CoreScriptingService();
  // The command-line and action methods belong to their own classes, so they do not become members
  // of the global wrapper filled below.
  InitCmdLineScriptProcs(*service);
  RegisterActionScriptMethods(*service);
  const TClassInfo& cls = TGlobalScriptFunctionsWrapper::StaticClass();
  for (const TGlobalFunction& function : GlobalFunctions()) {
    // Copying the pointer lets the stored callable own what it needs instead of referring to the
    // loop variable.
    auto call = function.call;
    // The object parameter is left unnamed because the functions work from args alone. An
    // exception from a failed argument check is not caught here and passes on to the service.
    service->RegisterMethod(cls, function.name, "", [call](TObject&, const TArgs& args) { return call(args); });
  }
  // By this point the class carries its full set of functions, so the service is handed a complete
  // wrapper.
  service->RegisterGlobalWrapper(cls);
  RegisterScriptFunctionConstants(*service);
  // This goes to the script engine registry rather than to the scripting service, which is why it
  // takes no service argument.
  RegisterFileReaderClass();
}

}  // namespace quillon

/*
 * Translates a numeric return code into its fixed text by a linear search of a constant table.
 */
#include "core/stepping/return_codes.h"

#include <utility>

namespace quillon {

std::string ReturnCodeToText(int32_t code) {
  // The codes have gaps, so rows are found by value and not by index: 21 gives
  // "PROJECTINFOREADONLY", while 18 matches no row and falls through to the text after the loop. A
  // new code needs its row here as well as its enum entry.
  static constexpr std::pair<int32_t, const char*> kTexts[] = {
      {rcOK, "OK"},
      {rcBuildFailed, "BUILDFAILED"},
      {rcInvalidArgs, "INVALIDARGS"},
      {rcFileNotFound, "FILENOTFOUND"},
      {rcExpectedLogFile, "EXPECTEDLOGFILE"},
      {rcLogFileProblem, "LOGFILEPROBLEM"},
      {rcInvalidProject, "INVALIDPROJECT"},
      {rcProjThreadException, "PROJTHREADEXCEPTION"},
      {rcRunAborted, "RUNABORTED"},
      {rcProjectLoadError, "PROJECTLOADERROR"},
      {rcInitError, "INITERROR"},
      {rcValidationError, "VALIDATIONERROR"},
      {rcPackageError, "PACKAGEERROR"},
      {rcRequiredPackageNotLoaded, "REQUIREDPACKAGENOTLOADED"},
      {rcErrorSettingVariable, "ERRORSETTINGVARIABLE"},
      {rcUnhandledException, "UNHANDLEDEXCEPTION"},
      {rcParamFileMissing, "PARAMFILEMISSING"},
      {rcParamFileError, "PARAMFILEERROR"},
      {rcProjectInfoReadOnly, "PROJECTINFOREADONLY"},
      {rcEmptyMainActionList, "EMPTYMAINACTIONLIST"},
      {rcNoMSXML, "NOMSXML"},
      {rcTerminated, "TERMINATED"},
  };
  for (const auto& [value, text] : kTexts) {
    if (value == code) return text;
  }
  return "Unknown Error Code";
}

}  // namespace quillon

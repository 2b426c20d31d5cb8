// The application instance's run log: opening the project's log or a temporary one, and
// exporting the current run.
#include <chrono>
#include <cstdio>
#include <thread>

#include "core/logging/log_file_names.h"
#include "core/logging/log_interfaces.h"
#include "core/logging/log_transformer.h"
#include "core/stepping/application.h"
#include "core/stepping/project_log_files.h"

namespace quillon {

// Points the instance's one archive, FLogFile, at either a permanent log or a temporary one, and
// exports runs from it or from the log receiver's archive. FTmpFile is the shared state: while it
// holds a name, a temporary log is in use, and opening another log closes and deletes that file
// first. The public export methods only settle the title, the project name and whether to wait for
// the receiver. They then meet in ExportLog, which picks the run and writes it directly or, for
// some HTML, through an intermediate XML file.
void TKWApplication::OpenLogFile(const std::string& fileName, const TDBProgressCallback& progressCallback,
                                 bool readOnly) {
  // DeleteTemporaryLogFile closes the archive only when a temporary name is set, so an open
  // permanent log has to be closed here.
  if (FLogFile->GetIsOpen()) FLogFile->Close();
  DeleteTemporaryLogFile();
  FLogIsReadOnly = readOnly || IsFileReadOnly(fileName);
  if (!FLogFile->Open(fileName, FLogIsReadOnly, progressCallback)) {
    throw Exception("Unable to read log file: " + FLogFile->GetErrorMessage());
  }
}

// Stores the name before opening, so that after a failed open DeleteTemporaryLogFile still knows
// which file to remove. A file already present under that name is deleted first, so the log starts
// empty.
bool TKWApplication::TryOpenTemporaryLogFile() {
  FTmpFile = NewTemporaryLogFileName();
  DeleteLogFile(FTmpFile);
  return FLogFile->Open(FTmpFile, false, {});
}

// Makes two attempts, 100 ms apart, and asks for a name again on the second. Only the second
// failure is reported.
void TKWApplication::OpenNewTemporaryLogFile() {
  DeleteTemporaryLogFile();
  if (TryOpenTemporaryLogFile()) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  DeleteTemporaryLogFile();
  if (!TryOpenTemporaryLogFile()) {
    // The name is cleared before throwing, so GetTemporaryLogFileName does not report a log that
    // never opened.
    const std::string reason = FLogFile->GetErrorMessage();
    FTmpFile.clear();
    throw Exception("Unable to create temporary log file: " + reason);
  }
}

void TKWApplication::DeleteTemporaryLogFile() {
  if (!FTmpFile.empty()) {
    // The archive is closed before its file is deleted, because an open file may refuse deletion.
    if (FLogFile && FLogFile->GetIsOpen()) FLogFile->Close();
    DeleteLogFile(FTmpFile);
  }
  FTmpFile.clear();
}

bool TKWApplication::PreCheckProjectLogfile(const std::string& fileName, std::string& message) {
  // Releases this instance's own hold on the file, so the check does not run against a log the
  // instance itself has open. An open log of another name is left alone.
  if (FLogFile && FLogFile->GetIsOpen() && FLogFile->GetFileName() == fileName) FLogFile->Close();
  // The namespace qualifier selects the free function; without it the call would find this member
  // and recurse.
  return quillon::PreCheckProjectLogfile(fileName, message);
}

// Looks for the latest run in the receiver's archive alone. A missing receiver, archive or run all
// end in the same exception, so callers never get an empty ID from a failed lookup.
std::string TKWApplication::GetCurrentBuildID() {
  auto archive = FLogReceiver ? FLogReceiver->GetArchive() : nullptr;
  auto latest = archive ? archive->GetLatestBuildHistoryItem() : nullptr;
  if (!latest) throw Exception("Unable to open current log.");
  return latest->GetBuildID();
}

bool TKWApplication::ExportLog(const std::string& targetID, const std::string& actionID, bool recursive,
                               const std::string& fileName, TExportFormat format, TKWLogExportOptions exportOptions,
                               const std::string& projectFileName, const std::string& logTitle,
                               const THtmlExportSettings& html, const std::string& chosenBuildID) {
  // A receiver's archive takes precedence over FLogFile. If a receiver is set but has no archive,
  // the export answers false instead of falling back.
  auto archive = FLogReceiver ? FLogReceiver->GetArchive() : FLogFile;
  if (!archive) return false;
  const std::string buildID = chosenBuildID.empty() ? GetCurrentBuildID() : chosenBuildID;
  TLogExportExtras extras;
  extras.StopRequested = html.StopRequested;
  // Captures extras by reference, so the Page assigned further down reaches the export as well. An
  // action ID takes precedence over a target ID; with neither, the whole run is exported.
  auto exportAs = [&](TExportFormat as, std::string& output) {
    if (!actionID.empty()) {
      return archive->ExportBuildLogAction(as, buildID, logTitle, projectFileName, actionID, recursive, output,
                                           exportOptions, extras);
    }
    if (!targetID.empty()) {
      return archive->ExportBuildLogTarget(as, buildID, logTitle, projectFileName, targetID, output, exportOptions,
                                           extras);
    }
    return archive->ExportBuildLog(as, buildID, logTitle, projectFileName, output, exportOptions, extras);
  };
  std::string output = fileName;
  if (format != efHTML) return exportAs(format, output);
  // The pages of the sheets beside the program are written straight from the log, whatever the
  // run's size; any other sheet transforms the XML export, written to a temporary file and
  // dropped afterwards.
  extras.Page = TKWLogTransformer::BuiltInPage(html.Expander, html.TemplateFile, html.OtherXMLParameters,
                                               exportOptions, html.Theme, html.Style);
  // A built-in page needs no transformation, so the same exporter writes the HTML straight to the
  // requested file.
  if (extras.Page) return exportAs(efHTML, output);
  std::string xmlFile;
  // Holds the name by reference, because it is still empty here and is read only on destruction.
  // That way the intermediate file goes on success, on failure and on an exception such as a
  // stopped export.
  struct TRemove {
    std::string& Name;
    ~TRemove() {
      if (!Name.empty()) std::remove(Name.c_str());
    }
  } removeXml{xmlFile};
  if (!exportAs(efXML, xmlFile)) return false;
  // The aliasing constructor shares ownership with shared_from_this() while pointing at this
  // object, so the transformer gets a counted reference to the instance.
  TKWLogTransformer transformer(std::static_pointer_cast<IKWApplicationInstance>(
      std::shared_ptr<TKWApplication>(shared_from_this(), this)));
  // The XML step took its stop check from extras; the transformation needs its own to remain
  // stoppable.
  transformer.SetStopCheck(html.StopRequested);
  return transformer.Transform(html.Expander, output, html.TemplateFile, html.OtherXMLParameters, exportOptions,
                               html.Theme, html.Style, efHTML, xmlFile);
}

bool TKWApplication::ExportRun(const std::string& buildID, const std::string& fileName, TExportFormat format,
                               TKWLogExportOptions exportOptions, TLogExportHTMLStyle htmlStyle,
                               TLogExportHtmlTheme htmlTheme, std::function<bool()> stopRequested) {
  // The export settings keep only a reference to the parameter list, so it needs a named object
  // that outlives the call.
  const TStringList noParameters;
  return ExportLog({}, {}, false, fileName, format, exportOptions, FFileName,
                   FFileName.substr(FFileName.find_last_of("/\\") + 1),
                   {nullptr, htmlStyle, htmlTheme, noParameters, {}, std::move(stopRequested)}, buildID);
}

bool TKWApplication::ExportCurrentLog(const std::shared_ptr<IStringExpand>& expander, const std::string& fileName,
                                      TExportFormat format, TLogExportHTMLStyle htmlStyle,
                                      TLogExportHtmlTheme htmlTheme, TKWLogExportOptions exportOptions,
                                      const TStringList& otherXMLParameters, const std::string& templateFile,
                                      const std::string& sourceID, bool waitForCompletion,
                                      const std::function<bool()>& stopRequested) {
  if (waitForCompletion && FLogReceiver) FLogReceiver->WaitForExportReady(sourceID);
  std::string projectFileName = FFileName;
  // Keeps what follows the last separator: "work/demo.x" gives "demo.x". Without a separator, npos
  // + 1 wraps to 0 and the whole name is kept.
  std::string logTitle = FFileName.substr(FFileName.find_last_of("/\\") + 1);
  // An included project exported from the root is labelled with its parent's file name and no
  // title. Without a parent the option changes nothing here.
  if (exportOptions.Contains(eoExportFromRoot) && FParentAppInstance) {
    projectFileName = FParentAppInstance->GetProjectFileName();
    logTitle.clear();
  }
  return ExportLog({}, {}, false, fileName, format, exportOptions, projectFileName, logTitle,
                   {expander, htmlStyle, htmlTheme, otherXMLParameters, templateFile, stopRequested});
}

bool TKWApplication::ExportTargetLog(const std::shared_ptr<IStringExpand>& expander, const std::string& targetID,
                                     const std::string& fileName, TExportFormat format, TLogExportHTMLStyle htmlStyle,
                                     TLogExportHtmlTheme htmlTheme, TKWLogExportOptions exportOptions,
                                     const TStringList& otherXMLParameters, const std::string& templateFile,
                                     const std::string& sourceID, const std::function<bool()>& stopRequested) {
  // Waits whenever a receiver is set; ExportCurrentLog leaves that choice to its caller.
  if (FLogReceiver) FLogReceiver->WaitForExportReady(sourceID);
  return ExportLog(targetID, {}, false, fileName, format, exportOptions, FFileName,
                   FFileName.substr(FFileName.find_last_of("/\\") + 1),
                   {expander, htmlStyle, htmlTheme, otherXMLParameters, templateFile, stopRequested});
}

bool TKWApplication::ExportActionLog(const std::shared_ptr<IStringExpand>& expander, const std::string& actionID,
                                     bool recursive, const std::string& fileName, TExportFormat format,
                                     TLogExportHTMLStyle htmlStyle, TLogExportHtmlTheme htmlTheme,
                                     TKWLogExportOptions exportOptions, const TStringList& otherXMLParameters,
                                     const std::string& templateFile, const std::string& sourceID,
                                     const std::function<bool()>& stopRequested) {
  if (FLogReceiver) FLogReceiver->WaitForExportReady(sourceID);
  return ExportLog({}, actionID, recursive, fileName, format, exportOptions, FFileName, "",
                   {expander, htmlStyle, htmlTheme, otherXMLParameters, templateFile, stopRequested});
}

}  // namespace quillon

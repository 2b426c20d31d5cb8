// The application instance: one open project with its variable namespaces, message channels,
// run log and side files. Hosts and the Include Project action create it, load or create a
// project through it, hand it to the project runner and save through it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "core/base/exception.h"
#include "core/base/string_list.h"
#include "core/base/weak_referenced_object.h"
#include "core/contracts/application_instance_interface.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

class IKWAction;

// Every failure inside the reading part of a load.
QUILLON_DECLARE_EXCEPTION(EKWProjectLoadException, Exception);
// An action of a package-defined type whose definition is not loaded.
QUILLON_DECLARE_EXCEPTION(EDefinitionNotFound, Exception);

class TKWApplication : public TWeakReferencedObject, public IKWApplicationInstance {
 public:
  explicit TKWApplication(bool useLogFile);
  ~TKWApplication() override;

  bool GetModified() override;
  void SetModified(bool value) override;
  std::shared_ptr<IKWProject> GetProject() override { return FProject; }
  std::shared_ptr<IKWLogArchive> GetLogFile() override { return FLogFile; }
  bool LoadProject(const std::string& fileName, TProjectLogMode loadLog,
                   const std::shared_ptr<IKWApplicationInstance>& parent, bool hookNamespace,
                   const TDBProgressCallback& dbProgressCallback) override;
  bool SaveProject(const std::string& fileName, bool attachToNewProject) override;
  void SaveProjectInfo() override;
  void LoadProjectInfo() override;
  void NewProject() override;
  void CloseProject() override;
  std::string GetProjectFileName() override { return FFileName; }
  void SetProjectFileName(const std::string& value) override { FFileName = value; }
  void GetWatchList(TStringList& list) override { list = FWatchList; }
  void SetWatchList(const TStringList& list) override { FWatchList = list; }
  void LoadWatchList() override;
  void SaveWatchList() override;
  TProjectFileVersion GetProjectFileVersion() override;
  std::shared_ptr<IKWLogReceiver> GetLogReceiver() override { return FLogReceiver; }
  void SetLogReceiver(const std::shared_ptr<IKWLogReceiver>& value) override { FLogReceiver = value; }
  std::shared_ptr<IMessageChannel> GetActionMessageChannel() override { return FActionMessageChannel; }
  std::shared_ptr<IMessageChannel> GetVariableMessageChannel() override { return FVariableMessageChannel; }
  std::shared_ptr<IVariableNameSpace> GetVariableNameSpace() override;
  bool GetIsConsole() override;
  bool GetIsInteractive() override { return FIsInteractive; }
  void SetIsInteractive(bool value) override { FIsInteractive = value; }
  bool GetProjectIsReadOnly() override { return FProjectIsReadOnly; }
  bool GetLogIsReadOnly() override { return FLogIsReadOnly; }
  // The project's log is only read: another instance writing it is no reason to refuse it.
  void SetReadLogOnly(bool value) { FReadLogOnly = value; }
  std::shared_ptr<IKWBuildHistoryCollection> GetBuildHistoryCollection() override { return FBuildHistory; }
  bool ExportCurrentLog(const std::shared_ptr<IStringExpand>& expander, const std::string& fileName,
                        TExportFormat format, TLogExportHTMLStyle htmlStyle, TLogExportHtmlTheme htmlTheme,
                        TKWLogExportOptions exportOptions, const TStringList& otherXMLParameters,
                        const std::string& templateFile, const std::string& sourceID, bool waitForCompletion,
                        const std::function<bool()>& stopRequested = {}) override;
  bool ExportTargetLog(const std::shared_ptr<IStringExpand>& expander, const std::string& targetID,
                       const std::string& fileName, TExportFormat format, TLogExportHTMLStyle htmlStyle,
                       TLogExportHtmlTheme htmlTheme, TKWLogExportOptions exportOptions,
                       const TStringList& otherXMLParameters, const std::string& templateFile,
                       const std::string& sourceID, const std::function<bool()>& stopRequested = {}) override;
  bool ExportActionLog(const std::shared_ptr<IStringExpand>& expander, const std::string& actionID, bool recursive,
                       const std::string& fileName, TExportFormat format, TLogExportHTMLStyle htmlStyle,
                       TLogExportHtmlTheme htmlTheme, TKWLogExportOptions exportOptions,
                       const TStringList& otherXMLParameters, const std::string& templateFile,
                       const std::string& sourceID, const std::function<bool()>& stopRequested = {}) override;
  // The compact-XML writer (IQLXMLWriter) holding the document: the project, then the
  // chosen namespaces.
  std::shared_ptr<IInterface> ExportProjectAsXML(bool includeEnvirVars, bool includeSystemVars) override;
  bool GetDisableSaveLogtoArchive() override { return FDisableSaveLogtoArchive.load(); }
  void SetDisableSaveLogtoArchive(bool value) override { FDisableSaveLogtoArchive = value; }
  void ResetVariables() override;
  void ResetNonProxyVariables() override;
  TKWAPDefnNotFoundProc GetKWAPDefnNotFoundProc() override { return FKWAPDefnNotFoundProc; }
  void SetKWAPDefnNotFoundProc(TKWAPDefnNotFoundProc value) override { FKWAPDefnNotFoundProc = std::move(value); }
  int GetRefCount() override { return TWeakReferencedObject::GetRefCount(); }
  int GetRefCount() const override { return TWeakReferencedObject::GetRefCount(); }
  bool GetProjectLoaded() override { return FProjectLoaded; }
  std::shared_ptr<IProjectObjectList> GetObjectList(const std::string& category) override;
  std::shared_ptr<IProjectObject> GetRegisteredObject(const std::string& name, const std::string& category) override;
  std::string GetEntryActionListID() override { return FEntryActionListID; }
  void SetEntryActionListID(const std::string& value) override { FEntryActionListID = value; }
  void SetParentApplication(const std::shared_ptr<IKWApplicationInstance>& parent, bool hookNamespace) override;
  std::shared_ptr<IKWApplicationInstance> GetParent() override { return FParentAppInstance; }
  std::string ExpandExpression(const std::string& value, const std::shared_ptr<IVariableNameSpace>& variableNamespace,
                               bool raiseExceptions) override;
  void ReloadSystemVariables() override;

  // The text of a first-generation project file as compact XML of version 1 (see
  // first_generation_project.h); touches neither files nor this instance's project.
  std::string ConvertKW1Project(const std::string& xmlText);

  // Expands against the instance's namespace and project with the variables' current values.
  std::string ExpandExpression(const std::string& value, bool raiseExceptions);
  void SetApplicationVariable(const std::string& name, const std::string& value);
  void SetApplicationVariableDefaultValue(const std::string& name, const std::string& value);
  std::string GetVariableDefaultValue(const std::string& name);
  // The name of the temporary run log in use; empty when none.
  std::string GetTemporaryLogFileName() const { return FTmpFile; }
  // A run log the host chose in place of the project's own, opened by the next LoadProject
  // that loads a log; empty: the project's own.
  void SetLogFileName(const std::string& value) { FChosenLogFile = value; }
  // Writes run buildID of the log (the latest when empty) as text, XML or HTML; false when
  // there is no log or no such run. Raises EExportStopped, writing nothing, once stopRequested
  // answers true.
  bool ExportRun(const std::string& buildID, const std::string& fileName, TExportFormat format,
                 TKWLogExportOptions exportOptions, TLogExportHTMLStyle htmlStyle, TLogExportHtmlTheme htmlTheme,
                 std::function<bool()> stopRequested = {});

  void MakeStandAlone();
  void MakeIncluded(const std::shared_ptr<IKWApplicationInstance>& parent,
                    const std::shared_ptr<IVariableNameSpace>& parentNamespace, bool hookNamespace);
  void SetupVariableNameSpaces(const std::shared_ptr<IVariableNameSpace>& parentNamespace);
  // PROJECTDIR, TQPROJECT, PROJECTFILENAME, PROJECTFILE, PROJECTEXT and their TQ twins, each
  // default value first and then value.
  void SetProjectApplicationVars(const std::string& fileName);

 private:
  void SetApplicationVariableAndDefault(const std::string& name, const std::string& value);
  void DropNamespaces();
  // Hands the namespaces' resets the expander: default values when asked, else current ones.
  TVariableExpanderFunc ExpandExpressionFunc();

  // Run log.
  // readOnly: only to read, whatever the file's permissions.
  void OpenLogFile(const std::string& fileName, const TDBProgressCallback& progressCallback, bool readOnly = false);
  void OpenNewTemporaryLogFile();
  bool TryOpenTemporaryLogFile();
  void DeleteTemporaryLogFile();
  bool PreCheckProjectLogfile(const std::string& fileName, std::string& message);
  std::string GetCurrentBuildID();
  // What an HTML export hands its style sheet.
  struct THtmlExportSettings {
    std::shared_ptr<IStringExpand> Expander;
    TLogExportHTMLStyle Style;
    TLogExportHtmlTheme Theme;
    const TStringList& OtherXMLParameters;
    std::string TemplateFile;
    std::function<bool()> StopRequested = {};
  };
  // Exports run buildID, or the latest run when it is empty.
  bool ExportLog(const std::string& targetID, const std::string& actionID, bool recursive, const std::string& fileName,
                 TExportFormat format, TKWLogExportOptions exportOptions, const std::string& projectFileName,
                 const std::string& logTitle, const THtmlExportSettings& html, const std::string& buildID = {});

  // Action trees.
  void CheckForCustomActionsMissingDefn(const std::shared_ptr<IKWAction>& action);
  // Folded nodes, breakpoints and the values the project info keeps for actions' dynamic
  // properties, carried onto the actions of a project loaded.
  void LoadActionSideStates();
  void SaveCollapsedNodeStates();
  void SaveBreakpoints();
  void SaveProjectDebuggingInfo();

  std::shared_ptr<IKWApplicationInstance> FParentAppInstance;
  std::shared_ptr<IKWProject> FProject;
  std::shared_ptr<IKWLogArchive> FLogFile;
  std::string FChosenLogFile;
  std::shared_ptr<IKWLogReceiver> FLogReceiver;
  std::shared_ptr<IKWBuildHistoryCollection> FBuildHistory;
  bool FOwnActionMessageChannel = false;
  bool FOwnVariableMessageChannel = false;
  std::shared_ptr<IMessageChannel> FActionMessageChannel;
  std::shared_ptr<IMessageChannel> FVariableMessageChannel;
  std::shared_ptr<IVariableNameSpace> FEnvironmentVariables;
  std::shared_ptr<IVariableNameSpace> FApplicationVariables;
  std::string FFileName;
  TStringList FWatchList;
  bool FUseLogFile;
  std::string FTmpFile;
  bool FIsInteractive = false;
  bool FProjectIsReadOnly = false;
  bool FLogIsReadOnly = false;
  bool FReadLogOnly = false;
  // Read by the log receiver's thread at every run start.
  std::atomic<bool> FDisableSaveLogtoArchive{false};
  TKWAPDefnNotFoundProc FKWAPDefnNotFoundProc;
  bool FUseTemporaryLogFile = false;
  bool FSaving = false;
  std::string FEntryActionListID;
  bool FProjectLoaded = false;
};

// A new instance without a project; useLogFile matters only for an instance that is never
// attached stand-alone (attaching stand-alone switches the log on).
std::shared_ptr<IKWApplicationInstance> NewApplicationInstance(bool useLogFile);

}  // namespace quillon

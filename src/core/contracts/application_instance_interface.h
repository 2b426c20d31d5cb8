// The application instance as the run engine, actions and hosts see it: one open project with
// its variable namespaces, message channels, run log and side files. Forward declarations
// only; the application instance implements it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"
#include "core/types/log_export_types.h"
#include "core/types/project_types.h"

namespace quillon {

class IInterface;
class IKWBuildHistoryCollection;
class IKWLogArchive;
class IKWLogReceiver;
class IKWProject;
class IMessageChannel;
class IProjectObject;
class IProjectObjectList;
class IStringExpand;
class IVariableNameSpace;
class TStringList;
// Progress of opening a run log: a message, a percentage (0 to 100) and whether it finished.
using TDBProgressCallback = std::function<void(const std::string& message, int percent, bool finished)>;
// Asked for an action whose package definition is missing; setting abort fails the load.
using TKWAPDefnNotFoundProc = std::function<void(const std::string& actionName, bool& abort)>;

class IKWApplicationInstance : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{F71B9321-25DD-45BD-AADA-E7A29224AC3C}";

  // The project's flag; false without a project.
  virtual bool GetModified() = 0;
  virtual void SetModified(bool value) = 0;
  virtual std::shared_ptr<IKWProject> GetProject() = 0;
  virtual std::shared_ptr<IKWLogArchive> GetLogFile() = 0;
  virtual bool LoadProject(const std::string& fileName, TProjectLogMode loadLog,
                           const std::shared_ptr<IKWApplicationInstance>& parent, bool hookNamespace,
                           const TDBProgressCallback& dbProgressCallback) = 0;
  // False at once while a save is going on.
  virtual bool SaveProject(const std::string& fileName, bool attachToNewProject) = 0;
  virtual void SaveProjectInfo() = 0;
  virtual void LoadProjectInfo() = 0;
  virtual void NewProject() = 0;
  virtual void CloseProject() = 0;
  virtual std::string GetProjectFileName() = 0;
  virtual void SetProjectFileName(const std::string& value) = 0;
  virtual void GetWatchList(TStringList& list) = 0;
  virtual void SetWatchList(const TStringList& list) = 0;
  virtual void LoadWatchList() = 0;
  virtual void SaveWatchList() = 0;
  virtual TProjectFileVersion GetProjectFileVersion() = 0;
  virtual std::shared_ptr<IKWLogReceiver> GetLogReceiver() = 0;
  virtual void SetLogReceiver(const std::shared_ptr<IKWLogReceiver>& value) = 0;
  virtual std::shared_ptr<IMessageChannel> GetActionMessageChannel() = 0;
  virtual std::shared_ptr<IMessageChannel> GetVariableMessageChannel() = 0;
  // The project's namespace, or the application namespace without a project.
  virtual std::shared_ptr<IVariableNameSpace> GetVariableNameSpace() = 0;
  virtual bool GetIsConsole() = 0;
  virtual bool GetIsInteractive() = 0;
  virtual void SetIsInteractive(bool value) = 0;
  virtual bool GetProjectIsReadOnly() = 0;
  virtual bool GetLogIsReadOnly() = 0;
  virtual std::shared_ptr<IKWBuildHistoryCollection> GetBuildHistoryCollection() = 0;
  // stopRequested, when given, is asked between the rows written: once it answers true the
  // export ends, raising, and writes nothing.
  virtual bool ExportCurrentLog(const std::shared_ptr<IStringExpand>& expander, const std::string& fileName,
                                TExportFormat format, TLogExportHTMLStyle htmlStyle, TLogExportHtmlTheme htmlTheme,
                                TKWLogExportOptions exportOptions, const TStringList& otherXMLParameters,
                                const std::string& templateFile, const std::string& sourceID, bool waitForCompletion,
                                const std::function<bool()>& stopRequested = {}) = 0;
  virtual bool ExportTargetLog(const std::shared_ptr<IStringExpand>& expander, const std::string& targetID,
                               const std::string& fileName, TExportFormat format, TLogExportHTMLStyle htmlStyle,
                               TLogExportHtmlTheme htmlTheme, TKWLogExportOptions exportOptions,
                               const TStringList& otherXMLParameters, const std::string& templateFile,
                               const std::string& sourceID, const std::function<bool()>& stopRequested = {}) = 0;
  virtual bool ExportActionLog(const std::shared_ptr<IStringExpand>& expander, const std::string& actionID,
                               bool recursive, const std::string& fileName, TExportFormat format,
                               TLogExportHTMLStyle htmlStyle, TLogExportHtmlTheme htmlTheme,
                               TKWLogExportOptions exportOptions, const TStringList& otherXMLParameters,
                               const std::string& templateFile, const std::string& sourceID,
                               const std::function<bool()>& stopRequested = {}) = 0;
  // The compact-XML document of the project (and the chosen namespaces).
  virtual std::shared_ptr<IInterface> ExportProjectAsXML(bool includeEnvirVars, bool includeSystemVars) = 0;
  virtual bool GetDisableSaveLogtoArchive() = 0;
  virtual void SetDisableSaveLogtoArchive(bool value) = 0;
  virtual void ResetVariables() = 0;
  virtual void ResetNonProxyVariables() = 0;
  virtual TKWAPDefnNotFoundProc GetKWAPDefnNotFoundProc() = 0;
  virtual void SetKWAPDefnNotFoundProc(TKWAPDefnNotFoundProc value) = 0;
  virtual int GetRefCount() = 0;
  virtual bool GetProjectLoaded() = 0;
  // A new list of the open project's objects of that category; empty without a project.
  virtual std::shared_ptr<IProjectObjectList> GetObjectList(const std::string& category) = 0;
  virtual std::shared_ptr<IProjectObject> GetRegisteredObject(const std::string& name,
                                                              const std::string& category) = 0;
  virtual std::string GetEntryActionListID() = 0;
  virtual void SetEntryActionListID(const std::string& value) = 0;
  // Included when parent is given, stand-alone otherwise.
  virtual void SetParentApplication(const std::shared_ptr<IKWApplicationInstance>& parent, bool hookNamespace) = 0;
  virtual std::shared_ptr<IKWApplicationInstance> GetParent() = 0;
  // Expands value against the namespace and the project with the variables' default values.
  virtual std::string ExpandExpression(const std::string& value,
                                       const std::shared_ptr<IVariableNameSpace>& variableNamespace,
                                       bool raiseExceptions) = 0;
  virtual void ReloadSystemVariables() = 0;
};

}  // namespace quillon

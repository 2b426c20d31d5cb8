// An application instance for tests of what works through one: its project, project file
// name, action channel and the switch that turns saving of the run log off can be set; every
// other operation does nothing and answers empty.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <utility>

#include "core/base/string_list.h"
#include "core/contracts/application_instance_interface.h"
#include "core/messaging/message_channel.h"
#include "core/messaging/message_interfaces.h"

namespace quillon::testing {

// Setters whose value is not stored leave their getters at the fixed answer, so a test can't use
// them to change what the code under test sees. The settable state is the two public pointers, the
// file name and the flag for saving the log.
class StubApplicationInstance : public IKWApplicationInstance {
 public:
  // Both arguments may be left out; the instance then has no action channel and an empty project
  // file name, and GetActionMessageChannel returns null.
  explicit StubApplicationInstance(std::shared_ptr<IMessageChannel> actionChannel = nullptr,
                                   std::string projectFileName = "")
      : ActionChannel(std::move(actionChannel)), projectFileName_(std::move(projectFileName)) {}

  // Returned as it stands by GetActionMessageChannel, so a test can replace it after construction.
  // The instance shares ownership of the channel.
  std::shared_ptr<IMessageChannel> ActionChannel;
  // Assigned directly by the test, as LoadProject, NewProject and CloseProject do not touch it.
  // GetProjectLoaded follows from it as well.
  std::shared_ptr<IKWProject> Project;

  bool GetModified() override { return false; }
  // The value is dropped: after SetModified(true), GetModified still returns false.
  void SetModified(bool) override {}
  std::shared_ptr<IKWProject> GetProject() override { return Project; }
  std::shared_ptr<IKWLogArchive> GetLogFile() override { return nullptr; }
  // Reports failure and leaves Project and the file name unchanged; the progress callback is not
  // called.
  bool LoadProject(const std::string&, TProjectLogMode, const std::shared_ptr<IKWApplicationInstance>&, bool,
                   const TDBProgressCallback&) override {
    return false;
  }
  // Reports failure without writing anything, and does not take over the given file name.
  bool SaveProject(const std::string&, bool) override { return false; }
  void SaveProjectInfo() override {}
  void LoadProjectInfo() override {}
  void NewProject() override {}
  void CloseProject() override {}
  // Returns the constructor's name until SetProjectFileName replaces it.
  std::string GetProjectFileName() override { return projectFileName_; }
  void SetProjectFileName(const std::string& value) override { projectFileName_ = value; }
  void GetWatchList(TStringList&) override {}
  void SetWatchList(const TStringList&) override {}
  void LoadWatchList() override {}
  void SaveWatchList() override {}
  // The enumeration has no empty answer to give, so a fixed version is returned.
  TProjectFileVersion GetProjectFileVersion() override { return TProjectFileVersion::tq5; }
  std::shared_ptr<IKWLogReceiver> GetLogReceiver() override { return nullptr; }
  void SetLogReceiver(const std::shared_ptr<IKWLogReceiver>&) override {}
  std::shared_ptr<IMessageChannel> GetActionMessageChannel() override { return ActionChannel; }
  std::shared_ptr<IMessageChannel> GetVariableMessageChannel() override { return nullptr; }
  std::shared_ptr<IVariableNameSpace> GetVariableNameSpace() override { return nullptr; }
  // Together with GetIsInteractive this presents a console run without a user, and
  // SetIsInteractive(true) does not change that.
  bool GetIsConsole() override { return true; }
  bool GetIsInteractive() override { return false; }
  void SetIsInteractive(bool) override {}
  bool GetProjectIsReadOnly() override { return false; }
  bool GetLogIsReadOnly() override { return false; }
  std::shared_ptr<IKWBuildHistoryCollection> GetBuildHistoryCollection() override { return nullptr; }
  // The three log exports return false without writing output or calling the function passed last.
  bool ExportCurrentLog(const std::shared_ptr<IStringExpand>&, const std::string&, TExportFormat, TLogExportHTMLStyle,
                        TLogExportHtmlTheme, TKWLogExportOptions, const TStringList&, const std::string&,
                        const std::string&, bool, const std::function<bool()>&) override {
    return false;
  }
  bool ExportTargetLog(const std::shared_ptr<IStringExpand>&, const std::string&, const std::string&, TExportFormat,
                       TLogExportHTMLStyle, TLogExportHtmlTheme, TKWLogExportOptions, const TStringList&,
                       const std::string&, const std::string&, const std::function<bool()>&) override {
    return false;
  }
  bool ExportActionLog(const std::shared_ptr<IStringExpand>&, const std::string&, bool, const std::string&,
                       TExportFormat, TLogExportHTMLStyle, TLogExportHtmlTheme, TKWLogExportOptions,
                       const TStringList&, const std::string&, const std::string&,
                       const std::function<bool()>&) override {
    return false;
  }
  std::shared_ptr<IInterface> ExportProjectAsXML(bool, bool) override { return nullptr; }
  // Reads the atomic flag, so one thread may ask while another sets it.
  bool GetDisableSaveLogtoArchive() override { return disableSave_.load(); }
  void SetDisableSaveLogtoArchive(bool value) override { disableSave_ = value; }
  void ResetVariables() override {}
  void ResetNonProxyVariables() override {}
  TKWAPDefnNotFoundProc GetKWAPDefnNotFoundProc() override { return {}; }
  void SetKWAPDefnNotFoundProc(TKWAPDefnNotFoundProc) override {}
  // A constant that says nothing about how many shared pointers hold the instance.
  int GetRefCount() override { return 1; }
  // Derived from Project, so assigning a project makes this true and clearing it makes it false
  // again, with no load call in between.
  bool GetProjectLoaded() override { return Project != nullptr; }
  std::shared_ptr<IProjectObjectList> GetObjectList(const std::string&) override { return nullptr; }
  std::shared_ptr<IProjectObject> GetRegisteredObject(const std::string&, const std::string&) override {
    return nullptr;
  }
  std::string GetEntryActionListID() override { return {}; }
  void SetEntryActionListID(const std::string&) override {}
  void SetParentApplication(const std::shared_ptr<IKWApplicationInstance>&, bool) override {}
  std::shared_ptr<IKWApplicationInstance> GetParent() override { return nullptr; }
  // Returns the text unchanged and ignores the namespace, so variable references in it stay as
  // written and a test can compare with the raw text.
  std::string ExpandExpression(const std::string& value, const std::shared_ptr<IVariableNameSpace>&, bool) override {
    return value;
  }
  void ReloadSystemVariables() override {}

 private:
  // Has no guard of its own, nor do the two public pointers; set them before other threads use the
  // instance.
  std::string projectFileName_;
  // Starts as false, so saving of the log is not turned off until a test asks for it.
  std::atomic<bool> disableSave_{false};
};

// A real action channel, enabled, for tests of what listens on an instance's channel.
inline std::shared_ptr<IMessageChannel> NewEnabledActionChannel() {
  // Each call makes a new channel, so instances given separate results do not hear each other's
  // messages.
  auto channel = std::make_shared<TQuillonMessageChannel>();
  channel->SetEnabled(true);
  return channel;
}

}  // namespace quillon::testing

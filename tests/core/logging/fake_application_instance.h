// An application instance for tests of what sits beside it: an action channel of its own and
// the switch that turns saving of the run log off; every other operation does nothing.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "core/base/string_list.h"
#include "core/messaging/message_channel.h"
#include "core/project/application_instance_interface.h"

namespace quillon::testing {

// Answers are constants except for the channel and the save switch: setters drop their argument,
// so a value set through them is not read back. Code under test must cope with null for the
// project, the log file, the log receiver and the other objects it asks for.
class TFakeApplicationInstance : public IKWApplicationInstance {
 public:
  // The channel is enabled at once, so a test can use it without any set-up.
  TFakeApplicationInstance() : channel_(std::make_shared<TQuillonMessageChannel>()) { channel_->SetEnabled(true); }

  // Each call hands out the same channel, so what the test and the code under test do with it
  // meets in one place.
  std::shared_ptr<IMessageChannel> GetActionMessageChannel() override { return channel_; }
  bool GetDisableSaveLogtoArchive() override { return disableSave_.load(); }
  void SetDisableSaveLogtoArchive(bool value) override { disableSave_ = value; }

  // Stays false even after SetModified(true).
  bool GetModified() override { return false; }
  void SetModified(bool) override {}
  std::shared_ptr<IKWProject> GetProject() override { return nullptr; }
  std::shared_ptr<IKWLogArchive> GetLogFile() override { return nullptr; }
  // Loading is refused without touching any file; SaveProject and the exports below likewise
  // report false and write nothing.
  bool LoadProject(const std::string&, TProjectLogMode, const std::shared_ptr<IKWApplicationInstance>&, bool,
                   const TDBProgressCallback&) override {
    return false;
  }
  bool SaveProject(const std::string&, bool) override { return false; }
  void SaveProjectInfo() override {}
  void LoadProjectInfo() override {}
  void NewProject() override {}
  void CloseProject() override {}
  std::string GetProjectFileName() override { return {}; }
  void SetProjectFileName(const std::string&) override {}
  // Leaves the caller's list as it was, neither cleared nor filled.
  void GetWatchList(TStringList&) override {}
  void SetWatchList(const TStringList&) override {}
  void LoadWatchList() override {}
  void SaveWatchList() override {}
  TProjectFileVersion GetProjectFileVersion() override { return TProjectFileVersion::tq5; }
  // Null even after SetLogReceiver, so nothing can reach a receiver through this instance.
  std::shared_ptr<IKWLogReceiver> GetLogReceiver() override { return nullptr; }
  void SetLogReceiver(const std::shared_ptr<IKWLogReceiver>&) override {}
  // Only the action channel exists; code that also wants variable messages gets null here.
  std::shared_ptr<IMessageChannel> GetVariableMessageChannel() override { return nullptr; }
  std::shared_ptr<IVariableNameSpace> GetVariableNameSpace() override { return nullptr; }
  // A console run without a user, whatever SetIsInteractive was given.
  bool GetIsConsole() override { return true; }
  bool GetIsInteractive() override { return false; }
  void SetIsInteractive(bool) override {}
  bool GetProjectIsReadOnly() override { return false; }
  bool GetLogIsReadOnly() override { return false; }
  std::shared_ptr<IKWBuildHistoryCollection> GetBuildHistoryCollection() override { return nullptr; }
  bool ExportCurrentLog(const std::shared_ptr<IStringExpand>&, const std::string&, TExportFormat, TLogExportHTMLStyle,
                        TLogExportHtmlTheme, TKWLogExportOptions, const TStringList&, const std::string&,
                        const std::string&, bool) override {
    // No file is made, so a test cannot look for export output from this instance.
    return false;
  }
  bool ExportTargetLog(const std::shared_ptr<IStringExpand>&, const std::string&, const std::string&, TExportFormat,
                       TLogExportHTMLStyle, TLogExportHtmlTheme, TKWLogExportOptions, const TStringList&,
                       const std::string&, const std::string&) override {
    return false;
  }
  bool ExportActionLog(const std::shared_ptr<IStringExpand>&, const std::string&, bool, const std::string&,
                       TExportFormat, TLogExportHTMLStyle, TLogExportHtmlTheme, TKWLogExportOptions,
                       const TStringList&, const std::string&, const std::string&) override {
    return false;
  }
  std::shared_ptr<IInterface> ExportProjectAsXML(bool, bool) override { return nullptr; }
  void ResetVariables() override {}
  void ResetNonProxyVariables() override {}
  // An empty handler, also after one has been set.
  TKWAPDefnNotFoundProc GetKWAPDefnNotFoundProc() override { return {}; }
  void SetKWAPDefnNotFoundProc(TKWAPDefnNotFoundProc) override {}
  // A fixed number that does not follow how many shared pointers hold the object.
  int GetRefCount() override { return 1; }
  bool GetProjectLoaded() override { return false; }
  std::shared_ptr<IProjectObjectList> GetObjectList(const std::string&) override { return nullptr; }
  std::shared_ptr<IProjectObject> GetRegisteredObject(const std::string&, const std::string&) override {
    return nullptr;
  }
  std::string GetEntryActionListID() override { return {}; }
  void SetEntryActionListID(const std::string&) override {}
  void SetParentApplication(const std::shared_ptr<IKWApplicationInstance>&, bool) override {}
  // Stays null after SetParentApplication, so a walk up the parents ends at this instance.
  std::shared_ptr<IKWApplicationInstance> GetParent() override { return nullptr; }
  // Hands the text back unchanged: variable references in it stay as written, and the name space
  // is not consulted.
  std::string ExpandExpression(const std::string& value, const std::shared_ptr<IVariableNameSpace>&, bool) override {
    return value;
  }
  void ReloadSystemVariables() override {}

 private:
  std::shared_ptr<TQuillonMessageChannel> channel_;
  // Atomic because a test may flip it while another thread is reading it. It starts as false, so
  // the run log is saved unless a test says otherwise.
  std::atomic<bool> disableSave_{false};
};

}  // namespace quillon::testing

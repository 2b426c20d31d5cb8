// An application instance for tests of the run engine: a project file name, a project and an
// action channel that keeps every message posted on it, in order; the rest answers empty.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/base/string_list.h"
#include "core/messaging/message_interfaces.h"
#include "core/messaging/message_records.h"
#include "core/project/application_instance_interface.h"

namespace quillon::testing {

class RecordingActionChannel : public IMessageChannel {
 public:
  bool GetEnabled() const override { return true; }
  void SetEnabled(bool) override {}
  std::string GetOwnerID() const override { return "{OWNER}"; }
  void SetOwnerID(const std::string&) override {}
  TOnErrorMethod GetOnError() const override { return {}; }
  void SetOnError(TOnErrorMethod) override {}
  bool GetIncludeParentID() const override { return false; }
  void SetIncludeParentID(bool) override {}
  TChannelHelper GetQueue() override {
    return TChannelHelper([this](const std::shared_ptr<IMessage>& message) {
      std::lock_guard lock(mutex_);
      messages_.push_back(message);
    });
  }
  void Subscribe(const std::shared_ptr<IMessageDispatcher>&) override {}
  void UnSubscribe(const std::shared_ptr<IMessageDispatcher>&) override {}
  void HandleError(const std::string&) override {}

  std::vector<std::shared_ptr<IMessage>> Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
  }
  std::vector<uint32_t> Ids() const {
    std::vector<uint32_t> ids;
    for (const auto& message : Messages()) ids.push_back(message->MessagePtr()->MsgID);
    return ids;
  }
  // The records of one type, copied, in order.
  template <class TRecord>
  std::vector<TRecord> Records() const {
    std::vector<TRecord> out;
    for (const auto& message : Messages()) {
      if (message->MessagePtr()->MsgID == TRecord::ID) out.push_back(*static_cast<const TRecord*>(message->MessagePtr()));
    }
    return out;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<IMessage>> messages_;
};

class FakeApplicationInstance : public IKWApplicationInstance {
 public:
  explicit FakeApplicationInstance(std::string projectFileName = "")
      : projectFileName_(std::move(projectFileName)) {}

  std::shared_ptr<RecordingActionChannel> Channel = std::make_shared<RecordingActionChannel>();
  std::shared_ptr<IKWProject> Project;

  bool GetModified() override { return false; }
  void SetModified(bool) override {}
  std::shared_ptr<IKWProject> GetProject() override { return Project; }
  std::shared_ptr<IKWLogArchive> GetLogFile() override { return nullptr; }
  bool LoadProject(const std::string&, TProjectLogMode, const std::shared_ptr<IKWApplicationInstance>&, bool,
                   const TDBProgressCallback&) override {
    return false;
  }
  bool SaveProject(const std::string&, bool) override { return false; }
  void SaveProjectInfo() override {}
  void LoadProjectInfo() override {}
  void NewProject() override {}
  void CloseProject() override {}
  std::string GetProjectFileName() override { return projectFileName_; }
  void SetProjectFileName(const std::string& value) override { projectFileName_ = value; }
  void GetWatchList(TStringList&) override {}
  void SetWatchList(const TStringList&) override {}
  void LoadWatchList() override {}
  void SaveWatchList() override {}
  TProjectFileVersion GetProjectFileVersion() override { return TProjectFileVersion{}; }
  std::shared_ptr<IKWLogReceiver> GetLogReceiver() override { return nullptr; }
  void SetLogReceiver(const std::shared_ptr<IKWLogReceiver>&) override {}
  std::shared_ptr<IMessageChannel> GetActionMessageChannel() override { return Channel; }
  std::shared_ptr<IMessageChannel> GetVariableMessageChannel() override { return nullptr; }
  std::shared_ptr<IVariableNameSpace> GetVariableNameSpace() override { return nullptr; }
  bool GetIsConsole() override { return true; }
  bool GetIsInteractive() override { return false; }
  void SetIsInteractive(bool) override {}
  bool GetProjectIsReadOnly() override { return false; }
  bool GetLogIsReadOnly() override { return false; }
  std::shared_ptr<IKWBuildHistoryCollection> GetBuildHistoryCollection() override { return nullptr; }
  bool ExportCurrentLog(const std::shared_ptr<IStringExpand>&, const std::string&, TExportFormat, TLogExportHTMLStyle,
                        TLogExportHtmlTheme, TKWLogExportOptions, const TStringList&, const std::string&,
                        const std::string&, bool) override {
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
  bool GetDisableSaveLogtoArchive() override { return false; }
  void SetDisableSaveLogtoArchive(bool) override {}
  void ResetVariables() override {}
  void ResetNonProxyVariables() override {}
  TKWAPDefnNotFoundProc GetKWAPDefnNotFoundProc() override { return {}; }
  void SetKWAPDefnNotFoundProc(TKWAPDefnNotFoundProc) override {}
  int GetRefCount() override { return 1; }
  bool GetProjectLoaded() override { return Project != nullptr; }
  std::shared_ptr<IProjectObjectList> GetObjectList(const std::string&) override { return nullptr; }
  std::shared_ptr<IProjectObject> GetRegisteredObject(const std::string&, const std::string&) override {
    return nullptr;
  }
  std::string GetEntryActionListID() override { return {}; }
  void SetEntryActionListID(const std::string&) override {}
  void SetParentApplication(const std::shared_ptr<IKWApplicationInstance>&, bool) override {}
  std::shared_ptr<IKWApplicationInstance> GetParent() override { return nullptr; }
  std::string ExpandExpression(const std::string& value, const std::shared_ptr<IVariableNameSpace>&, bool) override {
    return value;
  }
  void ReloadSystemVariables() override {}

 private:
  std::string projectFileName_;
};

}  // namespace quillon::testing

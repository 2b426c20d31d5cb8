#include "core/logging/log_receiver.h"

#include <algorithm>

#include "core/messaging/message_dispatcher_factory.h"
#include "core/messaging/message_interfaces.h"
#include "core/messaging/message_records.h"

namespace quillon {

TKWLogReceiver::TKWLogReceiver(const std::shared_ptr<IKWApplicationInstance>& applicationInstance)
    : FAppInstance(applicationInstance) {
  HandleMessages();
  FMessageDispatcher = TMessageDispatcherFactory::CreateDispatcher();
  FMessageDispatcher->SetTarget(this);
  FMessageDispatcher->SetEnabled(true);
  if (applicationInstance) FMessageDispatcher->SetChannel(applicationInstance->GetActionMessageChannel());
}

TKWLogReceiver::~TKWLogReceiver() { Close(); }

void TKWLogReceiver::Close() {
  if (auto dispatcher = std::exchange(FMessageDispatcher, nullptr)) {
    dispatcher->SetEnabled(false);
    dispatcher->SetTarget(nullptr);
    dispatcher->SetChannel(nullptr);
  }
  {
    std::lock_guard guard(FExportLock);
    FClosed = true;
  }
  FExportChanged.notify_all();
  std::lock_guard guard(FLock);  // a handler still writing finishes first
}

void TKWLogReceiver::SetArchive(const std::shared_ptr<IKWLogArchive>& value) {
  std::lock_guard guard(FLock);
  FArchive = value;
}

std::shared_ptr<IKWLogArchive> TKWLogReceiver::GetArchive() {
  std::lock_guard guard(FLock);
  return FArchive;
}

template <class F>
void TKWLogReceiver::Write(F&& write, bool recoverAll) {
  if (!FWriteToLogFile.load() || !FArchive) return;
  try {
    write(*FArchive);
  } catch (const EDatabaseError& error) {
    FArchive->RecoverFromBrokenLogFile(error);
  } catch (const std::exception& error) {
    if (!recoverAll) throw;
    FArchive->RecoverFromBrokenLogFile(error);
  }
}

const std::string& TKWLogReceiver::Text(std::size_t slot, std::string_view text) {
  return idTexts_[slot].assign(text);
}

void TKWLogReceiver::HandleMessages() {
  // Each handler writes under the lock; the export request alone does not take it.
  auto locked = [this](auto&& write, bool recoverAll) {
    std::lock_guard guard(FLock);
    Write(write, recoverAll);
  };
  Handle<TCoreBuildStartMessage>([this](const TCoreBuildStartMessage& m) { BuildStart(m); });
  Handle<TCoreBuildEndMessage>([this](const TCoreBuildEndMessage& m) { BuildEnd(m); });
  Handle<TCoreBuildExportLogMessage>(
      [this](const TCoreBuildExportLogMessage& m) { ExportRequest(m.CallingActionID.Str()); });
  Handle<TCoreBuildSetLogTitleMessage>([locked](const TCoreBuildSetLogTitleMessage& m) {
    locked([&](IKWLogArchive& a) { a.Receiver_SetLogTitle(m.LogTitle); }, false);
  });
  Handle<TCoreActionListStartMessage>([this, locked](const TCoreActionListStartMessage& m) {
    locked([&](IKWLogArchive& a) {
      a.Receiver_StartActionList(Text(0, m.TargetCurrentID), Text(1, m.ParentActionID), m.ActionListName,
                                 m.ActionListInstance, m.ParentActionInstance, m.MessageDateTime);
    }, false);
  });
  Handle<TCoreActionListEndMessage>([this, locked](const TCoreActionListEndMessage& m) {
    locked([&](IKWLogArchive& a) {
      a.Receiver_EndActionList(Text(0, m.TargetCurrentID), m.ActionListInstance, m.MessageDateTime,
                               m.ActionListResult);
    }, true);
  });
  Handle<TCoreTargetStatusMessage>([this, locked](const TCoreTargetStatusMessage& m) {
    locked([&](IKWLogArchive& a) {
      a.Receiver_LogTargetMessage(Text(0, m.ParentTargetID), m.ParentTargetInstance, m.Status, m.MessageText);
    }, false);
  });
  Handle<TCoreActionStartMessage>([locked](const TCoreActionStartMessage& m) {
    locked([&](IKWLogArchive& a) {
      a.Receiver_StartAction(m.ActionID.View(), m.OriginalActionID.View(), m.ParentActionID.View(),
                             m.TargetCurrentID.View(), m.ActionName, m.ActionClassName.View(), m.ActionLogTitle,
                             m.ActionInstance, m.ParentActionInstance, m.TargetInstance, m.ActionStatus,
                             m.MessageDateTime, m.ActionHidden);
    }, false);
  });
  Handle<TCoreActionEndMessage>([locked](const TCoreActionEndMessage& m) {
    locked([&](IKWLogArchive& a) {
      a.Receiver_EndAction(m.ActionID.View(), m.TargetCurrentID.View(), m.ActionInstance, m.ActionListInstance,
                           m.ActionResult, m.ActionStatus, m.MessageDateTime, false);
    }, true);
  });
  Handle<TCoreActionStatusMessage>([locked](const TCoreActionStatusMessage& m) {
    locked([&](IKWLogArchive& a) {
      a.Receiver_LogMessage(m.ActionID.View(), m.ActionInstance, m.MessageText, m.Status, m.MessageDateTime);
    }, false);
  });
  Handle<TCoreActionSetLogTitleMessage>([this, locked](const TCoreActionSetLogTitleMessage& m) {
    locked([&](IKWLogArchive& a) { a.Receiver_SetActionLogTitle(Text(0, m.ActionID), m.ActionInstance, m.LogTitle); },
           false);
  });
  Handle<TCoreActionStartMessageGroupMessage>([this, locked](const TCoreActionStartMessageGroupMessage& m) {
    locked([&](IKWLogArchive& a) {
      a.Receiver_StartMessageGroup(Text(0, m.ActionID), m.ActionInstance, m.MessageGroupName, m.MessageGroupType,
                                   m.Status);
    }, false);
  });
  Handle<TCoreActionEndMessageGroupMessage>([this, locked](const TCoreActionEndMessageGroupMessage& m) {
    locked([&](IKWLogArchive& a) { a.Receiver_EndMessageGroup(Text(0, m.ActionID), m.ActionInstance, m.Status); },
           true);
  });
  Handle<TCoreActionChildrenDoneMessage>([locked](const TCoreActionChildrenDoneMessage& m) {
    // Children without errors mark nothing; the archive watches its periodic commit itself.
    if (!m.HasChildErrors) return;
    locked([&](IKWLogArchive& a) {
      a.Receiver_ActionChildrenDone(m.TargetCurrentID.View(), m.ActionListInstance, m.ActionID.View(),
                                    m.ActionInstance, m.HasChildErrors);
    }, true);
  });
}

void TKWLogReceiver::BuildStart(const TCoreBuildStartMessage& m) {
  std::lock_guard guard(FLock);
  FFinished = false;
  // A run of an instance that is gone has nobody to keep its log for.
  const auto instance = FAppInstance.lock();
  FWriteToLogFile = instance && !instance->GetDisableSaveLogtoArchive();
  Write([&](IKWLogArchive& a) {
    a.Receiver_StartBuild(m.ProjectFile, m.MessageDateTime, m.IsRestart, m.ServerProjectID, m.IsAutoStart,
                          m.StartedBy);
  }, false);
}

void TKWLogReceiver::BuildEnd(const TCoreBuildEndMessage& m) {
  std::lock_guard guard(FLock);
  struct TEndRun {
    TKWLogReceiver& Receiver;
    ~TEndRun() {
      {
        std::lock_guard exports(Receiver.FExportLock);
        // Requests nobody waits for are dropped; a waiter whose request never came hears so.
        std::erase_if(Receiver.FExportFlaggedFor, [this](const std::string& id) {
          return std::find(Receiver.FWaitingFor.begin(), Receiver.FWaitingFor.end(), id) == Receiver.FWaitingFor.end();
        });
        ++Receiver.FRunsEnded;
      }
      Receiver.FExportChanged.notify_all();
      Receiver.FFinished = true;
    }
  } endRun{*this};
  Write([&](IKWLogArchive& a) {
    a.Receiver_EndBuild(m.BuildResult, m.MessageDateTime, m.BuildStopped, Text(0, m.ErrorActionID),
                        m.ErrorActionInstance);
  }, false);
}

void TKWLogReceiver::ExportRequest(const std::string& callingActionID) {
  if (callingActionID.empty()) return;
  {
    std::lock_guard guard(FExportLock);
    FExportFlaggedFor.push_back(callingActionID);
  }
  FExportChanged.notify_all();
}

void TKWLogReceiver::WaitForExportReady(const std::string& sourceID) {
  std::unique_lock lock(FExportLock);
  const unsigned runsEnded = FRunsEnded;
  FWaitingFor.push_back(sourceID);
  auto request = FExportFlaggedFor.end();
  FExportChanged.wait(lock, [&] {
    request = std::find(FExportFlaggedFor.begin(), FExportFlaggedFor.end(), sourceID);
    return request != FExportFlaggedFor.end() || FClosed || FRunsEnded != runsEnded;
  });
  FWaitingFor.erase(std::find(FWaitingFor.begin(), FWaitingFor.end(), sourceID));
  if (request != FExportFlaggedFor.end()) {
    FExportFlaggedFor.erase(request);
    return;
  }
  if (FClosed) throw Exception("The run log closed before the export request of " + sourceID + " reached it");
  throw Exception("The run ended before the export request of " + sourceID + " reached the run log");
}

bool TKWLogReceiver::WaitForRunsEnded(unsigned runs, std::chrono::milliseconds timeout) {
  std::unique_lock lock(FExportLock);
  return FExportChanged.wait_for(lock, timeout, [&] { return FRunsEnded >= runs || FClosed; }) && FRunsEnded >= runs;
}

std::shared_ptr<IKWLogReceiver> NewLogReceiver(const std::shared_ptr<IKWApplicationInstance>& applicationInstance) {
  return std::make_shared<TKWLogReceiver>(applicationInstance);
}

}  // namespace quillon

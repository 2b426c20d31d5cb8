// What a project run announces to subscribers, plug-ins included: that it started and that it
// completed, delivered synchronously on the publishing thread before the run goes on.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/base/interface.h"

namespace quillon {

class IKWProject;

enum class TProjectStartMode : uint8_t {
  smRun,
  smRunSelectedAction,
  smRunSelectedActionAndChildren,
  smStartFromAction,
  smContinue,
};

inline constexpr uint32_t kProjectStartedMessage = 1281;
inline constexpr uint32_t kProjectCompletedMessage = 1282;

// Every record starts with its identifier, so a subscriber dispatches on Msg.
struct TProjectRunnerMessage {
  uint32_t Msg = 0;
};

struct TProjectStartedMessage : TProjectRunnerMessage {
  std::shared_ptr<IKWProject> Project;
  TProjectStartMode StartMode = TProjectStartMode::smRun;
  bool IsIncludedProject = false;

  TProjectStartedMessage(std::shared_ptr<IKWProject> project, TProjectStartMode startMode, bool isIncluded)
      : TProjectRunnerMessage{kProjectStartedMessage},
        Project(std::move(project)),
        StartMode(startMode),
        IsIncludedProject(isIncluded) {}
};

struct TProjectCompletedMessage : TProjectRunnerMessage {
  std::shared_ptr<IKWProject> Project;
  bool Result = false;
  bool IsIncludedProject = false;

  TProjectCompletedMessage(std::shared_ptr<IKWProject> project, bool result, bool isIncluded)
      : TProjectRunnerMessage{kProjectCompletedMessage},
        Project(std::move(project)),
        Result(result),
        IsIncludedProject(isIncluded) {}
};

class IProjectRunnerMessageSubscriber : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{5B0E7C3A-8E1D-4F43-9C1B-2A7D6E3F9B10}";
  // Routes the record by its Msg; an identifier without a handler is ignored.
  virtual void Dispatch(const TProjectRunnerMessage& message) = 0;
};

class IProjectRunnerMessageService : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{0C6A9E52-3D71-4B8F-A5E4-71F2D08C4E6B}";
  // Mask 0 receives every message; otherwise a message whose identifier ANDed with the mask
  // equals the identifier. False, with the first mask kept, for a subscriber already there.
  virtual bool SubScribe(const std::shared_ptr<IProjectRunnerMessageSubscriber>& subscriber, uint32_t mask) = 0;
  // A subscriber that is not registered is ignored.
  virtual void UnSubScribe(const std::shared_ptr<IProjectRunnerMessageSubscriber>& subscriber) = 0;
  // Delivers on the calling thread; an identifier of 1280 or less raises EAssertionFailed and
  // reaches nobody. A subscriber's exception stops the delivery and reaches the caller.
  virtual void SendProjectMessage(const TProjectRunnerMessage& message) = 0;
};

// The one service of the process, made on first use (safely from any thread). The run engine
// provides it; a subscriber needs nothing else of the engine.
std::shared_ptr<IProjectRunnerMessageService> ProjectRunnerMessageService();

}  // namespace quillon

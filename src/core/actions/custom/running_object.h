// What the COM and .NET kinds of package action do alike with the object of their custom code:
// hold a standard object while its Execute runs, so that a terminate from another thread
// reaches it, and turn an iterator object into the hooks of the shared loop.
#pragma once

#include <memory>
#include <mutex>

#include "core/actions/custom/user_iterator_run.h"

namespace quillon {

class ICustomAction;
class ICustomActionExecuteContext;
class ICustomIteratorAction;
class TKWAction;

class TRunningObject {
 public:
  // Holds the object and its context until the answer goes out of scope.
  class THold {
   public:
    explicit THold(TRunningObject& owner) : owner_(owner) {}
    THold(const THold&) = delete;
    THold& operator=(const THold&) = delete;
    ~THold() { owner_.Release(); }

   private:
    TRunningObject& owner_;
  };
  [[nodiscard]] THold Hold(const std::shared_ptr<ICustomAction>& object,
                           const std::shared_ptr<ICustomActionExecuteContext>& context);

  // Tells the held object to stop when the action can be terminated; a failure is logged on
  // the action. False when no object is held.
  bool Terminate(TKWAction& action);
  void Release();

 private:
  std::mutex lock_;
  std::shared_ptr<ICustomAction> object_;
  std::shared_ptr<ICustomActionExecuteContext> context_;
};

// The loop's hooks over an iterator object: its failures carry the event's name.
TUserIteratorHooks ObjectIteratorHooks(const std::shared_ptr<ICustomIteratorAction>& iterator,
                                       const std::shared_ptr<ICustomActionExecuteContext>& context);

}  // namespace quillon

/*
 * Lets one thread stop custom code that another is running, and wraps an iterator object as loop
 * hooks. Hold stores the object and its context under lock_, and the returned THold empties them
 * at the end of its scope, also when the run throws. Terminate copies both under the same lock and
 * calls the object after letting go of it.
 */
#include "core/actions/custom/running_object.h"

#include <exception>
#include <string>

#include "core/actions/base_action.h"
#include "core/base/exception.h"
#include "core/contracts/custom_action_contract.h"

namespace quillon {

// There is room for one pair, so holds must not overlap: a second would replace the first. THold
// cannot be copied, and returning it directly builds it in the caller, so Release runs once per
// hold.
TRunningObject::THold TRunningObject::Hold(const std::shared_ptr<ICustomAction>& object,
                                           const std::shared_ptr<ICustomActionExecuteContext>& context) {
  {
    std::lock_guard guard(lock_);
    object_ = object;
    context_ = context;
  }
  return THold(*this);
}

// True means that an object was held, not that it has stopped: an action that cannot be terminated
// also answers true.
bool TRunningObject::Terminate(TKWAction& action) {
  std::shared_ptr<ICustomAction> object;
  std::shared_ptr<ICustomActionExecuteContext> context;
  {
    std::lock_guard guard(lock_);
    object = object_;
    context = context_;
  }
  if (!object) return false;
  if (!action.GetCanTerminate()) return true;
  try {
    // Called without the lock, so a slow stop does not block Release on the running thread. The
    // local pointers keep the object and context alive even if that Release comes first.
    object->Terminate(context);
  } catch (const std::exception& e) {
    action.SendMessage("Error terminating action : " + ExceptionMessage(e), TStatusTag::Error);
  }
  return true;
}

void TRunningObject::Release() {
  std::lock_guard guard(lock_);
  object_.reset();
  context_.reset();
}

// The hooks capture both pointers by value, so they keep the iterator and its context alive for as
// long as they exist themselves.
TUserIteratorHooks ObjectIteratorHooks(const std::shared_ptr<ICustomIteratorAction>& iterator,
                                       const std::shared_ptr<ICustomActionExecuteContext>& context) {
  TUserIteratorHooks hooks;
  hooks.InitialiseItems = [iterator, context](const std::shared_ptr<IStringsObject>& items) {
    try {
      return iterator->InitialiseIterator(context, items);
    } catch (const std::exception& e) {
      throw Exception("Error occurred in OnInitialiseIterator: " + ExceptionMessage(e));
    }
  };
  hooks.CurrentValue = [iterator, context](const std::shared_ptr<IStringsObject>& items, int32_t iteration) {
    try {
      return TVariant(iterator->GetCurrentValue(context, items, iteration));
    } catch (const std::exception& e) {
      throw Exception("Error calling OnGetCurrentValue: " + ExceptionMessage(e));
    }
  };
  hooks.VariableCompulsory = [iterator, context] { return iterator->IsVariableCompulsory(context); };
  return hooks;
}

}  // namespace quillon

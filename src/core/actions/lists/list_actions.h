// The nine actions over a project's named stacks and queues: log, push, pop (optionally
// waiting inside a parallel group), peek, count, insert, emptiness, clear and contains.
#pragma once

#include <memory>
#include <string>

#include "core/actions/lists/list_base_action.h"
#include "core/base/wait_clock.h"
#include "core/base/reflection/enum_info.h"

namespace quillon {

QUILLON_ENUM(TListEmptyFailCondition, lfFailIfEmpty, lfFailIfNotEmpty, lfDontFail)
QUILLON_ENUM(TListContainsFailCondition, lcFailIfContains, lcFailIfNotContains, lcDontFail)

class TKWListLogItemsAction : public TListBaseAction {
  QUILLON_ACTION(TKWListLogItemsAction, TListBaseAction)

 public:
  static std::string GetActionName() { return "Stack/Queue Log Items"; }
  int32_t GetHelpTopicID() override { return 7090; }

 protected:
  bool DoListOperation(IKWList& list) override;
  std::string GetActionVerb() override { return "Log items on"; }
};

class TKWListPushAction : public TListBaseAction {
  QUILLON_ACTION(TKWListPushAction, TListBaseAction)

 public:
  static std::string GetActionName() { return "Stack/Queue Push Item"; }
  int32_t GetHelpTopicID() override { return 7010; }

  std::string Item;
  bool ExpandVars = true;
  bool AddMultipleItems = false;

 protected:
  bool DoListOperation(IKWList& list) override;
  std::string GetActionVerb() override { return "Push items on"; }
};

class TKWListPopAction : public TListBaseAction {
  QUILLON_ACTION(TKWListPopAction, TListBaseAction)

 public:
  static std::string GetActionName() { return "Stack/Queue Pop"; }
  int32_t GetHelpTopicID() override { return 7020; }

  std::string SaveToVariable;
  bool ExpandVars = false;
  int32_t WaitTime = 0;  // seconds; waits only inside a parallel group

  // The clock of the waiting pop's pauses (tests drive it without sleeping).
  void SetWaitClock(std::shared_ptr<IWaitClock> clock) { clock_ = std::move(clock); }

 protected:
  bool Execute() override;
  bool DoListOperation(IKWList& list) override;
  std::string GetActionVerb() override { return "Pop item from"; }

 private:
  // Polls the list until an item arrives, the budget runs out or the run stops.
  bool WaitingPop();
  bool Deliver(const std::string& value);

  std::shared_ptr<IWaitClock> clock_ = SystemWaitClock();
};

class TKWListPeekAction : public TListBaseAction {
  QUILLON_ACTION(TKWListPeekAction, TListBaseAction)

 public:
  static std::string GetActionName() { return "Stack/Queue Peek"; }
  int32_t GetHelpTopicID() override { return 7030; }

  std::string SaveToVariable;
  bool ExpandVars = false;

 protected:
  bool DoListOperation(IKWList& list) override;
  std::string GetActionVerb() override { return "Peek item from"; }
};

class TKWListGetCountAction : public TListBaseAction {
  QUILLON_ACTION(TKWListGetCountAction, TListBaseAction)

 public:
  static std::string GetActionName() { return "Stack/Queue get Count"; }
  int32_t GetHelpTopicID() override { return 7050; }

  std::string SaveToVariable;

 protected:
  bool DoListOperation(IKWList& list) override;
  std::string GetActionVerb() override { return "Count items on"; }
};

class TKWListInsertAction : public TListBaseAction {
  QUILLON_ACTION(TKWListInsertAction, TListBaseAction)

 public:
  static std::string GetActionName() { return "Stack/Queue Insert item"; }
  int32_t GetHelpTopicID() override { return 7040; }

  std::string Item;
  std::string Index;
  bool ExpandVars = false;

 protected:
  bool DoListOperation(IKWList& list) override;
  std::string GetActionVerb() override { return "Insert item into"; }
};

class TKWListIsEmptyAction : public TListBaseAction {
  QUILLON_ACTION(TKWListIsEmptyAction, TListBaseAction)

 public:
  static std::string GetActionName() { return "Stack/Queue is Empty"; }
  int32_t GetHelpTopicID() override { return 7060; }

  std::string SaveToVariable;
  TListEmptyFailCondition FailIfCondition = lfFailIfEmpty;

 protected:
  bool DoListOperation(IKWList& list) override;
  std::string GetActionVerb() override { return "Check emptiness of"; }
};

class TKWListClearAction : public TListBaseAction {
  QUILLON_ACTION(TKWListClearAction, TListBaseAction)

 public:
  static std::string GetActionName() { return "Stack/Queue Clear"; }
  int32_t GetHelpTopicID() override { return 7070; }

 protected:
  bool DoListOperation(IKWList& list) override;
  std::string GetActionVerb() override { return "Clear"; }
};

class TKWListContainsAction : public TListBaseAction {
  QUILLON_ACTION(TKWListContainsAction, TListBaseAction)

 public:
  static std::string GetActionName() { return "Stack/Queue Contains"; }

  std::string SaveToVariable;
  std::string ContainsValue;
  TListContainsFailCondition FailIfCondition = lcFailIfContains;

  std::string GetFormattedDescription() override;

 protected:
  bool DoListOperation(IKWList& list) override;
  std::string GetActionVerb() override { return "Contains"; }
};

}  // namespace quillon

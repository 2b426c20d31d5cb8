// Base of the actions that work on a named list object of the project: finds and holds the
// list exclusively for the operation, reports failures in the list's own words.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "core/actions/base_action.h"
#include "core/actions/lists/list_interfaces.h"

namespace quillon {

class TListBaseAction : public TKWAction {
  QUILLON_ACTION(TListBaseAction, TKWAction)

 public:
  std::string GetListName() const { return FListName; }
  void SetListName(const std::string& value) { FListName = value; }

  std::string GetFormattedDescription() override;
  std::string GetQuickHelpFilename() override { return "Plugins\\StackAndQueues.html"; }

 protected:
  bool Execute() override;
  // The operation on the held list; true on success.
  virtual bool DoListOperation(IKWList& list) = 0;
  // How descriptions name the operation ("Push items on").
  virtual std::string GetActionVerb() = 0;

  // The named list without taking its lock; none when the name is empty or unknown.
  std::shared_ptr<IKWList> GetList();
  // "Queue" or "Stack" by the named list's kind; "List" when there is no such list.
  std::string GetListTypeText();
  // Takes the named list for exclusive use, logging why when it cannot.
  std::shared_ptr<IKWList> AquireList();
  void ReleaseList(const std::shared_ptr<IKWList>& list);
  // Logs error and then the exception's message, both as errors.
  void LogFailure(const std::string& error, const std::exception& e);

 private:
  std::string FListName;
};

// The nine list action types with the action-type registry, in their fixed order.
void RegisterListActions();

}  // namespace quillon

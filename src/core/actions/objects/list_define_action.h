// "Stack/Queue define": brings a named stack or queue into its project, owning the list as a
// stored child, and empties it each time it runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/actions/base_action.h"
#include "core/actions/objects/defined_project_object.h"

namespace quillon {

class IKWList;

class TKWListDefineAction : public TKWAction {
  QUILLON_ACTION(TKWListDefineAction, TKWAction)

 public:
  // Holds a new, empty queue until loading attaches the stored list.
  TKWListDefineAction();
  ~TKWListDefineAction() override;

  static std::string GetActionName() { return "Stack/Queue define"; }
  int32_t GetHelpTopicID() override { return 7000; }
  std::string GetQuickHelpFilename() override { return "Plugins\\StackAndQueues.html"; }
  std::string GetFormattedDescription() override;

  std::string GetListName() const { return FList.Name(); }
  // A name another list of the project already has gets "Copy_of_" in front, as often as needed.
  void SetListName(const std::string& value);
  bool GetIsQueue() const;
  void SetIsQueue(bool value);
  bool GetIsStack() const { return !GetIsQueue(); }
  void SetIsStack(bool value) { SetIsQueue(!value); }
  std::shared_ptr<IKWList> GetListObject() const { return FList.Object(); }

  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;
  void Loaded() override;

 protected:
  bool Execute() override;

 private:
  TDefinedProjectObject<IKWList> FList;
};

void RegisterListDefineAction();

}  // namespace quillon

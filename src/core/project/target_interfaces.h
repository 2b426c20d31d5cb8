// The action lists of a project as the project model reaches them: the collection, one list
// and its dependencies. Interface-only; the action-list classes implement and extend them.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/serialization/serializable.h"

namespace quillon {

class IKWAction;
class IKWActionValidateErrorList;
class IKWApplicationInstance;
class IKWProject;

// One dependency of an action list on another, by the other's TargetID.
class ITargetDependency : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{F2B3E950-2094-463D-8FAC-E86D9CFAC0DD}";
  virtual std::string GetTargetID() = 0;
  virtual void SetTargetID(const std::string& value) = 0;
};

class ITargetDependencies : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{AA42A2B5-6C85-4928-A720-A85CC7C1CF53}";
  virtual int GetCount() = 0;
  virtual std::shared_ptr<ITargetDependency> GetItem(int index) = 0;
};

// One action list: a named tree of actions under a root action.
class ITarget : public virtual ISerializable {
 public:
  static constexpr std::string_view IID = "{F6A20433-B2D7-4C0B-B1E1-6ED1DCAA0676}";
  virtual std::string GetTargetID() = 0;
  virtual std::string GetListName() = 0;
  virtual std::shared_ptr<IKWAction> GetRootAction() = 0;
  // Validates the whole tree into the list; false when an action is invalid.
  virtual bool ValidateActionList(const std::shared_ptr<IKWApplicationInstance>& appInstance,
                                  const std::shared_ptr<IKWActionValidateErrorList>& errorList) = 0;
  virtual void Reset() = 0;
  virtual std::shared_ptr<ITargetDependencies> GetDependencies() = 0;
  virtual void ReloadAllCustomActionsFromPackageDefs() = 0;
  virtual bool HasActions() = 0;
  // None when no action of the list has it as original ID.
  virtual std::shared_ptr<IKWAction> FindActionByOriginalID(const std::string& actionID) = 0;
  // A new GUID becomes both the object ID and the TargetID.
  virtual void GenerateNewID() = 0;
  virtual void ResetLocalVariablesForDesignTime() = 0;
  // Binds the list to its project (none unbinds it).
  virtual void SetProject(const std::shared_ptr<IKWProject>& project) = 0;
};

// The action lists of a project; the first is always the main list "Default".
class ITargetCollection : public virtual ISerializable {
 public:
  static constexpr std::string_view IID = "{7715BB4A-CA0D-4229-84A1-409846166171}";
  virtual int GetCount() = 0;
  virtual std::shared_ptr<ITarget> GetListByIndex(int index) = 0;
  // The list named "Default"; none when there is none.
  virtual std::shared_ptr<ITarget> GetStartActionList() = 0;
  // Leaves one main list named "Default".
  virtual void Reset() = 0;
  virtual void SetProject(const std::shared_ptr<IKWProject>& project) = 0;
  // Re-keys every list by its current TargetID after IDs were renewed.
  virtual void FixUpIds() = 0;
};

}  // namespace quillon

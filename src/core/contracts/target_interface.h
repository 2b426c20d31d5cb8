// An action list (a target) and a project's collection of them, as actions, the stepper and
// the project model see them. Only base types and forward declarations, so every layer from
// the actions up can include it; the project model implements it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/exception.h"
#include "core/base/id_text.h"
#include "core/base/short_text.h"
#include "core/serialization/serializable.h"
#include "core/types/stepping_types.h"

namespace quillon {

class IKWAction;
class IKWActionValidateErrorList;
class IKWApplicationInstance;
class IKWProject;
class ITargetDependencies;
class ITargetParametersCollection;
class IVariableNameSpace;

// Failures in handing parameter values to an action list or reading its out values back.
QUILLON_DECLARE_EXCEPTION(ETargetParameterException, Exception);

class ITarget : public virtual ISerializable {
 public:
  static constexpr std::string_view IID = "{F6A20433-B2D7-4C0B-B1E1-6ED1DCAA0676}";

  // The serialization object ID, which a clone does not share.
  virtual std::string GetID() const = 0;
  virtual void SetID(const std::string& value) = 0;
  // The identity dependencies, calls and the run log refer to; a clone keeps it.
  virtual std::string GetTargetID() const = 0;
  virtual void SetTargetID(const std::string& value) = 0;
  // GetID as kept and GetTargetID kept in place: the run quotes both in most messages it
  // posts, and makes neither text a heap block.
  virtual const TIdText& GetIDText() const = 0;
  virtual TShortText GetTargetIDText() const = 0;
  // How many times the TargetID has been set: a runner quoting it at every message reads the
  // text again only when this has moved since it last read it.
  virtual uint32_t GetTargetIDChanges() const = 0;
  virtual std::string GetListName() const = 0;
  virtual void SetListName(const std::string& value) = 0;
  virtual std::shared_ptr<IKWAction> GetRootAction() const = 0;
  virtual bool GetIsMain() const = 0;
  virtual void SetIsMain(bool value) = 0;
  virtual bool ValidateActionList(const std::shared_ptr<IKWApplicationInstance>& applicationInstance,
                                  const std::shared_ptr<IKWActionValidateErrorList>& errorList) = 0;
  virtual int32_t GetRunInstance() const = 0;
  virtual void SetRunInstance(int32_t value) = 0;
  virtual void IncRunInstance() = 0;
  virtual void Reset() = 0;
  virtual bool GetIsPseudoActionList() const = 0;
  virtual bool GetIsIncluded() const = 0;
  virtual void SetIsIncluded(bool value) = 0;
  // An independent copy for one run under newRoot (the root action's root when empty), with
  // the same TargetID and name, new action IDs, and parameters chained to variableNS.
  virtual std::shared_ptr<ITarget> Clone(const std::shared_ptr<ISerializable>& newRoot,
                                         const std::shared_ptr<IVariableNameSpace>& variableNS) = 0;
  virtual std::shared_ptr<ITargetDependencies> GetDependencies() const = 0;
  virtual TTargetState GetStatus() const = 0;
  virtual void SetStatus(TTargetState value) = 0;
  // Every action below the root, at any depth.
  virtual int32_t GetActionCount() const = 0;
  virtual std::string GetParentID() const = 0;
  virtual void SetParentID(const std::string& value) = 0;
  virtual std::string GetParentInstanceID() const = 0;
  virtual void SetParentInstanceID(const std::string& value) = 0;
  virtual void ReloadAllCustomActionsFromPackageDefs() = 0;
  virtual std::shared_ptr<ITargetParametersCollection> GetParameters() const = 0;
  virtual bool HasActions() const = 0;
  // Depth first from the root action, exact comparison; empty when nothing matches.
  virtual std::shared_ptr<IKWAction> FindActionByID(const std::string& actionID) const = 0;
  virtual std::shared_ptr<IKWAction> FindActionByOriginalID(const std::string& actionID) const = 0;
  virtual void GenerateNewID() = 0;
  virtual void ResetLocalVariablesForDesignTime() = 0;
  virtual std::shared_ptr<IKWAction> FindActionByDescription(const std::string& description) const = 0;
  virtual void Clear() = 0;
  virtual void SetProject(const std::shared_ptr<IKWProject>& value) = 0;
};

// A project's action lists, "Default" first. Users serialise their calls.
class ITargetCollection : public virtual ISerializable {
 public:
  static constexpr std::string_view IID = "{7715BB4A-CA0D-4229-84A1-409846166171}";

  // Puts target in place of the list with its TargetID until PopTarget.
  virtual void PushTarget(const std::shared_ptr<ITarget>& target) = 0;
  virtual void PopTarget(const std::shared_ptr<ITarget>& target) = 0;
  virtual int32_t GetCount() const = 0;
  // Raises "Action List : [name] already exists" when the name is taken (letter case aside).
  virtual std::shared_ptr<ITarget> AddNewActionList(const std::string& name) = 0;
  virtual void Insert(const std::shared_ptr<ITarget>& value, int32_t index) = 0;
  virtual void RemoveActionList(const std::shared_ptr<ITarget>& value) = 0;
  virtual std::shared_ptr<ITarget> GetListByIndex(int32_t index) const = 0;
  virtual std::shared_ptr<ITarget> GetListByName(const std::string& name) const = 0;
  virtual std::shared_ptr<ITarget> GetListByTargetID(const std::string& targetID) const = 0;
  virtual std::shared_ptr<ITarget> GetStartActionList() const = 0;
  virtual void Swap(int32_t index1, int32_t index2) = 0;
  // Leaves one list, "Default", marked main.
  virtual void Reset() = 0;
  virtual void SetProject(const std::shared_ptr<IKWProject>& value) = 0;
  // Re-keys each entry by its list's current TargetID.
  virtual void FixUpIds() = 0;
  virtual void Add(const std::shared_ptr<ITarget>& value) = 0;
};

}  // namespace quillon

// An action list's dependencies on other lists of the same project, as they are stored and
// edited. Only base types and forward declarations, so every layer from the actions up can
// include it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/serialization/serializable.h"

namespace quillon {

class ITargetParamValueList;

// One dependency: the list depended on and the parameter values passed to it.
class ITargetDependency : public virtual ISerializable {
 public:
  static constexpr std::string_view IID = "{F2B3E950-2094-463D-8FAC-E86D9CFAC0DD}";

  virtual bool GetEnabled() const = 0;
  virtual void SetEnabled(bool value) = 0;
  virtual bool GetResetDependencyChain() const = 0;
  virtual void SetResetDependencyChain(bool value) = 0;
  virtual std::string GetTargetID() const = 0;
  virtual void SetTargetID(const std::string& value) = 0;
  virtual std::shared_ptr<ITargetParamValueList> GetParams() const = 0;
  // Takes the given list's value objects themselves, not copies.
  virtual void SetParams(const std::shared_ptr<ITargetParamValueList>& value) = 0;
  // A new dependency whose value list holds the same value objects.
  virtual std::shared_ptr<ITargetDependency> Clone() const = 0;
};

using TTargetDependencyList = std::vector<std::shared_ptr<ITargetDependency>>;

class ITargetDependencies : public virtual ISerializable {
 public:
  static constexpr std::string_view IID = "{AA42A2B5-6C85-4928-A720-A85CC7C1CF53}";

  virtual int GetCount() const = 0;
  // The list itself, not a copy.
  virtual TTargetDependencyList& GetItems() = 0;
  virtual std::shared_ptr<ITargetDependency> GetItem(int index) const = 0;
  virtual void SetItem(int index, const std::shared_ptr<ITargetDependency>& value) = 0;
  // The given list's dependency objects themselves, in order, each once.
  virtual void Assign(const std::shared_ptr<ITargetDependencies>& value) = 0;
  // Position of the first dependency on targetID (letter case aside); -1 when none.
  virtual int IndexOf(std::string_view targetID) const = 0;
  virtual void Clear() = 0;
  // Removes that very object; nothing when it is not in the list.
  virtual void Delete(const std::shared_ptr<ITargetDependency>& value) = 0;
  virtual void Add(const std::string& targetID, const std::shared_ptr<ITargetParamValueList>& params,
                   bool resetDependencyChain, bool enabled) = 0;
  // A clone of every dependency, in order.
  virtual std::shared_ptr<ITargetDependencies> Clone() const = 0;
};

}  // namespace quillon

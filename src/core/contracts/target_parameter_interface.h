// The typed parameters of an action list: each a variable with a parameter type, a variable
// that receives its final value back, and a display order; together a namespace of scope
// vtParameters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/types/project_types.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

class ITargetParameter : public virtual IVariable {
 public:
  static constexpr std::string_view IID = "{59FC8B6C-9673-412C-812B-E302763A03C9}";

  virtual TTargetParamType GetParamType() const = 0;
  // Also sets the variable type that the parameter type stands for.
  virtual void SetParamType(TTargetParamType value) = 0;
  virtual std::string GetReturnValueToVariable() const = 0;
  virtual void SetReturnValueToVariable(const std::string& value) = 0;
  virtual int32_t GetDisplayOrder() const = 0;
  virtual void SetDisplayOrder(int32_t value) = 0;
};

using TTargetParameterList = std::vector<std::shared_ptr<ITargetParameter>>;

class ITargetParametersCollection : public virtual IVariableNameSpace {
 public:
  static constexpr std::string_view IID = "{BC00E2F2-259C-45DB-9194-9CBCB9E67C6E}";

  // Adds (or replaces, by name regardless of letter case) a new string parameter.
  virtual std::shared_ptr<ITargetParameter> AddNewParameter(const std::string& name) = 0;
  virtual void AddExistingParameter(const std::shared_ptr<ITargetParameter>& value) = 0;
  virtual void RemoveParam(const std::shared_ptr<ITargetParameter>& value) = 0;
  // This collection's own parameter of that name; empty when none.
  virtual std::shared_ptr<ITargetParameter> GetParamByName(std::string_view name) = 0;
  // By name, as the namespace orders its variables.
  virtual TTargetParameterList ToList() = 0;
  // A copy of every parameter, without parent namespace or message channel.
  virtual std::shared_ptr<ITargetParametersCollection> Clone() = 0;
};

}  // namespace quillon

// Expansion of option texts (folders, command lines) against the process's global variables,
// for option pages and the code that uses the options; there is no project behind them.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"
#include "core/types/variable_types.h"

namespace quillon {

class IVariableNameSpace;
class TStringList;

class IStringExpand : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{3F6A8C21-7B4E-4D95-A0C3-5E9B1D7F2A68}";

  // An empty text gives an empty result. With raiseExceptions an expression error raises
  // EInvalidExpressionException; without, the best-effort text comes back.
  virtual std::string ExpandString(std::string_view text, bool raiseExceptions) = 0;
  // The same, reading the variables' default texts instead of their values.
  virtual std::string ExpandStringWithDefaultValues(std::string_view text, bool raiseExceptions) = 0;
  // One line per variable: its name, and with includeTypeInfo "=" and its type's name. With
  // updatableOnly only variables of the updatable scopes (empty: local, parameters, project
  // and environment) that are no macros; an empty type filter lists every type.
  virtual void GetVariablesList(TStringList& list, bool updatableOnly, TVariableScopes updatableScopes,
                                bool includeTypeInfo, TVariableTypes typeFilter) = 0;
  // name=default lines of every variable, sorted, exact duplicates dropped.
  virtual void GetVariablesNameDefaultValuePairs(TStringList& list) = 0;
};

class TOptionStringExpand : public IStringExpand {
 public:
  std::string ExpandString(std::string_view text, bool raiseExceptions) override;
  std::string ExpandStringWithDefaultValues(std::string_view text, bool raiseExceptions) override;
  void GetVariablesList(TStringList& list, bool updatableOnly, TVariableScopes updatableScopes, bool includeTypeInfo,
                        TVariableTypes typeFilter) override;
  void GetVariablesNameDefaultValuePairs(TStringList& list) override;

 private:
  // A copy of the global system variables whose parent is a copy of the environment's; a
  // namespace holds its parent weakly, so the chain keeps both.
  struct TGlobalChain {
    std::shared_ptr<IVariableNameSpace> System;
    std::shared_ptr<IVariableNameSpace> Environment;
  };
  static TGlobalChain GlobalChain();
  static std::string Expand(std::string_view text, bool useDefault, bool raiseExceptions);
};

}  // namespace quillon

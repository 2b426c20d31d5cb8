// Expansion of option texts (folders, command lines) for option pages and the code that uses
// the options. The expander lives with the variables; start-up installs its factory here, so
// the options service hands one out without depending on the variables.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"
#include "core/types/variable_types.h"

namespace quillon {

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

using TOptionStringExpandFactory = std::function<std::shared_ptr<IStringExpand>()>;

// Installs (or, with an empty factory, removes) the maker of option-text expanders.
void SetOptionStringExpandFactory(TOptionStringExpandFactory factory);
// A new expander of option texts; none while no factory is installed.
std::shared_ptr<IStringExpand> NewOptionStringExpand();

}  // namespace quillon

// The expander of option texts: it expands against copies of the process's global system and
// environment variables, as there is no project behind an option.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/options/option_string_expand.h"

namespace quillon {

class IVariableNameSpace;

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

// Makes the options service hand out TOptionStringExpand (engine start-up).
void RegisterOptionStringExpand();

}  // namespace quillon

// What the variable, expression and file-set code asks of the action it works for. Declared
// here, below the action model, so that those layers never include it; actions implement it.
#pragma once

#include <string>
#include <string_view>

#include "core/base/interface.h"
#include "core/types/action_types.h"

namespace quillon {

class TVariant;

class IKWActionInternal : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{AD359A05-9D38-44FB-917D-7E131DA369AF}";

  // Expands value into newValue. A failure, or with failIfBlank an empty result, is logged
  // through the action under propertyName and answers false.
  virtual bool TryExpandExpression(const std::string& propertyName, const std::string& value,
                                   std::string& newValue, bool failIfBlank) = 0;
  virtual void SendMessage(std::string text, TStatusTag tag) = 0;
  virtual bool IsStopSignalled() = 0;
  // The variable's value as the action sees it; empty when it is not defined.
  virtual TVariant GetVariableValue(const std::string& name) = 0;
};

}  // namespace quillon

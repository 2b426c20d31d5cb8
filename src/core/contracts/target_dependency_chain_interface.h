// The action lists already run in one chain of dependency calls, so that a list that several
// others depend on runs once per chain; a reset starts a fresh chain that a restore undoes.
#pragma once

#include <string>
#include <string_view>

#include "core/base/interface.h"

namespace quillon {

class ITargetDependencyChain : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{3E21D870-F861-40F0-B49F-59E2FB5A4458}";

  virtual bool HasRun(const std::string& targetID) = 0;
  virtual void MarkAsRun(const std::string& targetID) = 0;
  virtual void Reset() = 0;
  virtual void Restore() = 0;
};

}  // namespace quillon

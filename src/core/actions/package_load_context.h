// The engine's side of the plug-in contract: the load context that the package loader and the
// action-package services hand to a package's registration entry.
#pragma once

#include <string>

#include "core/contracts/package_contract.h"

namespace quillon {

// The context the package loader hands out: the IDE flag its caller gave.
class TPackageLoadContext : public IPackageLoadContext {
 public:
  explicit TPackageLoadContext(bool isIDE) : isIDE_(isIDE) {}

  bool GetIsIDE() override { return isIDE_; }
  void AddSystemVariable(const std::string& name, const std::string& defaultValue,
                         const std::string& comment) override;
  bool IsSystemVariableDefined(const std::string& name) override;

 private:
  bool isIDE_;
};

}  // namespace quillon

// The process-wide diagnostics logger. The engine keeps an inert one, so a diagnostic note
// costs a virtual call and never reaches the run log.
#pragma once

#include <memory>
#include <string_view>

#include "core/base/interface.h"

namespace quillon {

class ILogger : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{A717A040-4493-458F-91B2-6F6E2AFB496F}";
  virtual void Log(std::string_view message) = 0;
};

class TNullLogger final : public ILogger {
 public:
  void Log(std::string_view) override {}
};

class TDiagnostics {
 public:
  TDiagnostics() = delete;

  // The process's diagnostics logger: a TNullLogger.
  static const std::shared_ptr<ILogger>& Log();
};

}  // namespace quillon

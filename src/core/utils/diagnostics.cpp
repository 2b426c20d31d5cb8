/*
 * Creates one shared logger on the first call and returns that same object afterwards.
 */
#include "core/utils/diagnostics.h"

namespace quillon {

const std::shared_ptr<ILogger>& TDiagnostics::Log() {
  static const std::shared_ptr<ILogger> log = std::make_shared<TNullLogger>();
  return log;
}

}  // namespace quillon

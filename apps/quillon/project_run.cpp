#include "quillon/project_run.h"

#include "core/stepping/return_codes.h"

namespace quillon {

int RunProject(const std::shared_ptr<IKWApplicationInstance>& /*instance*/, TConsoleOutput& /*console*/,
               TSignalWatch& /*signals*/, std::ostream& /*out*/, std::ostream& err) {
  err << "This build cannot run projects yet: it has no project runner.\n";
  return rcInitError;
}

}  // namespace quillon

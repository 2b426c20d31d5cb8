/*
 * Keeps two process-wide hooks in one shared object, an error sink and a stack-trace provider, and
 * forwards calls to whichever is installed. The sink is a pair of pointers, so a mutex keeps the
 * two together; the provider is a single atomic pointer and needs no lock.
 */
#include "core/utils/global_error.h"

#include <atomic>
#include <mutex>

#include "core/base/exception.h"

namespace quillon {

namespace {

struct Hooks {
  std::mutex mutex;
  TGlobalErrorReportingProc sink;
  std::atomic<TStackTraceProc> stackTrace{nullptr};
};

Hooks& GlobalHooks() {
  // Built on first use, so a hook can be installed even while other static objects are being
  // constructed.
  static Hooks hooks;
  return hooks;
}

}  // namespace

void AssignGlobalErrorReportingProcedure(TGlobalErrorReportingProc procedure) {
  auto& hooks = GlobalHooks();
  std::lock_guard lock(hooks.mutex);
  hooks.sink = procedure;
}

void RemoveGlobalErrorReportingProcedure(TGlobalErrorReportingProc procedure) {
  auto& hooks = GlobalHooks();
  std::lock_guard lock(hooks.mutex);
  if (hooks.sink.Code == procedure.Code) hooks.sink = {};
}

void ReportGlobalError(const std::string& text) {
  TGlobalErrorReportingProc sink;
  {
    auto& hooks = GlobalHooks();
    std::lock_guard lock(hooks.mutex);
    sink = hooks.sink;
  }
  // Called outside the lock: the sink may report again or replace itself.
  if (sink.Code == nullptr) throw Exception("Unable to report global error : " + text);
  sink.Code(sink.Data, text);
}

void AssignStackTraceProc(TStackTraceProc procedure) { GlobalHooks().stackTrace.store(procedure); }

std::string GetStackTrace(bool option1, bool option2, bool option3) {
  // Loaded once, so the pointer tested for null is the one called even if another thread replaces
  // it meanwhile.
  TStackTraceProc procedure = GlobalHooks().stackTrace.load();
  return procedure == nullptr ? std::string() : procedure(option1, option2, option3);
}

}  // namespace quillon

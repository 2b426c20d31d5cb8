// Hooks the host program installs: a sink for errors the engine cannot report anywhere else
// (while it repairs a damaged log, for instance), and a provider of stack traces.
#pragma once

#include <string>

namespace quillon {

// A method callback: the routine and the object it is bound to. Two callbacks are the same
// registration when their routines are the same, whatever object they are bound to.
struct TGlobalErrorReportingProc {
  void (*Code)(void* data, const std::string& text) = nullptr;
  void* Data = nullptr;
};

// One sink at a time; a new one replaces the old.
void AssignGlobalErrorReportingProcedure(TGlobalErrorReportingProc procedure);
// Removes the sink when its routine is the registered one; any other leaves it in place.
void RemoveGlobalErrorReportingProcedure(TGlobalErrorReportingProc procedure);
// Hands the text to the sink; without one raises Exception "Unable to report global error : "
// followed by the text.
void ReportGlobalError(const std::string& text);

// The three flags are the provider's own options, passed through unchanged.
using TStackTraceProc = std::string (*)(bool, bool, bool);
void AssignStackTraceProc(TStackTraceProc procedure);
// The provider's text; empty when none is registered.
std::string GetStackTrace(bool option1, bool option2, bool option3);

}  // namespace quillon

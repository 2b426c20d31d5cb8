#include "core/actions/flowcontrol/delay_action.h"

#include <algorithm>

#include "core/actions/action_summary.h"
#include "core/actions/flowcontrol/register_action_type.h"
#include "core/base/event.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWDelayAction) {
  ActionSummary(c, "Waits the given number of milliseconds, then succeeds.");
  c.SerializeAs("action.delay");
  c.Property("Delay", &TKWDelayAction::Delay);
}

namespace {

constexpr char kProgressText[] = "Delaying...";

std::string CountOf(uint32_t count, const std::string& unit) {
  return "Delay " + std::to_string(count) + " " + unit + (count == 1 ? "" : "s");
}

// The share of the delay waited so far, rounded; 64 bits, since the sum times 100 passes 32
// bits for delays above about 43 seconds. Slices may overshoot the delay: kept at 100.
int32_t PercentWaited(uint64_t waited, uint64_t delay) {
  return int32_t(std::min<uint64_t>((waited * 100 + delay / 2) / delay, 100));
}

}  // namespace

TKWDelayAction::TKWDelayAction() { SetCanTerminate(true); }

std::string TKWDelayAction::GetFormattedDescription() {
  if (Delay == 0) return "Delay 0ms";
  if (Delay % 3600000 == 0) return CountOf(Delay / 3600000, "hour");
  if (Delay % 60000 == 0) return CountOf(Delay / 60000, "minute");
  if (Delay % 1000 != 0) return "Delay " + std::to_string(Delay) + "ms";
  return CountOf(Delay / 1000, "second");
}

void TKWDelayAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  list.Add("Delay=The period in ms to wait");
}

void TKWDelayAction::StopSignalled() {
  TerminateAction();
  TKWAction::StopSignalled();
}

bool TKWDelayAction::Execute() {
  SendMessage(GetFormattedDescription(), TStatusTag::Information);
  SendProgress(kProgressText, 0);
  const uint64_t delay = Delay;
  const uint64_t slice = std::max<uint64_t>(100, delay / 100);
  uint64_t waited = 0;
  bool interrupted = false;
  while (waited < delay && !interrupted) {
    const auto wait = uint32_t(std::min(slice, delay - waited));
    // A termination that came before this wait began has marked the action already.
    const bool woken = GetTerminated() || TerminateEvent().WaitFor(wait) == wrSignaled;
    if (GetTerminated()) {
      SendMessage("Action Terminated by user", TStatusTag::Error);
      interrupted = true;
    } else if (woken) {
      SendMessage("Action stopped by user", TStatusTag::Error);
      interrupted = true;
    }
    waited += slice;
    SendProgress(kProgressText, PercentWaited(waited, delay));
  }
  if (interrupted) return false;
  SendMessage("Delay expired, continuing run", TStatusTag::Success);
  return true;
}

void RegisterDelayAction() { RegisterEngineActionType<TKWDelayAction>("Flow Control", "DELAYACTION"); }

}  // namespace quillon

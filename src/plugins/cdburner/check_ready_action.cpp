/*
 * Works through a short list of steps on the recorder that the base class has bound, stopping
 * early when a step decides the outcome. DoAction walks steps_ in order, and DoAnAction carries
 * out one step and translates its result into go on, stop with an error or finish with success.
 * The helpers log their own results, so DoAction only has to return true or false. They use
 * Recorder() without a null check, which holds because this type keeps the base's UseDrive and so
 * runs DoAction only after a recorder was matched.
 */
#include "plugins/cdburner/check_ready_action.h"

#include <memory>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "plugins/cdburner/disc/disc_error.h"
#include "plugins/cdburner/disc/disc_master.h"
#include "plugins/cdburner/disc/disc_writer.h"
#include "plugins/cdburner/imapi2_texts.h"

namespace quillon {

namespace {

// Divided by the poll interval this gives the number of questions: 10000 / 1000 is at most ten.
// Only the pauses are counted, so time the drive takes to answer comes on top.
constexpr int32_t kReadyTimeoutMs = 10000;
constexpr int32_t kReadyPollMs = 1000;

}  // namespace

QUILLON_IMPLEMENT_CLASS(TKWCDCheckReadyAction) {
  ActionSummary(c, "Works a recorder: ejects or loads its tray, waits, or checks that it holds a disc ready to "
                   "write.");
  using A = TKWCDCheckReadyAction;
  c.Property("CDBurner", &A::GetCDBurner, &A::SetCDBurner);
  // The eight steps share one array but are registered as separate properties; the lambdas supply
  // the step number, which counts from 1. Adding a step means raising kStepCount and registering
  // another property here.
  c.Property("Action1", [](const A& a) { return a.GetStep(1); }, [](A& a, TCheckDiscActionType v) { a.SetStep(1, v); })
      .Default(cdatNothing);
  c.Property("Action2", [](const A& a) { return a.GetStep(2); }, [](A& a, TCheckDiscActionType v) { a.SetStep(2, v); })
      .Default(cdatNothing);
  c.Property("Action3", [](const A& a) { return a.GetStep(3); }, [](A& a, TCheckDiscActionType v) { a.SetStep(3, v); })
      .Default(cdatNothing);
  c.Property("Action4", [](const A& a) { return a.GetStep(4); }, [](A& a, TCheckDiscActionType v) { a.SetStep(4, v); })
      .Default(cdatNothing);
  c.Property("Action5", [](const A& a) { return a.GetStep(5); }, [](A& a, TCheckDiscActionType v) { a.SetStep(5, v); })
      .Default(cdatNothing);
  c.Property("Action6", [](const A& a) { return a.GetStep(6); }, [](A& a, TCheckDiscActionType v) { a.SetStep(6, v); })
      .Default(cdatNothing);
  c.Property("Action7", [](const A& a) { return a.GetStep(7); }, [](A& a, TCheckDiscActionType v) { a.SetStep(7, v); })
      .Default(cdatNothing);
  c.Property("Action8", [](const A& a) { return a.GetStep(8); }, [](A& a, TCheckDiscActionType v) { a.SetStep(8, v); })
      .Default(cdatNothing);
}

// Matches the defaults registered above. An action left like this binds its recorder, does nothing
// and succeeds.
TKWCDCheckReadyAction::TKWCDCheckReadyAction() { steps_.fill(cdatNothing); }

std::string TKWCDCheckReadyAction::GetFormattedDescription() { return GetActionName() + " [ " + GetCDBurner() + " ]"; }

// Checks only that an alias is entered. Whether it leads to a recorder on this machine is settled
// by InitBurner when the action runs.
bool TKWCDCheckReadyAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (!GetCDBurner().empty()) return true;
  error->AddError("CD/DVD Burner", "A CD/DVD Burner has not been selected", nullptr);
  return false;
}

void TKWCDCheckReadyAction::GetReadOnlyProperties(TStringList& list) {
  TKWCDBurnerBaseAction::GetReadOnlyProperties(list);
  list.Add("CDBurner");
}

void TKWCDCheckReadyAction::GetPropertyAlias(TStringList& list) {
  TKWCDBurnerBaseAction::GetPropertyAlias(list);
  list.Add("[Check Ready]");
  list.Add("CDBurner=CD/DVD Burner Alias");
  // Produces "Action1=Action 1" up to "Action8=Action 8"; the part before the equals sign has to
  // stay the registered property name.
  for (int step = 1; step <= kStepCount; ++step) {
    list.Add("Action" + std::to_string(step) + "=Action " + std::to_string(step));
  }
}

void TKWCDCheckReadyAction::GetPropertyHelp(TStringList& list) {
  TKWCDBurnerBaseAction::GetPropertyHelp(list);
  list.Add("CDBurner=The alias of the CD/DVD Burner, see the CD/DVD Burner options");
}

// Example: with Action1 as cdatCheckDiscReady_NoFail, Action2 as cdatLoad and Action3 as
// cdatCheckDiscReady_Fail, a ready disc ends the action at Action1. Otherwise the tray is loaded
// and the second check decides the result.
bool TKWCDCheckReadyAction::DoAction() {
  for (const TCheckDiscActionType step : steps_) {
    switch (DoAnAction(step)) {
      case wtStopWithError: return false;
      case wtSkipRestWithSuccess: return true;
      case wtDoNextSubAct: break;
    }
  }
  return true;
}

TWotToDoNext TKWCDCheckReadyAction::DoAnAction(TCheckDiscActionType step) {
  switch (step) {
    case cdatNothing: return wtDoNextSubAct;
    case cdatEject: return EjectDisc() ? wtDoNextSubAct : wtStopWithError;
    case cdatLoad: return LoadDisc() ? wtDoNextSubAct : wtStopWithError;
    case cdatWait5sec: Wait(5); return wtDoNextSubAct;
    case cdatWait10sec: Wait(10); return wtDoNextSubAct;
    case cdatWait30sec: Wait(30); return wtDoNextSubAct;
    case cdatWait60sec: Wait(60); return wtDoNextSubAct;
    // The two checks differ only when the disc is not ready: this one fails the action, the next
    // one lets the following step run. When the disc is ready both skip the remaining steps, so an
    // eject placed after a check runs only if that check did not succeed.
    case cdatCheckDiscReady_Fail: return CheckIfReady(kReadyTimeoutMs) ? wtSkipRestWithSuccess : wtStopWithError;
    case cdatCheckDiscReady_NoFail: return CheckIfReady(kReadyTimeoutMs) ? wtSkipRestWithSuccess : wtDoNextSubAct;
  }
  // Reached only by a value outside the enumeration, which is treated like cdatNothing.
  return wtDoNextSubAct;
}

bool TKWCDCheckReadyAction::EjectDisc() {
  try {
    Recorder()->EjectMedia();
  } catch (const std::exception& e) {
    SendMessage(std::string("Disc eject failed : ") + e.what(), TStatusTag::Error);
    return false;
  }
  SendMessage("Disc ejected", TStatusTag::Success);
  return true;
}

// Success means that CloseTray did not throw. It says nothing about whether a usable medium is
// present; that takes a check step.
bool TKWCDCheckReadyAction::LoadDisc() {
  try {
    Recorder()->CloseTray();
  } catch (const std::exception& e) {
    SendMessage(std::string("Disc load failed : ") + e.what(), TStatusTag::Error);
    return false;
  }
  SendMessage("Disc loaded", TStatusTag::Success);
  return true;
}

void TKWCDCheckReadyAction::Wait(int32_t seconds) {
  SendMessage("Waiting " + std::to_string(seconds) + " seconds...", TStatusTag::Information);
  // Pause takes milliseconds, so the longest step, 60 seconds, passes 60000.
  Pause(seconds * 1000);
}

// Asks the writer repeatedly whether it supports the medium, until it says yes or the time is used
// up. A timeout of zero or less asks nothing and reports the disc as not ready.
bool TKWCDCheckReadyAction::CheckIfReady(int32_t timeoutMs) {
  bool supported = false;
  std::string media;
  try {
    // The writer belongs to the try block, so it is gone before a later step ejects or loads
    // through the same recorder.
    const std::unique_ptr<IDiscDataWriter> writer = Recorder()->CreateDataWriter();
    SendMessage("Waiting for media..", TStatusTag::Information);
    // Each question is followed by a pause, also the one that finds the medium ready.
    for (int32_t remaining = timeoutMs; !supported && remaining > 0; remaining -= kReadyPollMs) {
      // With 10000 ms, remaining runs 10000, 9000 and so on down to 1000. A medium accepted at the
      // third question ends the loop after three pauses.
      supported = writer->IsCurrentMediaSupported();
      Pause(kReadyPollMs);
    }
    // The medium type is asked for only once the medium is known to be supported.
    if (supported) media = imapi2::GetMediaTypeString(writer->CurrentPhysicalMediaType());
  } catch (const EDiscError& e) {
    // Only EDiscError is caught, because its code is needed to look up the explanatory text; other
    // exceptions leave the action. Under the NoFail step the false returned here still lets the
    // next step run.
    SendMessage(std::string("Error checking disc status : ") + e.what() + "\r\n" + imapi2::GetIMAPIErrorString(e.Code()),
                TStatusTag::Error);
    return false;
  }
  if (!supported) {
    // Logged also when the step goes on: the error still counts for the action.
    SendMessage("Disc not ready", TStatusTag::Error);
    return false;
  }
  SendMessage("Media in drive is : [" + media + "]", TStatusTag::Success);
  return true;
}

}  // namespace quillon

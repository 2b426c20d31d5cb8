#include "plugins/cdburner/erase_action.h"

#include <cmath>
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

constexpr const char* kEraseClientName = "Tessera";

}  // namespace

QUILLON_IMPLEMENT_CLASS(TKWCDEraseCDRWAction) {
  ActionSummary(c, "Erases a rewritable CD or DVD in a recorder.");
  using A = TKWCDEraseCDRWAction;
  // Stored and shown, though an erase never ejects.
  c.Property("EjectAfter", &A::GetEjectAfter, &A::SetEjectAfter).Default(false);
  c.Property("CDBurner", &A::GetCDBurner, &A::SetCDBurner);
  // The declared default is the value a new action has, so a quick erase is always stored.
  c.Property("QuickErase", &A::GetQuickErase, &A::SetQuickErase).Default(false);
}

TKWCDEraseCDRWAction::TKWCDEraseCDRWAction() { SetCanTerminate(false); }

std::string TKWCDEraseCDRWAction::GetFormattedDescription() { return GetActionName() + " [ " + GetCDBurner() + " ]"; }

bool TKWCDEraseCDRWAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (!GetCDBurner().empty()) return true;
  error->AddError("CD/DVD Burner", "A CD/DVD Burner has not been selected", nullptr);
  return false;
}

void TKWCDEraseCDRWAction::GetReadOnlyProperties(TStringList& list) {
  TKWCDBurnerBaseAction::GetReadOnlyProperties(list);
  list.Add("CDBurner");
}

void TKWCDEraseCDRWAction::GetPropertyAlias(TStringList& list) {
  TKWCDBurnerBaseAction::GetPropertyAlias(list);
  for (const char* line : {"[Erase CDRW]", "CDBurner=CD/DVD Burner Alias", "QuickErase=Quick Erase"}) list.Add(line);
}

void TKWCDEraseCDRWAction::GetPropertyHelp(TStringList& list) {
  TKWCDBurnerBaseAction::GetPropertyHelp(list);
  list.Add("CDBurner=The alias of the CD/DVD Burner, see the CD/DVD Burner options");
  list.Add(
      "QuickErase=Quick erase will erase the media quickly i.e., data is still on the media, just the File and "
      "Directory descriptor information is deleted.");
}

void TKWCDEraseCDRWAction::TerminateAction() {
  TKWCDBurnerBaseAction::TerminateAction();
  SendMessage("Waiting to abort...", TStatusTag::Information);
}

bool TKWCDEraseCDRWAction::DoAction() {
  IDiscRecorder& recorder = *Recorder();
  // Failures before the erase itself reach the run engine, which fails the action with them.
  const std::unique_ptr<IDiscEraser> eraser = recorder.CreateEraser();
  eraser->SetClientName(kEraseClientName);
  eraser->SetUpdate([this](int64_t elapsed, int64_t total) {
    const int32_t percent =
        elapsed > 0 && total > 0 ? int32_t(std::lround(double(elapsed) / double(total) * 100.0)) : 0;
    SendProgress("Erasing..", percent);
  });
  eraser->SetFullErase(!quickErase_);
  if (!eraser->IsRecorderSupported()) {
    SendMessage("Selected recorder is not supported by IMAPI2!", TStatusTag::Error);
    return false;
  }
  if (!eraser->IsCurrentMediaSupported()) {
    SendMessage("No supported media loaded in drive!", TStatusTag::Error);
    return false;
  }
  SendMessage("Media in drive is : [" + imapi2::GetMediaTypeString(eraser->CurrentPhysicalMediaType()) + "]",
              TStatusTag::Information);
  try {
    recorder.AcquireExclusiveAccess(true, kEraseClientName);
    struct TRelease {
      IDiscRecorder& recorder;
      ~TRelease() {
        try {
          recorder.ReleaseExclusiveAccess();
        } catch (...) {
          // The recorder is given back when the run releases it in any case.
        }
      }
    } release{recorder};
    SendMessage("Erasing...", TStatusTag::Information);
    eraser->EraseMedia();
    SendMessage("Erasing done.", TStatusTag::Success);
  } catch (const EDiscError& e) {
    SendMessage("Error erasing : " + DiscErrorText(e), TStatusTag::Error);
    return false;
  } catch (const std::exception& e) {
    SendMessage(std::string("Error erasing : ") + e.what(), TStatusTag::Error);
    return false;
  }
  return true;
}

}  // namespace quillon

// The "COM Class" page of If COM Class Registered: the class by class ID or by ProgID, the
// inversion and the failure choice whose caption follows it. A class ID that is no GUID earns a
// warning half a second after the typing stops; the host's timer resolves the pending warning.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TKWIfCOMClassRegFrame : public TPageModel {
 public:
  static constexpr int kWarningDelayMilliseconds = 500;
  static constexpr const char* kNotAGUID = "Warning : This does not appear to be a valid GUID";

  TKWIfCOMClassRegFrame();
  void ReadActionData(IKWAction& action) override;

  // The user typed into an edit: its radio button is chosen; a class ID is checked later.
  void ClassIDEdited();
  void ProgIDEdited();
  void InvertClicked();
  // Whether a warning waits for the delay to pass.
  bool WarningPending() const { return warningPending_; }
  // The host's timer fired: the pending check is made and shown or hidden.
  void WarningDelayPassed();

 private:
  void UpdateFailCaption();
  bool warningPending_ = false;
};

}  // namespace quillon

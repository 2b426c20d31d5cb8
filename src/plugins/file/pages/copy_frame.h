// The "Details" page of Copy File(s) and Move File(s): source and destination, the folder and
// recursion boxes, the policy for existing destination files and the logging. The move hides
// "Recurse", which it does not publish.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TCopyFrame : public TPageModel {
 public:
  TCopyFrame();

  void ReadActionData(IKWAction& action) override;
  // Writes in an order that lets the action's own rules (a recursive copy goes into a folder)
  // act after the check boxes' values.
  void WriteActionData(IKWAction& action) override;
  // A source with wildcards ticks "Destination is a directory"; "Recurse" ticks and locks it
  // and "Force directories".
  void UpdateActions() override;

  void BrowseSource();
  void BrowseDestination();
};

}  // namespace quillon

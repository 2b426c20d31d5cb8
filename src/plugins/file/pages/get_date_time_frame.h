// The "GetDateTime" page: where the moment comes from, the date and time pickers, the input
// and output variables, the format with a live example, and the manipulation. It refuses to
// close without the variables its choices need.
#pragma once

#include <string>

#include "core/actions/property_pages.h"
#include "core/base/datetime.h"
#include "forms/pages/page_model.h"

namespace quillon {

class TGetDateTimeFrame : public TPageModel, public IPropertyPageValidation {
 public:
  TGetDateTimeFrame();

  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  void UpdateActions() override;
  // False with MessageText holding the lines the host shows in a message box.
  bool Validate() override;

  // The pickers' values: the date part of the first and the time part of the second count.
  TDateTime PickedDate = 0;
  TDateTime PickedTime = 0;
  std::string MessageText;

 private:
  bool OutputIsDateTime() const;
  IKWAction* action_ = nullptr;
};

}  // namespace quillon

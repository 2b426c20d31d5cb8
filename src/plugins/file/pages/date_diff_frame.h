// The "Date Diff" page of Get DateTime Difference: the start and end variables, the output
// form, and an output list refilled with the variable types that form can take.
#pragma once

#include <string>

#include "core/actions/property_pages.h"
#include "forms/pages/page_model.h"

namespace quillon {

class TDateDiffActionFrame : public TPageModel, public IPropertyPageVariableChange {
 public:
  // The example beside each text form, in the order of the format list.
  static const char* const kExamples[6];

  TDateDiffActionFrame();

  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  void UpdateActions() override;
  void VariableChanged() override {}

  // After the user picks another output form: the output list is refilled, keeping the name
  // while it is still listed.
  void OutputFormatChanged();
  std::string Example() const;

 private:
  void FillOutputVariables();
};

}  // namespace quillon

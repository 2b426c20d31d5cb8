// "Generate Random Number": a uniform integer from a half-open range, or a real in [0, 1),
// into a variable.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/base_action.h"

namespace quillon {

// Draws from this thread's own engine, seeded once from the system's entropy: parallel branches
// never share state, and runs within one clock tick still differ. lower <= value < upper, or
// lower when the two are equal.
int32_t RandomInRange(int32_t lower, int32_t upper);
double RandomReal();

class TKWRandomNumberAction : public TKWAction {
  QUILLON_ACTION(TKWRandomNumberAction, TKWAction)

 public:
  static std::string GetActionName() { return "Generate Random Number"; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\GenerateRandomNumber.html"; }
  int32_t GetHelpTopicID() override { return 9000; }

 protected:
  bool Execute() override;

 private:
  std::string variable_;
  bool randInt_ = true;
  int32_t lowerRange_ = 0;
  int32_t range_ = 100;
};

}  // namespace quillon

// Sort Text List: the lines of a text, given in the action or read from a file, in natural,
// case-insensitive, case-sensitive or random order, stored in a variable.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/actions/base_action.h"
#include "core/base/reflection/enum_info.h"

namespace quillon {

QUILLON_ENUM(TKWSortType, stNatural, stASCII, stASCIICaseSensitive, stRandom)

// Orders lines in place; ascending is ignored for stRandom.
void SortTextLines(std::vector<std::string_view>& lines, TKWSortType sortType, bool ascending);

class TKWSortAction : public TKWAction {
  QUILLON_ACTION(TKWSortAction, TKWAction)

 public:
  TKWSortAction();

  static std::string GetActionName() { return "Sort Text List"; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyHelp(TStringList& list) override;
  void GetPropertyAlias(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\SortText.html"; }
  int32_t GetHelpTopicID() override { return 33000; }

 protected:
  bool Execute() override;

 private:
  // The text whose lines are sorted and, for a file, " from <file>"; false when it could not be
  // had (the reason is logged).
  bool SourceText(std::string& text, std::string& from);
  std::string OrderText() const;

  std::string fileName_;
  bool useFile_ = false;
  std::string sourceText_;
  bool expandVars_ = true;
  TKWSortType sortType_ = stNatural;
  bool ascending_ = true;
  std::string outVariable_;
};

}  // namespace quillon

// Get Text At Index: splits a text, given in the action or read from a file, at a separator
// and stores its first, last or n-th item in a variable.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/actions/base_action.h"
#include "core/base/reflection/enum_info.h"

namespace quillon {

QUILLON_ENUM(TKWLine, tlFirst, tlIndex, tlLast)
QUILLON_ENUM(TKWLineSep, tlsCRLF, tlsCR, tlsLF, tlsTab, tlsCustom)

// The items of text between separators; a separator at the very end ends the last item and
// starts none. tlsCRLF separates at CR LF and at a lone LF; the others at their character.
std::vector<std::string_view> SplitTextItems(std::string_view text, TKWLineSep separator, std::string_view custom);

class TKWTextGetLineAction : public TKWAction {
  QUILLON_ACTION(TKWTextGetLineAction, TKWAction)

 public:
  TKWTextGetLineAction();

  static std::string GetActionName() { return "Get Text At Index"; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyHelp(TStringList& list) override;
  void GetPropertyAlias(TStringList& list) override;

 protected:
  bool Execute() override;

 private:
  // The text to split; false when it could not be had (the reason is logged).
  bool SourceText(std::string& text);
  std::string PositionName() const;
  std::string CustomSeparator() const;

  std::string fileName_;
  bool useFile_ = false;
  std::string sourceText_;
  TKWLine lineToGet_ = tlFirst;
  int32_t lineIndex_ = 0;
  bool expandVars_ = true;
  std::string outVariable_;
  TKWLineSep lineSepType_ = tlsCRLF;
  char16_t customLineSepChar_ = u',';
};

}  // namespace quillon

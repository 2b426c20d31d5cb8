// "List Iterator": one pass per item of a list typed into the action, split at line breaks, at
// tabs or at a chosen separator text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/actions/base_iterator.h"
#include "core/base/reflection/enum_info.h"
#include "core/base/string_list.h"

namespace quillon {

QUILLON_ENUM(TKWListSeparator, lsCRLF, lsTab, lsCharacter)

class TKWListIterator : public TKWBaseIterator {
  QUILLON_ACTION(TKWListIterator, TKWBaseIterator)

 public:
  static std::string GetActionName() { return "List Iterator"; }

  // The list itself, changed in place (a stored list property is read into it).
  const TStringList& GetListOfItems() const { return listOfItems_; }
  TStringList& ListOfItems() { return listOfItems_; }
  int32_t GetItemCount() const { return int32_t(items_.size()); }
  int32_t GetItemIndex() const { return GetCurrentIteration(); }
  bool GetSkipBlankLines() const { return skipBlankLines_; }
  void SetSkipBlankLines(bool value) { skipBlankLines_ = value; }
  TKWListSeparator GetListSeparator() const { return listSeparator_; }
  void SetListSeparator(TKWListSeparator value) { listSeparator_ = value; }
  std::string GetSeparatorChar() const { return separatorChar_; }
  void SetSeparatorChar(const std::string& value) { separatorChar_ = value; }

  std::string GetFormattedDescription() override;
  void GetHiddenProperties(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  void GetPropertyAlias(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\ListIterator.html"; }
  int32_t GetHelpTopicID() override { return 3140; }

  TVariant GetCurrentValue() override;
  bool BeforeFirstIteration() override;

 private:
  // The items of the current loop; false when an expansion failed.
  bool BuildItems();

  TStringList listOfItems_;
  std::vector<std::string> items_;
  bool skipBlankLines_ = true;
  TKWListSeparator listSeparator_ = lsCRLF;
  std::string separatorChar_ = ",";
};

}  // namespace quillon

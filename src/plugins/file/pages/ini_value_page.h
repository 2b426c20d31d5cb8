// What the two ini pages share: the file with its browse button, the section, and a typed value
// shown in one control per type ('String', 'Boolean', 'Integer') that carries the value over
// when the user switches the type.
#pragma once

#include <string>

#include "forms/pages/page_model.h"
#include "plugins/file/ini/ini_file_action.h"

namespace quillon {

class TIniValuePage : public TPageModel {
 public:
  // The type radio the user checked: the value moves into that type's control.
  void SelectValueType(TIniValueType type);
  TIniValueType CheckedValueType() const;
  void BrowseIniFile();

 protected:
  TIniValuePage();

  // Shows a stored value in the control of its type.
  void ShowValue(TIniValueType type, const std::string& text);
  // The value as the checked type stores it.
  std::string ValueText() const;
  // Only the checked type's control is shown.
  void ShowTypeControl();
};

}  // namespace quillon

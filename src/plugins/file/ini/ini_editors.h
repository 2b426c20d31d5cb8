// The inspector's editors of the ini actions: the ini file in an open dialog for ini files,
// and Read Ini File's variable as a list of the action's variables.
#pragma once

#include <string>

#include "core/design/property_editors.h"

namespace quillon {

class TIniFileNameEdit : public TFileNameEdit {
 public:
  using TFileNameEdit::TFileNameEdit;
  std::string GetDefaultExtension() const override { return "*.ini"; }
  std::string GetFilter() const override { return "Configuration files(*.ini)|*.ini"; }
  std::string GetTitle() const override { return "Select Ini File"; }
};

class TIniVariableEditor : public TVariablesListPropertyEditor {
 public:
  using TVariablesListPropertyEditor::TVariablesListPropertyEditor;
};

}  // namespace quillon

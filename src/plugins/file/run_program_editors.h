// The inspector editors of Execute Program: the program file in an open dialog for programs,
// the start directory in a folder dialog.
#pragma once

#include <string>

#include "core/design/property_editors.h"

namespace quillon {

class TRunProgEditor : public TFileNameEdit {
 public:
  using TFileNameEdit::TFileNameEdit;
  std::string GetDefaultExtension() const override { return ".exe"; }
  std::string GetFilter() const override { return "Program Files (*.exe)|*.exe|All Files (*.*)|*.*"; }
  std::string GetTitle() const override { return "Select Program File"; }
};

class TStartDirectoryEditor : public TSelectDirectoryEditor {
 public:
  using TSelectDirectoryEditor::TSelectDirectoryEditor;
  std::string GetTitle() const override { return "Select Start Directory"; }
};

}  // namespace quillon

// The inspector's file-name editor of the copy, move and delete actions' patterns and
// targets: any file, in an open dialog.
#pragma once

#include <string>

#include "core/design/property_editors.h"

namespace quillon {

class TFileNameEditEx : public TFileNameEdit {
 public:
  using TFileNameEdit::TFileNameEdit;
  std::string GetDefaultExtension() const override { return "*.*"; }
  std::string GetFilter() const override { return "All Files(*.*)|*.*"; }
  std::string GetTitle() const override { return "Select File"; }
};

}  // namespace quillon

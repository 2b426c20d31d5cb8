// The project-file editor of Include Project: an open dialog that offers the project formats
// and proposes ".tqp5".
#pragma once

#include <string>

#include "core/design/property_editors.h"

namespace quillon {

class TKWFileNameEdit : public TFileNameEdit {
 public:
  using TFileNameEdit::TFileNameEdit;

  std::string GetDefaultExtension() const override;
  std::string GetFilter() const override;
  std::string GetTitle() const override;
};

}  // namespace quillon

// The output-file editor of Export Log to File: a save dialog that offers the formats a log
// exports to and proposes ".html".
#pragma once

#include <string>

#include "core/design/property_editors.h"

namespace quillon {

class TKWLogFileEdit : public TSaveAsEdit {
 public:
  using TSaveAsEdit::TSaveAsEdit;

  std::string GetDefaultExtension() const override;
  std::string GetFilter() const override;
  std::string GetTitle() const override;
};

}  // namespace quillon

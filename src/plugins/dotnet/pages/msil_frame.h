// The IL assembler's page: the source files, one a line, and the assembler's switches; a plain
// frame, as the tool always follows the chosen framework.
#pragma once

#include <string>

#include "forms/pages/page_model.h"
#include "plugins/dotnet/pages/browse_buttons.h"

namespace quillon {

class TMSILAssemblerFrame : public TBrowsingPage<TPageModel> {
 public:
  TMSILAssemblerFrame();
  // The sources are stored trimmed.
  void WriteActionData(IKWAction& action) override;
  // Asks for a source file and appends it on a line of its own; the next dialog starts there.
  bool AddFileClicked();

 private:
  std::string lastAdded_;
};

}  // namespace quillon

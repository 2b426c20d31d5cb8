// The main page of the Serviced Components Installation Tool: the assembly, the mode, the COM+
// application's options and the type library, which is kept relative to the assembly's folder
// when it lies inside it. The version choice is the generic version page beside it.
#pragma once

#include <string>

#include "forms/pages/page_model.h"

namespace quillon {

class TRegSvcsFrame : public TPageModel {
 public:
  TRegSvcsFrame();

  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;

  // One of the four mode radios was chosen.
  void ChooseMode(const std::string& radio);
  void BrowseAssembly();
  void BrowseTlbFile();
};

// The type library as the page stores it: relative when it lies inside the assembly's folder
// (the folder with a trailing delimiter, compared with case, begins the chosen path).
std::string TlbPathForAssembly(const std::string& assemblyPath, const std::string& chosen);

}  // namespace quillon

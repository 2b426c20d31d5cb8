// The pages of the type-library actions: export on one page; import on four (files and
// options, strong name, references, logging), the last three plain frames.
#pragma once

#include "forms/pages/page_model.h"
#include "plugins/dotnet/pages/browse_buttons.h"
#include "plugins/dotnet/pages/sn_frames.h"

namespace quillon {

class TTLBExportFrame : public TSdkToolFrame {
 public:
  TTLBExportFrame();
};

class TTLBImportFrame : public TSdkToolFrame {
 public:
  TTLBImportFrame();
};

class TTLBImportSNFrame : public TBrowsingPage<TPageModel> {
 public:
  TTLBImportSNFrame();
};

class TTLBImportReferencesFrame : public TBrowsingPage<TPageModel> {
 public:
  TTLBImportReferencesFrame();
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  // Appends the edit's text to the list and empties the edit.
  void AddReference();
};

class TTLBImpLoggingFrame : public TPageModel {
 public:
  TTLBImpLoggingFrame();
};

}  // namespace quillon

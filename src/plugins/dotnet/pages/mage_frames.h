// The manifest tool's pages: the project, processor, trust level and signing certificate on
// "Mage Options", and on "Manifest Options" the mode radios, each enabling only its own fields.
#pragma once

#include "forms/pages/page_model.h"
#include "plugins/dotnet/pages/browse_buttons.h"
#include "plugins/dotnet/pages/sn_frames.h"

namespace quillon {

class TKWMageActionFrame : public TSdkToolFrame {
 public:
  TKWMageActionFrame();
  // The lists select the stored text's item (none when it is not listed) and store the text shown.
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
};

class TKWMageModeFrame : public TBrowsingPage<TPageModel> {
 public:
  TKWMageModeFrame();
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  // A mode radio was chosen: the others clear and the fields follow.
  void ChooseMode(const std::string& radio);
};

}  // namespace quillon

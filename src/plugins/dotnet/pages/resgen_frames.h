// The resource compiler's pages: the output, type assembly and strongly-typed class on
// "Resources", and the list of input files on a plain frame of its own.
#pragma once

#include "forms/pages/page_model.h"
#include "plugins/dotnet/pages/browse_buttons.h"
#include "plugins/dotnet/pages/sn_frames.h"

namespace quillon {

class TResGenFrame : public TSdkToolFrame {
 public:
  TResGenFrame();
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
};

class TResGenInputFrame : public TBrowsingPage<TPageModel> {
 public:
  TResGenInputFrame();
  void ReadActionData(IKWAction& action) override;
  // A text still standing in the edit joins the list before it is stored.
  void WriteActionData(IKWAction& action) override;

  // The edit's text joins the list and the edit empties; an empty edit asks for a file instead.
  void AddClicked();
  void RemoveClicked();
  void ClearClicked();
};

}  // namespace quillon

/*
 * Builds a page that needs no code beyond its constructor: five bindings carry the values, two of
 * them sharing the one flag SendWMClose between a pair of radio buttons.
 */
#include "plugins/file/pages/close_process_frame.h"

#include "forms/pages/control_state.h"
#include "plugins/file/pages/page_choices.h"
#include "plugins/file/pages/page_converters.h"

namespace quillon {
namespace {

bool TerminateTicked(const TPageModel& page) { return page.Control("chkTimeout").Checked; }

}  // namespace

TCloseProcessFrame::TCloseProcessFrame() : TPageModel("Close Process") {
  AddControl("edtProcessID");
  AddControl("chkTimeout", CaptionState("Terminate process if it has not ended after"));
  AddControl("spnTimeoutLimit");
  AddControl("lblSeconds", CaptionState("seconds."));
  AddControl("rbSendWMQuit", CaptionState("Send WM_QUIT message"));
  AddControl("rbSendWMClose", CaptionState("Send WM_CLOSE message (will confirm closing unsaved documents)"));
  Bind({"edtProcessID", "ProcessID", TextConverter(), {}});
  Bind({"chkTimeout", "Timeout", CheckedConverter(), {}});
  // The condition looks at the check box on the page rather than at the action's Timeout property,
  // so it follows a click before anything is written.
  Bind({"spnTimeoutLimit", "TimeoutLimit", NumberTextConverter(1, 1000), TerminateTicked});
  Bind({"rbSendWMClose", "SendWMClose", CheckedConverter(), {}});
  Bind({"rbSendWMQuit", "SendWMClose", OppositeRadioConverter(), {}});
}

}  // namespace quillon

/*
 * Builds a page that names two files, the tests to compare them by, and one of four outcomes. The
 * outcomes are radios, but the action stores them as two booleans, so a table links each radio to
 * its pair of values. Two bindings carry that pair: both write, while one alone does the reading.
 */
#include "plugins/file/pages/file_compare_frame.h"

#include <string>

#include "core/base/reflection/class_info.h"
#include "core/base/reflection/property_info.h"
#include "core/design/ui_functions.h"

namespace quillon {

namespace {

// The radios in order, with the Fail and Inverted values each stands for.
struct TBehaviour {
  const char* control;
  const char* caption;
  bool fail;
  bool inverted;
};
// The rows cover the four combinations of two booleans once each, so a stored pair matches exactly
// one radio. The first row is also the fallback when writing.
constexpr TBehaviour kBehaviours[] = {
    {"rbFailIfSame", "Fail if files are the same", true, false},
    {"rbFailIfDifferent", "Fail if files are different", true, true},
    {"rbChildrenIfDifferent", "Execute child actions only if files are different", false, false},
    {"rbChildrenIfSame", "Execute child actions only if files are the same", false, true},
};

// Reading checks the radio of the stored pair; writing stores the pair of the checked radio (the
// first when none is).
TPageConverter BehaviourConverter(TPageModel& page, bool forFail) {
  // The page is captured by reference, so the converter must not outlive it or be used with a copy
  // of it.
  return {[&page, forFail](const TObject& action, const TPropertyInfo& property, TControlState&) {
            if (!forFail) return;  // the Fail row reads both properties
            const bool fail = property.GetOrd(action) != 0;
            // The result of FindProperty is used at once, so the action's class must publish a
            // property named "Inverted".
            const bool inverted = action.ClassType().FindProperty("Inverted")->GetOrd(action) != 0;
            for (const TBehaviour& behaviour : kBehaviours) {
              // Every radio is assigned, not just the match, which clears the one checked before.
              page.Control(behaviour.control).Checked = behaviour.fail == fail && behaviour.inverted == inverted;
            }
          },
          [&page, forFail](TObject& action, const TPropertyInfo& property, const TControlState&) {
            const TBehaviour* chosen = &kBehaviours[0];
            for (const TBehaviour& behaviour : kBehaviours) {
              if (page.Control(behaviour.control).Checked) chosen = &behaviour;
            }
            // With rbFailIfDifferent checked, the Fail binding stores 1 and the Inverted binding
            // stores 1; with rbChildrenIfDifferent both store 0.
            property.SetOrd(action, (forFail ? chosen->fail : chosen->inverted) ? 1 : 0);
          }};
}

}  // namespace

TFileCompareFrame::TFileCompareFrame() : TPageModel("File Compare") {
  AddControl("lblFileA", CaptionState("File A:"));
  AddControl("edtFileA");
  AddControl("lblFileB", CaptionState("File B:"));
  AddControl("edtFileB");
  AddControl("chkCompareDate", CaptionState("Compare file dates"));
  AddControl("chkCompareSize", CaptionState("Compare file sizes"));
  AddControl("chkCompareMD5", CaptionState("Compare file checksums (MD5)"));
  for (const TBehaviour& behaviour : kBehaviours) AddControl(behaviour.control, CaptionState(behaviour.caption));

  Bind({"edtFileA", "FileA", TextConverter(), {}});
  Bind({"edtFileB", "FileB", TextConverter(), {}});
  Bind({"chkCompareDate", "CompareDate", CheckedConverter(), {}});
  Bind({"chkCompareSize", "CompareSize", CheckedConverter(), {}});
  Bind({"chkCompareMD5", "CompareMD5", CheckedConverter(), {}});
  // Both bindings are needed, since each writes one half of the pair. The control names here do
  // not select a radio: the converter ignores its control argument and looks at all four.
  Bind({"rbFailIfSame", "Fail", BehaviourConverter(*this, true), {}});
  Bind({"rbFailIfDifferent", "Inverted", BehaviourConverter(*this, false), {}});
}

// The name must be that of an edit added in the constructor; the dialog's answer goes back into
// the same edit.
void TFileCompareFrame::Browse(const char* control) {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control(control).Text, 0, 0, 0, "", "Select File",
                                        "All Files (*.*)|*.*", chosen)) {
    Control(control).Text = chosen;
  }
}

}  // namespace quillon

/*
 * Ties the search source, the search text and the match options to the action's properties, and
 * lets sibling pages find this page through its interface. Three radios stand for two Boolean
 * properties, so the file radio is worked out from the other two. The match boxes restrict one
 * another through conditions on the controls, and a click that changes two boxes has to settle
 * both before the conditions are applied again. Sibling pages see the current controls, not what
 * the action has stored.
 */
#include "plugins/file/pages/text_find_frame.h"

#include "core/actions/base_action.h"
#include "core/actions/property_pages.h"
#include "core/base/reflection/class_info.h"
#include "core/base/reflection/property_info.h"
#include "core/serialization/project_object.h"
#include "core/variables/filesets/fileset_interfaces.h"
#include "plugins/file/pages/text_page_parts.h"

namespace quillon {

namespace {

// A regular expression takes over from the case, word, wildcard and line boxes, so they share this
// test.
bool CaseEnabled(const TPageModel& page) { return !page.Control("chkRegExpr").Checked; }

// The source radios: file unless the variable or the file set is chosen.
TPageConverter SourceRadioConverter(TPageModel& page) {
  return {[&page](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            control.Checked = property.GetOrd(action) != 0;
            // Both radios use this converter and look up each other's property, so rbFile comes
            // out the same whichever is read last. With UseVariable 0 and UseFileSet 1, the first
            // read finds the other one set and the second finds itself set; rbFile ends unchecked
            // both times. A property that is not found counts as not chosen.
            const TPropertyInfo* other = action.ClassType().FindProperty(
                property.Name() == "UseVariable" ? "UseFileSet" : "UseVariable");
            page.Control("rbFile").Checked = !control.Checked && !(other && other->GetOrd(action) != 0);
          },
          [](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            // rbFile has no property of its own: when it is the one checked, both bindings store
            // 0.
            property.SetOrd(action, control.Checked ? 1 : 0);
          }};
}

// The names of the project's file sets, for the list.
TPageConverter FileSetListConverter() {
  return {[](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            control.Items.clear();
            // The stored name stays in the text even when no service or list can be had, so
            // writing back does not lose it.
            control.Text = property.GetStr(action);
            auto* owner = dynamic_cast<TKWAction*>(const_cast<TObject*>(&action));
            auto service = owner ? owner->GetFileSetService() : nullptr;
            auto list = service ? service->GetFileSetList() : nullptr;
            for (int i = 0; list && i < list->GetCount(); ++i) control.Items.push_back(list->GetFileSet(i)->Get_Name());
          },
          [](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            property.SetStr(action, control.Text);
          }};
}

}  // namespace

TTextFindFrame::TTextFindFrame() : TPageModel("Find String") {
  AddControl("rbFile", CaptionState("Search in file:"));
  AddControl("rbVariable", CaptionState("Search in variable contents:"));
  AddControl("rbFileSet", CaptionState("Search in files from FileSet:"));
  AddControl("edtSourcePath");
  AddControl("btnBrowse", CaptionState("..."));
  AddControl("cmbVariable");
  AddControl("cmbFileSet");
  AddControl("memSearchString");
  AddControl("chkCaseSensitive", CaptionState("Case sensitive"));
  AddControl("chkWholeWords", CaptionState("Whole words only"));
  AddControl("chkRegExpr", CaptionState("Match as regular expression"));
  AddControl("chkWildcards", CaptionState("Use wildcards * and ?"));
  AddControl("chkWholeLines", CaptionState("Whole lines only"));
  AddControl("lblMatchType", CaptionState("Match instances:"));
  AddControl("cmbMatchType", ItemsState({"All", "First Only", "Last Only"}));

  Bind({"rbVariable", "UseVariable", SourceRadioConverter(*this), {}});
  Bind({"rbFileSet", "UseFileSet", SourceRadioConverter(*this), {}});
  Bind({"edtSourcePath", "SourcePath", TextConverter(), [](const TPageModel& p) { return p.Control("rbFile").Checked; }});
  Bind({"btnBrowse", "", {}, [](const TPageModel& p) { return p.Control("rbFile").Checked; }});
  Bind({"cmbVariable", "KWVariable", VariableListConverter(true, false),
        [](const TPageModel& p) { return p.Control("rbVariable").Checked; }});
  Bind({"cmbFileSet", "FileSetName", FileSetListConverter(),
        [](const TPageModel& p) { return p.Control("rbFileSet").Checked; }});
  Bind({"memSearchString", "SearchString", TextConverter(), {}});
  Bind({"chkCaseSensitive", "CaseSensitive", CheckedConverter(), CaseEnabled});
  Bind({"chkRegExpr", "MatchRegExpr", CheckedConverter(), {}});
  // Whole words and whole lines lock each other out: while one is ticked, the condition of the
  // other is false.
  Bind({"chkWholeWords", "WholeWords", CheckedConverter(),
        [](const TPageModel& p) { return CaseEnabled(p) && !p.Control("chkWholeLines").Checked; }});
  Bind({"chkWildcards", "MatchWildcards", CheckedConverter(), CaseEnabled});
  Bind({"chkWholeLines", "WholeLinesOnly", CheckedConverter(),
        [](const TPageModel& p) { return CaseEnabled(p) && !p.Control("chkWholeWords").Checked; }});
  Bind({"cmbMatchType", "MatchType", OrdinalIndexConverter(), {}});
}

void TTextFindFrame::WholeLinesClicked() {
  // Cleared before the update, because the condition of chkWholeLines reads chkWholeWords; left
  // ticked, it would disable the very box just clicked.
  if (Control("chkWholeLines").Checked) Control("chkWholeWords").Checked = false;
  UpdateActions();
}

void TTextFindFrame::BrowseSourceFile() {
  BrowseIntoEdit(ActionInterface(), Control("edtSourcePath"), "Select File to Find In", "All Files|*.*");
}

// The owner is held weakly and may be gone, which gives null just as a missing page does. A page
// that lacks the interface fails the cast and is passed over, and the first match wins. The
// returned pointer keeps the find page alive for as long as the caller holds it.
std::shared_ptr<IKWTextFindFrame> FindTextFindFrame(const std::weak_ptr<IPropertyPageOwner>& owner) {
  const auto pages = owner.lock();
  if (!pages) return nullptr;
  for (int i = 0; i < pages->GetPageCount(); ++i) {
    if (auto frame = std::dynamic_pointer_cast<IKWTextFindFrame>(pages->GetPage(i))) return frame;
  }
  return nullptr;
}

}  // namespace quillon

/*
 * Binds the details of a text replacement and lets one check box, chkReplaceText, govern the
 * search controls. Conditions come in two levels: those that need text replacement at all, and
 * those that also need the search text to be literal. The file names and the variable replacement
 * stand outside both. The two browse handlers differ just in the edit they fill.
 */
#include "plugins/file/pages/text_replace_frame.h"

#include "plugins/file/pages/text_page_parts.h"

namespace quillon {

namespace {

constexpr const char* kTextReplaceFilter = "Text Files (*.txt)|*.txt|INI Files (*.ini)|*.ini|All Files (*.*)|*.*";

bool ReplacingText(const TPageModel& page) { return page.Control("chkReplaceText").Checked; }
// With both chkReplaceText and chkRegExpr ticked, the search text stays available while the case
// and whole-word boxes do not.
bool LiteralText(const TPageModel& page) { return ReplacingText(page) && !page.Control("chkRegExpr").Checked; }

}  // namespace

TfrmTextReplace::TfrmTextReplace() : TPageModel("Details") {
  AddControl("edtFilename");
  AddControl("btnBrowseFile", CaptionState("..."));
  AddControl("lblNewFileName", CaptionState("New filename (leave blank to overwrite original file):"));
  AddControl("edtNewFileName");
  AddControl("btnBrowseNewFile", CaptionState("..."));
  AddControl("chkReplaceVariables", CaptionState("Replace variables"));
  AddControl("chkReplaceText", CaptionState("Replace text"));
  AddControl("pnlReplaceText");
  AddControl("edtSearchText");
  AddControl("edtReplaceText");
  AddControl("lblMaxReplacements", CaptionState("Max replacements:"));
  AddControl("spnMaxReplacements");
  AddControl("lblUnlimited", CaptionState("(0 = Unlimited)"));
  AddControl("chkCaseSensitive", CaptionState("Case sensitive"));
  AddControl("chkWholeWords", CaptionState("Replace whole words only"));
  AddControl("chkRegExpr", CaptionState("Match search string as regular expression"));
  AddControl("chkFailOnFew", CaptionState("Fail if less than"));
  AddControl("spnFailMinimum");
  AddControl("lblReplacementsMade", CaptionState("replacements made"));

  Bind({"edtFilename", "Filename", TextConverter(), {}});
  Bind({"edtNewFileName", "NewFileName", TextConverter(), {}});
  Bind({"chkReplaceVariables", "DoReplaceVariables", CheckedConverter(), {}});
  Bind({"chkReplaceText", "DoReplaceText", CheckedConverter(), {}});
  // The panel has no property; it is listed so that it follows chkReplaceText together with the
  // controls for the search.
  Bind({"pnlReplaceText", "", {}, ReplacingText});
  Bind({"edtSearchText", "SearchText", TextConverter(), ReplacingText});
  Bind({"edtReplaceText", "ReplaceText", TextConverter(), ReplacingText});
  // The lower bound has to stay 0, because lblUnlimited gives that value a meaning of its own.
  Bind({"spnMaxReplacements", "DoRepeat", NumberTextConverter(0, 2147483647), ReplacingText});
  Bind({"chkCaseSensitive", "CaseSensitive", CheckedConverter(), LiteralText});
  Bind({"chkWholeWords", "WholeWordsOnly", CheckedConverter(), LiteralText});
  // Uses the wider condition on purpose: under LiteralText, ticking this box would disable it, and
  // it could not be unticked again.
  Bind({"chkRegExpr", "MatchRegularExpression", CheckedConverter(), ReplacingText});
  Bind({"chkFailOnFew", "FailOnFewReplacements", CheckedConverter(), ReplacingText});
  // Follows chkReplaceText, not chkFailOnFew, so the minimum can be set before the check is
  // switched on.
  Bind({"spnFailMinimum", "FailMinimumCount", NumberTextConverter(0, 2147483647), ReplacingText});
  Bind({"lblReplacementsMade", "", {}, ReplacingText});
}

void TfrmTextReplace::BrowseFile() {
  // The result can be ignored, since a cancelled dialog leaves the edit unchanged.
  BrowseIntoEdit(ActionInterface(), Control("edtFilename"), "Select File", kTextReplaceFilter, "*.*");
}

void TfrmTextReplace::BrowseNewFile() {
  BrowseIntoEdit(ActionInterface(), Control("edtNewFileName"), "Select File", kTextReplaceFilter, "*.*");
}

}  // namespace quillon

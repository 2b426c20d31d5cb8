/*
 * Builds two pages whose controls depend on a third, the find page. Loading and storing go through
 * bindings, while UpdateActions works out the captions and enabled states that follow from the
 * sibling. For that it asks the find page through the weakly held owner, so SetOwner has to come
 * before the answers mean anything. Nothing learned from the sibling is kept: a change over there
 * shows here at the next UpdateActions.
 */
#include "plugins/file/pages/text_find_replace_frame.h"

#include "core/actions/property_pages.h"
#include "plugins/file/pages/text_find_frame.h"
#include "plugins/file/pages/text_page_parts.h"

namespace quillon {

namespace {

// The test is on rbNone alone, so having no radio checked counts as replacing too.
bool Replacing(const TPageModel& page) { return !page.Control("rbNone").Checked; }
// A radio disabled by UpdateActions keeps its check mark, so the mark alone does not tell whether
// the choice applies.
bool Usable(const TControlState& control) { return control.Enabled && control.Checked; }

// A spin edit's choice reads in the singular for one match.
void CountCaptions(TPageModel& page, const char* choice, const char* spin, const char* label, const char* word) {
  // Compares the text, not a number: "1" gives "Fail if there is LESS than" and "match.", while
  // "5", "0" or an empty box gives "are" and "matches.".
  const bool one = page.Control(spin).Text == "1";
  page.Control(choice).Caption = std::string(one ? "Fail if there is " : "Fail if there are ") + word + " than";
  page.Control(label).Caption = one ? "match." : "matches.";
}

}  // namespace

// This and the three questions below look the find page up at each call and let go of it on
// return. With no owner or no find page the answer is false, which the pages treat like a plain
// search in a file.
bool TTextFindSiblingPage::FindUsesVariable() const {
  const auto find = FindTextFindFrame(owner_);
  return find && find->UsingVariable();
}
bool TTextFindSiblingPage::FindUsesFileSet() const {
  const auto find = FindTextFindFrame(owner_);
  return find && find->UsingFileSet();
}
bool TTextFindSiblingPage::FindUsesRegExp() const {
  const auto find = FindTextFindFrame(owner_);
  return find && find->RegExpEnabled();
}
bool TTextFindSiblingPage::FindUsesWildCards() const {
  const auto find = FindTextFindFrame(owner_);
  return find && find->WildCardsEnabled();
}

TTextFindReplaceFrame::TTextFindReplaceFrame() : TTextFindSiblingPage("Replace") {
  AddControl("rbNone", CaptionState("Do not replace text"));
  AddControl("rbOriginal", CaptionState("Replace text and write back to source file"));
  AddControl("rbDestFile", CaptionState("Replace text and write to other file:"));
  AddControl("rbDestVariable", CaptionState("Replace text and write to variable:"));
  AddControl("edtDestFile");
  AddControl("btnBrowseDest", CaptionState("..."));
  AddControl("cmbDestVariable");
  AddControl("memReplacement", CaptionState("Replacement string"));
  AddControl("chkExpandVars", CaptionState("Expand variable names in replacement string"));
  AddControl("chkSubstitute");
  AddControl("chkWriteBOM", CaptionState("Always write Byte Order Mark. (Turn off to keep input file setting)"));

  // One binding serves four radios. Their order here is the property's ordinal, so 2 checks
  // rbDestFile; reordering the names would give stored actions another meaning.
  Bind({"rbNone", "ReplacementMode",
        RadioGroupConverter(*this, {"rbNone", "rbOriginal", "rbDestFile", "rbDestVariable"}), {}});
  Bind({"edtDestFile", "DestinationFile", TextConverter(), {}});
  Bind({"cmbDestVariable", "DestinationVariable", VariableListConverter(true, true), {}});
  Bind({"memReplacement", "ReplacementText", TextConverter(), {}});
  Bind({"chkExpandVars", "ExpandVarsWhenReplacing", CheckedConverter(), {}});
  Bind({"chkSubstitute", "Substitute", CheckedConverter(), {}});
  Bind({"chkWriteBOM", "WriteBOM", CheckedConverter(), {}});
}

void TTextFindReplaceFrame::UpdateActions() {
  // The base goes first, so that the states set below have the last word.
  TTextFindSiblingPage::UpdateActions();
  const bool variable = FindUsesVariable();
  const bool fileSet = FindUsesFileSet();
  const bool regExp = FindUsesRegExp();
  Control("rbOriginal").Caption =
      variable ? "Replace text and write back to variable" : "Replace text and write back to source file";
  Control("rbDestFile").Caption = variable ? "Replace text and write to file:" : "Replace text and write to other file:";
  Control("rbDestVariable").Caption =
      variable ? "Replace text and write to other variable:" : "Replace text and write to variable:";
  // Both radios must be set before Usable reads them below. If rbDestFile is checked when a file
  // set is chosen, it is disabled but stays checked, and its edit and browse button are disabled
  // with it.
  Control("rbDestFile").Enabled = !fileSet;
  Control("rbDestVariable").Enabled = !fileSet;
  Control("edtDestFile").Enabled = Usable(Control("rbDestFile"));
  Control("btnBrowseDest").Enabled = Usable(Control("rbDestFile"));
  Control("cmbDestVariable").Enabled = Usable(Control("rbDestVariable"));
  const bool replacing = Replacing(*this);
  Control("memReplacement").Enabled = replacing;
  Control("chkExpandVars").Enabled = replacing;
  // Substitution needs a match with parts to refer to, so a plain search disables the box; its
  // caption then shows the wildcard wording, the fallback of the choice below.
  Control("chkSubstitute").Enabled = replacing && (regExp || FindUsesWildCards());
  Control("chkSubstitute").Caption = regExp ? "Substitute regular expression matches (syntax is $&, $0, $1, $2, etc.)"
                                            : "Substitute wildcard matches (syntax is $1, $2, etc.)";
  // This method does not disable rbOriginal, so its check mark is enough, while rbDestFile needs
  // the Usable test.
  Control("chkWriteBOM").Enabled = Control("rbOriginal").Checked || Usable(Control("rbDestFile"));
}

void TTextFindReplaceFrame::BrowseDestinationFile() {
  BrowseIntoEdit(ActionInterface(), Control("edtDestFile"), "Select Destination File", "All Files (*.*)|*.*");
}

TTextFindBehaviourFrame::TTextFindBehaviourFrame() : TTextFindSiblingPage("Behaviour") {
  AddControl("rbDontFail", CaptionState("Don't fail based on number of matches"));
  AddControl("rbFailLess", CaptionState("Fail if there are LESS than"));
  AddControl("rbFailMore", CaptionState("Fail if there are MORE than"));
  AddControl("rbPutIntoVar", CaptionState("Put match count into variable"));
  AddControl("spnLess");
  AddControl("lblLess", CaptionState("matches."));
  AddControl("spnMore");
  AddControl("lblMore", CaptionState("matches."));
  AddControl("cmbCountVariable");
  AddControl("grpMatches", CaptionState("Matches"));
  AddControl("rbCountAll", CaptionState("Count total matches for all files"));
  AddControl("rbCountEach", CaptionState("Count matches for each file"));

  // As on the replace page, the list order is the ordinal: 1 checks rbFailLess and 3 checks
  // rbPutIntoVar. The conditions below read those radios, so each box follows its own choice.
  Bind({"rbDontFail", "TextFindBehaviour",
        RadioGroupConverter(*this, {"rbDontFail", "rbFailLess", "rbFailMore", "rbPutIntoVar"}), {}});
  Bind({"spnLess", "FailMatchCount", NumberTextConverter(0, 2147483647),
        [](const TPageModel& p) { return p.Control("rbFailLess").Checked; }});
  Bind({"spnMore", "FailOnMoreMatchCount", NumberTextConverter(0, 2147483647),
        [](const TPageModel& p) { return p.Control("rbFailMore").Checked; }});
  Bind({"cmbCountVariable", "PutCountIntoVar", VariableListConverter(true, true),
        [](const TPageModel& p) { return p.Control("rbPutIntoVar").Checked; }});
  Bind({"rbCountAll", "FileSetCountAllMatches", RadioPairConverter(*this, "rbCountEach"), {}});
}

void TTextFindBehaviourFrame::UpdateActions() {
  // The base applies the conditions that depend on this page's own radios; the captions and the
  // sibling's answer are added afterwards.
  TTextFindSiblingPage::UpdateActions();
  CountCaptions(*this, "rbFailLess", "spnLess", "lblLess", "LESS");
  CountCaptions(*this, "rbFailMore", "spnMore", "lblMore", "MORE");
  const bool fileSet = FindUsesFileSet();
  // A total over the files differs from a count for each file just when a file set is searched.
  // The radios keep their choice while disabled, and it comes back with the file set.
  Control("grpMatches").Enabled = fileSet;
  Control("rbCountAll").Enabled = fileSet;
  Control("rbCountEach").Enabled = fileSet;
}

}  // namespace quillon

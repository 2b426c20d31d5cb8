/*
 * Sets where an action takes its text from, a file or a variable, and where the result goes, back
 * to the source or to a destination of its own. Small predicates over the radios and the
 * write-back box build on one another and serve as the conditions of the bindings. The base class
 * moves the values, and the two browse methods fill the file edits.
 */
#include "plugins/file/pages/replace_variables_frame.h"

#include "plugins/file/pages/text_page_parts.h"

namespace quillon {

namespace {

constexpr const char* kReplaceVariablesFilter = "All Files (*.*)|*.*";

bool SourceIsFile(const TPageModel& page) { return page.Control("rbLoadFile").Checked; }
// Writing back to the source rules out a separate destination, so both predicates below start with
// this test. With chkWriteBack ticked and rbSaveFile checked, DestinationIsFile is still false.
bool DestinationOpen(const TPageModel& page) { return !page.Control("chkWriteBack").Checked; }
bool DestinationIsFile(const TPageModel& page) { return DestinationOpen(page) && page.Control("rbSaveFile").Checked; }
bool DestinationIsVariable(const TPageModel& page) {
  return DestinationOpen(page) && page.Control("rbSaveVariable").Checked;
}

}  // namespace

TReplaceVariablesFrame::TReplaceVariablesFrame() : TPageModel("Replace Variables") {
  AddControl("rbLoadFile", CaptionState("Load From File"));
  AddControl("rbLoadVariable", CaptionState("Load From Variable"));
  AddControl("edtSourceFile");
  AddControl("btnBrowseSource", CaptionState("..."));
  AddControl("cmbSourceVariable");
  AddControl("chkFailOnErrors", CaptionState("Fail if any variables do not exist"));
  AddControl("chkWriteBack", CaptionState("Write back to source"));
  AddControl("grpDestination");
  AddControl("rbSaveFile", CaptionState("Save To File"));
  AddControl("rbSaveVariable", CaptionState("Save To Variable"));
  AddControl("edtDestFile");
  AddControl("btnBrowseDest", CaptionState("..."));
  AddControl("cmbDestVariable");
  AddControl("chkWriteToLog", CaptionState("Write the replaced data to the log"));
  AddControl("chkIgnoreDollar", CaptionState("Ignore $(Variable) expressions"));
  AddControl("chkIgnorePercent", CaptionState("Ignore %Variable% expressions"));

  // The converter is given the variable button first, although rbLoadFile is added first above.
  // DestType below keeps the same order, so moving the AddControl calls does not call for a change
  // here.
  Bind({"rbLoadVariable", "SourceType", RadioGroupConverter(*this, {"rbLoadVariable", "rbLoadFile"}), {}});
  Bind({"edtSourceFile", "SourceFile", TextConverter(), SourceIsFile});
  Bind({"btnBrowseSource", "", {}, SourceIsFile});
  // The source variable applies whenever rbLoadFile is not checked, even if neither radio is. The
  // destination variable is stricter and needs its own radio checked.
  Bind({"cmbSourceVariable", "SourceVariable", VariableListConverter(true, true),
        [](const TPageModel& page) { return !SourceIsFile(page); }});
  Bind({"chkFailOnErrors", "FailOnVariableErrors", CheckedConverter(), {}});
  Bind({"chkWriteBack", "WriteBackToSource", CheckedConverter(), {}});
  // The group has no value of its own; this binding only attaches the condition to it.
  Bind({"grpDestination", "", {}, DestinationOpen});
  Bind({"rbSaveVariable", "DestType", RadioGroupConverter(*this, {"rbSaveVariable", "rbSaveFile"}), DestinationOpen});
  // DestType already travels through the binding above, so this one moves no value and just gives
  // the second radio the same condition as the first.
  Bind({"rbSaveFile", "", {}, DestinationOpen});
  // This edit has two conditions at once: no write-back, and the file chosen as destination.
  Bind({"edtDestFile", "DestFile", TextConverter(), DestinationIsFile});
  Bind({"btnBrowseDest", "", {}, DestinationIsFile});
  Bind({"cmbDestVariable", "DestVariable", VariableListConverter(true, true), DestinationIsVariable});
  Bind({"chkWriteToLog", "WriteToLog", CheckedConverter(), {}});
  Bind({"chkIgnoreDollar", "IgnoreDollarExpressions", CheckedConverter(), {}});
  Bind({"chkIgnorePercent", "IgnorePercentExpressions", CheckedConverter(), {}});
}

void TReplaceVariablesFrame::BrowseSourceFile() {
  BrowseIntoEdit(ActionInterface(), Control("edtSourceFile"), "Select File", kReplaceVariablesFilter);
}

void TReplaceVariablesFrame::BrowseDestinationFile() {
  // Title and filter are the same as for the source; only the edit that receives the path differs.
  BrowseIntoEdit(ActionInterface(), Control("edtDestFile"), "Select File", kReplaceVariablesFilter);
}

}  // namespace quillon

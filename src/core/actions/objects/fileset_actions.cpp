/*
 * Carries out three operations on a file set that the base class has already looked up and holds:
 * writing its list to a variable, logging it and scanning again. The base's Execute calls
 * DoFileSetOperation, whose result becomes the result of the action. Exceptions that an operation
 * lets through are caught and reported by the base.
 */
#include "core/actions/objects/fileset_actions.h"

#include "core/actions/action_summary.h"
#include "core/actions/flowcontrol/register_action_type.h"
#include "core/base/convert.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/shown_name.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "core/variables/filesets/fileset_interfaces.h"

namespace quillon {

// The fields are bound directly, with no setters, so nothing checks their values until the action
// runs.
QUILLON_IMPLEMENT_CLASS(TKWFileSetToVariableAction) {
  ActionSummary(c, "Writes the names of a file set's files into a variable, quoted and separated as set.");
  using T = TKWFileSetToVariableAction;
  c.SerializeAs("action.fileset.tovariable");
  c.Property("KWVariable", &T::KWVariable).TypeName("TVariableName");
  c.Property("QuoteType", &T::QuoteType);
  c.Property("UseDefaultQuote", &T::UseDefaultQuote);
  c.Property("SeparatorType", &T::SeparatorType);
  c.Property("SeparatorChar", &T::SeparatorChar);
  c.Property("UseDefaultSeparator", &T::UseDefaultSeparator);
}
QUILLON_IMPLEMENT_CLASS(TKWFileSetLogFilesAction) {
  ActionSummary(c, "Writes the names of a file set's files to the log.");
  c.SerializeAs("action.fileset.logfiles");
}
QUILLON_IMPLEMENT_CLASS(TKWFileSetRefreshAction) {
  ActionSummary(c, "Scans the disk again, so a file set holds the files that match its patterns now.");
  c.SerializeAs("action.fileset.refresh");
}

std::string TKWFileSetToVariableAction::GetFormattedDescription() {
  return TFileSetBaseAction::GetFormattedDescription() + " -> [ " + KWVariable + " ]";
}

bool TKWFileSetToVariableAction::DoFileSetOperation(IKWFileSet& set) {
  const bool other = SeparatorType == spOther;
  std::string separator;
  // The custom separator is expanded only when it will be used, so a stale SeparatorChar cannot
  // fail an action set to another type or to the default.
  if (!UseDefaultSeparator && other && !TryExpandExpression("Separator", SeparatorChar, separator, true)) {
    return false;
  }
  if (KWVariable.empty()) {
    SendMessage("Error: Variable not set", TStatusTag::Error);
    return false;
  }
  SendMessage("Setting variable: " + KWVariable, TStatusTag::Information);
  std::string text;
  // Picks the overload that leaves out whatever is to be the set's own default. With
  // UseDefaultQuote on, spOther and ";" as SeparatorChar, the call is GetFileListAsString(";"),
  // and the quoting is left to the set.
  if (UseDefaultQuote && UseDefaultSeparator) {
    text = set.GetFileListAsString();
  } else if (UseDefaultQuote) {
    text = other ? set.GetFileListAsString(separator) : set.GetFileListAsString(SeparatorType);
  } else if (UseDefaultSeparator) {
    text = set.GetFileListAsString(QuoteType);
  } else {
    text = other ? set.GetFileListAsString(QuoteType, separator) : set.GetFileListAsString(QuoteType, SeparatorType);
  }
  SetVariable(KWVariable, TVariant(text));
  SendMessage("Success", TStatusTag::Success);
  return true;
}

// Joins the names into a single message, with a line break before each but the first. An empty set
// sends an empty message and then "Logged 0 files".
bool TKWFileSetLogFilesAction::DoFileSetOperation(IKWFileSet& set) {
  const TStringList& files = set.GetFileList();
  std::string text;
  for (int i = 0; i < files.Count(); ++i) {
    if (i > 0) text += "\r\n";
    text += ShownName(files[i]);
  }
  SendMessage(text, TStatusTag::Information);
  SendMessage("Logged " + IntToStr(files.Count()) + " files", TStatusTag::Success);
  return true;
}

bool TKWFileSetRefreshAction::DoFileSetOperation(IKWFileSet& set) {
  try {
    // The action hands itself to the set as the context of the scan; the cast gives null if it
    // does not implement that interface.
    set.RefreshFileSet(std::dynamic_pointer_cast<IKWActionInternal>(Self()));
  } catch (const std::exception& e) {
    SendMessage(std::string("Failed to refresh FileSet: ") + e.what(), TStatusTag::Error);
    return false;
  }
  // Read after the scan, so this is the new number of files.
  SendMessage("Files found: " + IntToStr(set.GetCount()), TStatusTag::Information);
  SendMessage("FileSet " + FFileSetName + " refreshed", TStatusTag::Success);
  return true;
}

void RegisterFileSetToVariableAction() {
  RegisterEngineActionType<TKWFileSetToVariableAction>("File Sets", "FILESETTOVAR");
}
void RegisterFileSetLogFilesAction() { RegisterEngineActionType<TKWFileSetLogFilesAction>("File Sets", "FILESETLOG"); }
void RegisterFileSetRefreshAction() {
  RegisterEngineActionType<TKWFileSetRefreshAction>("File Sets", "FILESETREFRESH");
}

}  // namespace quillon

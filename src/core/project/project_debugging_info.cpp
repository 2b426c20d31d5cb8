/*
 * Keeps a project's breakpoints in a small XML side file. SetProjectFilename fixes the path that
 * Load and Save use. Load refills the list in place and Save writes it out whole, so holders of
 * GetBreakpoints() keep seeing the same list. Both hold the side file's lock just around the file
 * access, with parsing and formatting outside it. SetBreakpoints raises FModified, and a completed
 * Load or Save lowers it.
 */
#include "core/project/project_debugging_info.h"

#include "core/actions/breakpoint.h"
#include "core/base/convert.h"
#include "core/base/exception.h"
#include "core/project/side_file_lock.h"
#include "core/project/side_file_name.h"
#include "core/xml/xml_document.h"
#include "core/xml/xml_helpers.h"
#include "core/xml/xml_text.h"
#include "platform/atomic_file.h"

namespace quillon {

namespace {

// A missing child reads as empty text, so an incomplete breakpoint gets the defaults.
std::string ChildText(const TXmlNode& node, std::string_view name) {
  const TXmlNode child = node.SelectSingleNode(name);
  return child ? child.Text() : std::string();
}

void AppendText(TXmlDocument& document, TXmlNode parent, std::string_view name, std::string_view text) {
  TXmlNode element = parent.AppendChild(document.CreateElement(name));
  element.SetText(text);
}

}  // namespace

TProjectDebuggingInfo::TProjectDebuggingInfo(const std::string& projectFileName)
    : FBreakPoints(CreateActionBreakPointList()) {
  SetProjectFilename(projectFileName);
}

void TProjectDebuggingInfo::SetProjectFilename(const std::string& projectFileName) {
  FFilename = SideFileName(projectFileName, ".tqpbrk");
}

void TProjectDebuggingInfo::SetBreakpoints(const IActionBreakPointList& list) {
  FBreakPoints->Clear();
  FBreakPoints->AddList(list);
  FModified = true;
}

void TProjectDebuggingInfo::Load() {
  if (FFilename.empty()) return;
  std::string text;
  {
    TSideFileLock lock(FFilename);
    // A project without a side file is normal: the list and FModified stay as they were.
    if (!ReadFileIfExists(FFilename, text)) return;
  }
  TXmlDocument document;
  if (!document.LoadXML(text)) {
    throw Exception("Error loading project debugging information file (" + FFilename +
                    "): " + document.ParseError().reason);
  }
  FBreakPoints->Clear();
  for (const TXmlNode& node : document.AsNode().SelectNodes("/project/breakpoints/breakpoint")) {
    auto breakPoint = FBreakPoints->AddNewBreakPoint();
    breakPoint->SetActionID(ChildText(node, "actionid"));
    // Missing or unreadable text counts as enabled. Save writes "-1" for true and "0" for false.
    breakPoint->SetEnabled(StrToBoolDef(ChildText(node, "enabled"), true));
    // Save runs the condition and the language through EscapeForXML, so both must be unescaped
    // here to come back unchanged.
    breakPoint->SetCondition(UnEscapeForXML(ChildText(node, "condition")));
    breakPoint->SetConditionLang(UnEscapeForXML(ChildText(node, "language")));
    int passCount = 0;
    // Text such as "abc" or "-3" gives 0. The sign is tested before the cast, as uint32_t(-3)
    // would be 4294967293.
    if (!TryStrToInt(ChildText(node, "passcount"), passCount) || passCount < 0) passCount = 0;
    breakPoint->SetPassCount(uint32_t(passCount));
  }
  FModified = false;
}

void TProjectDebuggingInfo::Save() {
  if (FFilename.empty()) return;
  TXmlDocument document;
  TXmlNode project = document.CreateElement("project");
  document.SetDocumentElement(project);
  // Takes the root from the document again, so that the children are added to the node the
  // document holds.
  project = document.DocumentElement();
  TXmlNode breakpoints = project.AppendChild(document.CreateElement("breakpoints"));
  for (int32_t i = 0; i < FBreakPoints->GetCount(); ++i) {
    auto breakPoint = FBreakPoints->GetByIndex(i);
    TXmlNode node = breakpoints.AppendChild(document.CreateElement("breakpoint"));
    AppendText(document, node, "actionid", breakPoint->GetActionID());
    AppendText(document, node, "enabled", breakPoint->GetEnabled() ? "-1" : "0");
    AppendText(document, node, "condition", EscapeForXML(breakPoint->GetCondition(), true, false));
    AppendText(document, node, "language", EscapeForXML(breakPoint->GetConditionLang(), true, false));
    AppendText(document, node, "passcount", std::to_string(breakPoint->GetPassCount()));
  }
  int depth = 0;
  PrettyFormatXML(project, 2, depth);
  // The lock is inside the try, so failing to get it is also reported with the file name.
  // FModified then stays as it was.
  try {
    TSideFileLock lock(FFilename);
    WriteFileAtomically(FFilename, project.Xml());
  } catch (const std::exception& e) {
    throw Exception("Error saving project debugging info file : " + FFilename + "\r\n" + e.what());
  }
  FModified = false;
}

}  // namespace quillon

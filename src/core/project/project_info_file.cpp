// Reading and writing the ".tqpInf" file of TKWProjectInfo.
#include <filesystem>

#include "core/base/convert.h"
#include "core/base/exception.h"
#include "core/base/format_settings.h"
#include "core/project/project_info.h"
#include "core/project/side_file_lock.h"
#include "core/project/side_file_name.h"
#include "core/xml/xml_document.h"
#include "core/xml/xml_helpers.h"
#include "core/xml/xml_names.h"
#include "core/xml/xml_text.h"
#include "platform/atomic_file.h"

namespace quillon {

namespace {

// Dates are written and read with the fixed settings, so a file reads the same everywhere.
const FormatSettings& FileFormat() {
  static const FormatSettings settings;
  return settings;
}

std::string InfoChildText(const TXmlNode& node, std::string_view path) {
  const TXmlNode child = node.SelectSingleNode(path);
  return child ? child.Text() : std::string();
}

// The data of the element's first child when that is a CDATA section.
bool FirstCData(const TXmlNode& element, std::string& data) {
  const TXmlNode first = element.FirstChild();
  if (!first || first.NodeType() != TXmlNodeType::CData) return false;
  data = first.Text();
  return true;
}

std::vector<TXmlNode> ChildElements(const TXmlNode& node) {
  std::vector<TXmlNode> elements;
  for (TXmlNode child = node.FirstChild(); child; child = child.NextSibling()) {
    if (child.NodeType() == TXmlNodeType::Element) elements.push_back(child);
  }
  return elements;
}

// Builds the document; names that cannot be element names are collected instead of written.
class TInfoWriter {
 public:
  explicit TInfoWriter(TXmlDocument& document) : document_(document) {}

  TXmlNode Add(TXmlNode parent, std::string_view name) { return parent.AppendChild(document_.CreateElement(name)); }
  void AddText(TXmlNode parent, std::string_view name, std::string_view text) { Add(parent, name).SetText(text); }
  void AddCData(TXmlNode parent, std::string_view name, std::string_view data) {
    Add(parent, name).AppendChild(document_.CreateCDATASection(data));
  }
  // A value stored under its own name as element name.
  bool CanName(const std::string& name, const std::string& where) {
    if (IsXMLElementName(name)) return true;
    leftOut_.push_back("\"" + name + "\" " + where);
    return false;
  }
  const std::vector<std::string>& LeftOut() const { return leftOut_; }

 private:
  TXmlDocument& document_;
  std::vector<std::string> leftOut_;
};

// A plain file holding these bytes already. A run without a log ends with the side file it
// began with, and a replacement waits for the disk to take it: tens of milliseconds, more than
// the rest of the run's ending.
bool HoldsAlready(const std::string& fileName, const std::string& text) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(fileName, error);
  // A link gives way to a file of its own, as the write would make it.
  if (error || !std::filesystem::is_regular_file(status)) return false;
  if (std::filesystem::file_size(fileName, error) != text.size()) return false;
  std::string held;
  try {
    return ReadFileIfExists(fileName, held) && held == text;
  } catch (const std::exception&) {
    return false;  // unreadable: the write reports what is wrong with the file
  }
}

}  // namespace

void TKWProjectInfo::Load(bool attemptUpgrade) {
  std::string text;
  bool found = false;
  if (!FFileName.empty()) {
    TSideFileLock lock(FFileName);
    found = ReadFileIfExists(FFileName, text);
  }
  if (found) {
    LoadInfoFile(text);
  } else if (attemptUpgrade && !FProjectFileName.empty()) {
    LoadOldVariables(SideFileName(FProjectFileName, ".kwv"));
    LoadOldValues(SideFileName(FProjectFileName, ".kwd"));
  }
}

void TKWProjectInfo::LoadInfoFile(const std::string& text) {
  TXmlDocument document;
  if (!document.LoadXML(text)) {
    throw Exception("Error loading project information file (" + FFileName + "): " + document.ParseError().reason);
  }
  const TXmlNode root = document.AsNode();
  FWatches.clear();
  for (const TXmlNode& watch : root.SelectNodes("project/watches/watch")) FWatches.push_back(watch.Text());
  FCollapsedNodes = InfoChildText(root, "project/collapsedNodes");
  for (const TXmlNode& action : root.SelectNodes("project/actions/action")) {
    const std::string id = action.GetAttribute("id");
    for (const TXmlNode& value : ChildElements(action)) ActionPersistValue(id, value.NodeName(), value.Text());
  }
  for (const TXmlNode& set : root.SelectNodes("project/propertysets/propertyset")) {
    const std::string name = set.GetAttribute("name");
    for (const TXmlNode& value : ChildElements(set)) PropertySetPersistValue(name, value.NodeName(), value.Text());
  }
  if (const TXmlNode variables = root.SelectSingleNode("project/variables")) {
    for (const TXmlNode& variable : ChildElements(variables)) {
      std::string data;
      if (FirstCData(variable, data)) SetPersistentVariableValue(variable.NodeName(), UnEscapeForXML(data));
    }
  }
  FProjectAuthor = InfoChildText(root, "project/properties/Author");
  if (const TXmlNode notes = root.SelectSingleNode("project/properties/Notes")) {
    std::string data;
    if (FirstCData(notes, data)) FProjectNotes = UnEscapeForXML(data);
  }
  if (!TryStrToTime(InfoChildText(root, "project/properties/LastBuildRun"), FLastBuildRun, FileFormat())) FLastBuildRun = 0;
  if (!TryStrToDateTime(InfoChildText(root, "project/properties/LastBuildStart"), FLastBuildStart, FileFormat())) {
    FLastBuildStart = 0;
  }
  FLastBuildState = StrToBoolDef(InfoChildText(root, "project/properties/LastBuildState"), true);
  FModified = false;
}

void TKWProjectInfo::Save() {
  if (FFileName.empty()) return;
  TXmlDocument document;
  document.SetDocumentElement(document.CreateElement("project"));
  const TXmlNode project = document.DocumentElement();
  TInfoWriter writer(document);

  const TXmlNode watches = writer.Add(project, "watches");
  for (const auto& watch : FWatches) writer.AddText(watches, "watch", watch);
  writer.AddText(project, "collapsedNodes", FCollapsedNodes);
  const TXmlNode actions = writer.Add(project, "actions");
  for (const auto& [id, values] : FActionValues) {
    TXmlNode action = writer.Add(actions, "action");
    action.SetAttribute("id", id);
    for (const auto& [name, value] : values) {
      if (writer.CanName(name, "of action " + id)) writer.AddText(action, name, value);
    }
  }
  const TXmlNode sets = writer.Add(project, "propertysets");
  for (const auto& [setName, values] : FPropertySetValues) {
    TXmlNode set = writer.Add(sets, "propertyset");
    set.SetAttribute("name", setName);
    for (const auto& [name, value] : values) {
      if (writer.CanName(name, "of property set " + setName)) writer.AddText(set, name, value);
    }
  }
  const TXmlNode variables = writer.Add(project, "variables");
  for (const auto& [name, value] : FVariables) {
    if (writer.CanName(name, "(persistent variable)")) writer.AddCData(variables, name, EscapeForXML(value, true, false));
  }
  const TXmlNode properties = writer.Add(project, "properties");
  writer.AddText(properties, "Author", FProjectAuthor);
  writer.AddCData(properties, "Notes", EscapeForXML(FProjectNotes, false, false));
  writer.AddText(properties, "LastBuildRun", FormatDateTime("hh:nn:ss", FLastBuildRun, FileFormat()));
  writer.AddText(properties, "LastBuildStart", DateTimeToStr(FLastBuildStart, FileFormat()));
  writer.AddText(properties, "LastBuildState", FLastBuildState ? "True" : "False");
  int depth = 0;
  PrettyFormatXML(project, 2, depth);

  try {
    TSideFileLock lock(FFileName);
    const std::string text = project.Xml();
    if (!HoldsAlready(FFileName, text)) WriteFileAtomically(FFileName, text);
  } catch (const std::exception& e) {
    throw Exception("Error saving project info file : " + FFileName + "\r\n" + e.what());
  }
  if (!writer.LeftOut().empty()) {
    // The rest is saved; what cannot be an element name would make the whole file unreadable.
    std::string names;
    for (const auto& name : writer.LeftOut()) names += (names.empty() ? "" : ", ") + name;
    throw Exception("Error saving project info file : " + FFileName + "\r\n" +
                    "These names are not valid XML element names and their values were not saved: " + names);
  }
  FModified = false;
}

}  // namespace quillon

#include "core/project/formats/first_generation_project.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/base/exception.h"
#include "core/base/guid.h"
#include "core/utils/string_replace.h"
#include "core/xml/xml_document.h"

namespace quillon {
namespace {

std::string NamespaceDeclaration() { return "xmlns:quillon=\"" + std::string(kFirstGenerationSchemaURI) + "\""; }

// The old vocabulary and its current form, applied in this order: the base action's old class
// name is renamed while the one class name that contains it is kept aside.
std::string RewriteVocabulary(std::string_view text) {
  const std::string declaration = " " + NamespaceDeclaration();
  const std::array<std::pair<std::string_view, std::string_view>, 16> replacements{{
      {"<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>"},
      {declaration, ""},
      {"\"TExportFormat\">XML<", "\"TExportFormat\">efXML<"},
      {"\"TExportFormat\">HTML<", "\"TExportFormat\">efHTML<"},
      {"\"TExportFormat\">Text<", "\"TExportFormat\">efText<"},
      {"quillon:PropertyType", "type"},
      {"quillon:PropertyName", "name"},
      {"quillon:", ""},
      {"TQLDotNetBuildAction", "TKWXX"},
      {"TBuildAction", "TKWAction"},
      {"TKWXX", "TQLDotNetBuildAction"},
      {"ExpandExpression", "Action.ExpandExpression"},
      {"SetLogTitle", "Action.SetLogTitle"},
      {"SetRunTitle", "Action.SetLogTitle"},
      {"ExportLogFile", "'- ExportLogFile not available in KW2"},
      {"ExportLogRunFile", "'- ExportLogRunFile not available in KW2"},
  }};
  std::string result(text);
  for (const auto& [from, to] : replacements) {
    result = SuperFastStringReplace(result, from, to, TReplaceFlags{rfReplaceAll, rfIgnoreCase});
  }
  return result;
}

class TConvertedProject {
 public:
  TConvertedProject() : document_(std::make_unique<TXmlDocument>()) {}

  TXmlNode Object(TXmlNode parent, std::string_view className, std::string_view id) {
    TXmlNode element = document_->CreateElement("Object");
    element.SetAttribute("Class", className);
    element.SetAttribute("XMLID", id);
    return parent.AppendChild(element);
  }
  void Property(TXmlNode owner, std::string_view name, std::string_view type, std::string_view value) {
    TXmlNode element = document_->CreateElement("Property");
    element.SetAttribute("MultiValue", "0");
    element.SetAttribute("name", name);
    element.SetAttribute("type", type);
    if (!value.empty()) element.AppendChild(document_->CreateTextNode(value));
    owner.AppendChild(element);
  }
  TXmlNode Root() {
    TXmlNode root = document_->CreateElement("QLXML");
    document_->SetDocumentElement(root);
    return document_->DocumentElement();
  }
  void List(TXmlNode lists, std::string_view id, bool failure, std::string_view name, TXmlNode oldRoot) {
    TXmlNode list = Object(lists, "TTarget", id);
    Property(list, "IsFailure", "Boolean", failure ? "True" : "False");
    Property(list, "IsMain", "Boolean", failure ? "False" : "True");
    Property(list, "ListID", "String", NewGuidString());
    Property(list, "Name", "String", name);
    list.AppendChild(document_->ImportNode(oldRoot, true));
  }
  void Variable(TXmlNode variables, int index, TXmlNode old) {
    TXmlNode variable = Object(variables, "TKWVariable", std::to_string(999994 - index));
    Property(variable, "DefaultValue", "String", old.GetAttribute("defaultvalue"));
    Property(variable, "IsMacro", "Boolean", "False");
    Property(variable, "MakeEnv", "Boolean", old.GetAttribute("makeenv") == "0" ? "False" : "True");
    Property(variable, "Name", "String", old.GetAttribute("name"));
    Property(variable, "VariableType", "TVariableScope", "vtProject");
  }
  // The markup of the root element after the declaration the format names.
  std::string Text() const {
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n" + document_->DocumentElement().Xml();
  }

 private:
  std::unique_ptr<TXmlDocument> document_;
};

}  // namespace

std::string ConvertKW1Project(std::string_view xmlText) {
  if (xmlText.find(NamespaceDeclaration()) == std::string_view::npos)
    throw Exception("Not a kilnworks 1 project file");

  // The rewritten text declares ISO-8859-1, but it is held as UTF-8: read it as such.
  TXmlDocument old;
  if (!old.LoadUTF8(RewriteVocabulary(xmlText))) return {};
  for (TXmlNode object : old.AsNode().SelectNodes("//Object")) object.SetAttribute("XMLID", NewGuidString());
  const std::vector<TXmlNode> roots = old.AsNode().SelectNodes("//QLXML/Object[@Class=\"TKWAction\"]");
  if (roots.empty()) return {};

  TConvertedProject converted;
  TXmlNode project = converted.Object(converted.Root(), "TKWProject", NewGuidString());
  converted.Property(project, "Name", "String", "Imported KW1 Project");
  converted.Property(project, "ProjectID", "String", "");
  TXmlNode lists = converted.Object(project, "TTargetCollection", NewGuidString());
  converted.List(lists, NewGuidString(), false, "Main", roots[0]);
  if (roots.size() >= 2) converted.List(lists, "999996", true, "OnFailure", roots[1]);
  TXmlNode variables = converted.Object(project, "TKWVariablesCollection", NewGuidString());
  int index = 0;
  for (TXmlNode oldVariable : old.AsNode().SelectNodes("//QLXML/projectvariable"))
    converted.Variable(variables, index++, oldVariable);
  return converted.Text();
}

}  // namespace quillon

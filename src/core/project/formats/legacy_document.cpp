/*
 * Parses a whole stream into one XML tree and then edits that tree in place, so loading comes
 * first and both rewrites share the document. One rewrite only changes attributes on matching
 * properties. The other lifts script text out of old properties, builds new objects from it and
 * deletes the properties.
 */
#include "core/project/formats/legacy_document.h"

#include <string>

#include "core/base/exception.h"
#include "core/base/stream.h"
#include "core/utils/file_reader.h"
#include "core/xml/xml_document.h"

namespace quillon {
namespace {

// Returns the appended property so that the caller can chain its value onto it. A null multiValue
// leaves that attribute out altogether.
TXmlNode AddProperty(TXmlDocument& document, TXmlNode owner, std::string_view name, const char* multiValue) {
  TXmlNode property = document.CreateElement("Property");
  if (multiValue) property.SetAttribute("MultiValue", multiValue);
  property.SetAttribute("name", name);
  property.SetAttribute("type", "string");
  return owner.AppendChild(property);
}

// The script text of a former global-script property: its CDATA section or its text.
bool ScriptTextOf(TXmlNode property, std::string& text) {
  // Only the first child counts. An empty property, or one that starts with another kind of node,
  // gives false and leaves text untouched.
  const TXmlNode first = property.FirstChild();
  if (!first) return false;
  if (first.NodeType() != TXmlNodeType::CData && first.NodeType() != TXmlNodeType::Text) return false;
  text = first.Text();
  return true;
}

void ConvertGlobalScript(TXmlDocument& document, TXmlNode projectElement, std::string_view propertyName,
                         std::string_view language) {
  // The path accepts any Object directly below QLXML, so the property is later removed through its
  // own parent and not through projectElement.
  const TXmlNode property =
      document.AsNode().SelectSingleNode("/QLXML/Object/Property[@name='" + std::string(propertyName) + "']");
  if (!property) return;
  std::string text;
  if (projectElement && ScriptTextOf(property, text)) AddGlobalScriptObject(language, text, document, projectElement);
  // Runs even when there was no text or no project object to receive it, so the old property does
  // not stay in the document either way.
  property.Parent().RemoveChild(property);
}

}  // namespace

std::shared_ptr<TXmlDocument> LoadLegacyDocument(TStream& stream) {
  stream.SetPosition(0);
  const std::string text = ReadRestOfStream(stream);
  auto document = std::make_shared<TXmlDocument>();
  if (!document->LoadXML(text)) {
    const TXmlParseError& error = document->ParseError();
    throw Exception("The project file is not well-formed XML: " + error.reason + " (line " +
                    std::to_string(error.line) + ", position " + std::to_string(error.linePos) + ")");
  }
  return document;
}

void RenameVariableTypeProperties(TXmlDocument& document) {
  for (TXmlNode property : document.AsNode().SelectNodes("//Property[@name='VariableType']")) {
    property.SetAttribute("name", "VariableScope");
    property.SetAttribute("type", "TKWVariableScope");
  }
}

void ConvertGlobalScripts(TXmlDocument& document) {
  // Empty when no object has this class; the calls below then only remove the properties.
  const TXmlNode project = document.AsNode().SelectSingleNode("/QLXML/Object[@Class='TKWProject']");
  ConvertGlobalScript(document, project, "GlobalJScript", "JavaScript");
  ConvertGlobalScript(document, project, "GlobalVBScript", "VBScript");
}

void AddGlobalScriptObject(std::string_view language, std::string_view scriptText, TXmlDocument& document,
                           TXmlNode projectElement) {
  TXmlNode script = document.CreateElement("Object");
  script.SetAttribute("Class", "TKWProjectGlobalScript");
  // CDATA lets script characters such as < and & stand unescaped.
  AddProperty(document, script, "Script", "1").AppendChild(document.CreateCDATASection(scriptText));
  AddProperty(document, script, "ScriptLanguage", nullptr).AppendChild(document.CreateTextNode(language));
  projectElement.AppendChild(script);
}

}  // namespace quillon

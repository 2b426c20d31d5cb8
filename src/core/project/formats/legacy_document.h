// The rewrites that bring the compact XML of projects of versions 1 to 3 to the vocabulary
// the compact-XML reader knows: the variable scope's former property name and the global
// scripts that were once project properties.
#pragma once

#include <memory>
#include <string_view>

namespace quillon {

class TStream;
class TXmlDocument;
class TXmlNode;

// The document in the stream, read from its start; raises with the parser's reason, line and
// position when the text is not well-formed.
std::shared_ptr<TXmlDocument> LoadLegacyDocument(TStream& stream);

// Every "Property" named "VariableType" becomes "VariableScope" of type "TKWVariableScope".
void RenameVariableTypeProperties(TXmlDocument& document);

// "GlobalJScript" and then "GlobalVBScript" of the project object become global-script
// objects (JavaScript, VBScript) appended to it; the properties are removed.
void ConvertGlobalScripts(TXmlDocument& document);

// Appends to projectElement an object of class "TKWProjectGlobalScript" with the script text
// in a CDATA section and the language.
void AddGlobalScriptObject(std::string_view language, std::string_view scriptText, TXmlDocument& document,
                           TXmlNode projectElement);

}  // namespace quillon

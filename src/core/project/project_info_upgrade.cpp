// Reading the two side files of older projects into TKWProjectInfo: ".kwv" (persistent
// variables, XML) and ".kwd" (values of actions and property sets, an ini file).
#include <filesystem>

#include "core/base/string_list.h"
#include "core/project/project_info.h"
#include "core/utils/ini/ini_file.h"
#include "core/xml/xml_document.h"
#include "core/xml/xml_text.h"
#include "platform/atomic_file.h"

namespace quillon {

void TKWProjectInfo::LoadOldVariables(const std::string& fileName) {
  std::string text;
  TXmlDocument document;
  if (!ReadFileIfExists(fileName, text) || !document.LoadXML(text)) return;  // skipped, as it never loaded
  const TXmlNode first = document.AsNode().FirstChild();
  if (!first) return;
  for (TXmlNode node = first.FirstChild(); node; node = node.NextSibling()) {
    const TXmlNode data = node.FirstChild();
    if (data && data.NodeType() == TXmlNodeType::CData) SetPersistentVariableValue(node.NodeName(), UnEscapeForXML(data.Text()));
  }
}

void TKWProjectInfo::LoadOldValues(const std::string& fileName) {
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(fileName, ignored)) return;
  try {
    TQuillonIniFile ini(fileName);
    TStringList sections;
    ini.ReadSections(sections);
    for (int s = 0; s < sections.Count(); ++s) {
      const std::string section = sections.Strings(s);
      const bool isAction = section.starts_with("{");
      TStringList lines;
      ini.ReadSectionValues(section, lines);
      for (int i = 0; i < lines.Count(); ++i) {
        if (isAction) {
          ActionPersistValue(section, lines.Names(i), lines.ValueFromIndex(i));
        } else {
          PropertySetPersistValue(section, lines.Names(i), lines.ValueFromIndex(i));
        }
      }
    }
  } catch (const std::exception&) {
    // An old value file that cannot be read only means its values are not carried over.
  }
}

}  // namespace quillon

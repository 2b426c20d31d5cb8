#include "plugins/file/ini/erase_ini_section_action.h"

#include <exception>

#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/utils/ini/ini_file.h"
#include "plugins/file/ini/ini_file_exists.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TEraseIniFileSectionAction) {
  ActionSummary(c, "Removes a section and all its values from an ini file.");
  using A = TEraseIniFileSectionAction;
  c.Property("IniFile", &A::GetIniFile, &A::SetIniFile);
  c.Property("Section", &A::GetSection, &A::SetSection);
}

bool TEraseIniFileSectionAction::Execute() {
  std::string fileName, section;
  if (!ExpandIniFile("Unable to Write to Ini File : ", fileName)) return false;
  if (!ExpandSection("Unable to Write to Section : ", section)) return false;
  // There is nothing to erase in a file that is not there, and no option to make one.
  if (!IniFileExists(fileName)) {
    SendMessage("File does not Exist!", TStatusTag::Error);
    return false;
  }
  if (!CheckWritable(fileName)) return false;
  SendMessage("Writing to IniFile: " + fileName + " - Erasing Section : " + section, TStatusTag::Information);
  try {
    TQuillonIniFile ini(fileName);
    ini.EraseSection(section);
    return true;
  } catch (const std::exception& e) {
    LogFailure("Unable to Write to Ini File : " + fileName, ExceptionMessage(e));
    return false;
  }
}

}  // namespace quillon

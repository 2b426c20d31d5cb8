/*
 * Erases one section from an ini file that must already exist. Execute goes through the inherited
 * steps in order and stops at the first failure, so the file is opened for erasing only after its
 * name, section, presence and read-only mark have been checked.
 */
#include "plugins/file/ini/erase_ini_section_action.h"

#include <exception>

#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/reflection/class_builder.h"
#include "core/utils/ini/ini_file.h"
#include "plugins/file/ini/ini_file_exists.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TEraseIniFileSectionAction) {
  ActionSummary(c, "Removes a section and all its values from an ini file.");
  using A = TEraseIniFileSectionAction;
  // The inherited value name and type are not published, matching HasValueName, which answers
  // false here.
  c.Property("IniFile", &A::GetIniFile, &A::SetIniFile);
  c.Property("Section", &A::GetSection, &A::SetSection);
}

bool TEraseIniFileSectionAction::Execute() {
  std::string fileName, section;
  if (!ExpandIniFile("Unable to Write to Ini File : ", fileName)) return false;
  // An empty section is refused here, so EraseSection is never called without a name.
  if (!ExpandSection("Unable to Write to Section : ", section)) return false;
  // There is nothing to erase in a file that is not there, and no option to make one.
  if (!IniFileExists(fileName)) {
    SendMessage("File does not Exist!", TStatusTag::Error);
    return false;
  }
  if (!CheckWritable(fileName)) return false;
  SendMessage("Writing to IniFile: " + ShownPath(*this, GetIniFile(), fileName) +
                  " - Erasing Section : " + ShownText(*this, GetSection(), section),
              TStatusTag::Information);
  // Exceptions from opening or erasing end here as two log lines and a false result.
  try {
    TQuillonIniFile ini(fileName);
    ini.EraseSection(section);
    return true;
  } catch (const std::exception& e) {
    LogFailure("Unable to Write to Ini File : " + ShownPath(*this, GetIniFile(), fileName),
               ShownMessage(*this, ExceptionMessage(e), GetIniFile(), fileName));
    return false;
  }
}

}  // namespace quillon

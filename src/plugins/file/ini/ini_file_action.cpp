/*
 * Holds the checks and expansions that the ini actions share. Validate looks at the properties as
 * entered, while the Expand methods work at run time on the expanded text. Those methods and
 * CheckWritable log their own failure and return false, so a caller only has to stop.
 */
#include "plugins/file/ini/ini_file_action.h"

#include <cstdint>
#include <exception>

#include "core/actions/action_interfaces.h"
#include "core/actions/shown_text.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/trim.h"
#include "core/utils/file_name_text.h"
#include "core/utils/path_text.h"
#include "platform/filesystem/file_system.h"

namespace quillon {

// Each type publishes its own properties, in the order its stored form lists them.
QUILLON_IMPLEMENT_CLASS(TCustomIniFileAction) {}

std::string TCustomIniFileAction::GetFormattedDescription() { return InternalGetActionName() + " [ " + iniFile_ + " ]"; }

bool TCustomIniFileAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool valid = true;
  // Records a problem without stopping, so one pass reports them all; error may be null, and then
  // only the result counts.
  auto report = [&](const char* caption, const char* message) {
    if (error) error->AddError(caption, message, nullptr);
    valid = false;
  };
  if (iniFile_.empty()) report("Ini File", "Ini file has not been set");
  if (section_.empty()) report("Section", "The section has not been set");
  if (HasValueName() && valueName_.empty()) report("Value Name", "The value name has not been set");
  return valid;
}

void TCustomIniFileAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  list.Add("[Ini File]");
  list.Add("IniFile=Ini File");
  list.Add("Section=Section");
  list.Add("ValueName=Value Name");
  list.Add("ValueType=Value Type");
}

void TCustomIniFileAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  list.Add("IniFile=The ini file to use");
  list.Add("Section=The section of the ini file");
  list.Add("ValueName=The name of the value in the section");
  list.Add("ValueType=The type of the value to read/write");
}

void TCustomIniFileAction::LogFailure(const std::string& prefixLine, const std::string& reason) {
  SendMessage(prefixLine, TStatusTag::Error);
  SendMessage(reason, TStatusTag::Error);
}

// On failure expanded and holdsSecret keep the caller's values, so a caller that reads the flag
// sets it to false first. The log shows the text as entered, not its expansion.
bool TCustomIniFileAction::ExpandLogged(const std::string& errorPrefix, const std::string& text, std::string& expanded,
                                        bool* holdsSecret) {
  try {
    bool secret = false;
    expanded = ExpandExpression(text, true, secret);
    if (holdsSecret) *holdsSecret = secret;
    return true;
  } catch (const std::exception& e) {
    LogFailure(errorPrefix + text, ExceptionMessage(e));
    return false;
  }
}

bool TCustomIniFileAction::ExpandIniFile(const std::string& errorPrefix, std::string& fileName) {
  if (!ExpandLogged(errorPrefix, iniFile_, fileName)) return false;
  // A bare name would land wherever the run's current folder happens to be.
  if (ExtractFilePath(fileName).empty()) {
    SendMessage("No path to the Ini File specified!", TStatusTag::Error);
    return false;
  }
  fileName = path_text::ToSlashes(fileName);
  return true;
}

bool TCustomIniFileAction::ExpandSection(const std::string& errorPrefix, std::string& section) {
  try {
    section = TrimControlAndBlanks(ExpandExpression(section_, true));
    // Validate sees only the unexpanded text, so a variable that expands to blanks is caught here.
    // Throwing inside the try sends this case through the same two-line log as a failed expansion.
    if (section.empty()) throw Exception("Section Name not specified");
    return true;
  } catch (const std::exception& e) {
    LogFailure(errorPrefix + section_, ExceptionMessage(e));
    return false;
  }
}

bool TCustomIniFileAction::CheckWritable(const std::string& fileName) {
  uint32_t attributes = 0;
  // A nonzero result means the attributes could not be read, for instance because the file does
  // not exist; that passes as writable and is left to the later steps.
  if (LocalFileSystem().GetAttributes(fileName, attributes) == 0 && (attributes & file_attributes::kReadOnly)) {
    SendMessage("File : " + ShownPath(*this, iniFile_, fileName) + " is marked as Read Only!", TStatusTag::Error);
    return false;
  }
  return true;
}

}  // namespace quillon

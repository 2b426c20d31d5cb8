#include "plugins/file/system/disk_info_action.h"

#include <exception>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/exception.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "plugins/file/system/about_disk.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TDiskInfoAction) {
  ActionSummary(c, "Puts the free space of a disk into a variable.");
  using T = TDiskInfoAction;
  c.Property("Drive", &T::drive_).TypeName("Char");
  c.Property("KWVariable", &T::variable_).TypeName("TVariableName");
  c.Property("DriveVariable", &T::driveVariable_).TypeName("TVariableName");
  c.Property("DriveFromVariable", &T::driveFromVariable_).Default(false);
}

std::string TDiskInfoAction::GetFormattedDescription() {
  if (driveFromVariable_) return InternalGetActionName() + " [ Drive %" + driveVariable_ + "% ]";
  return InternalGetActionName() + " [ Drive " + drive_ + ": ]";
}

bool TDiskInfoAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool valid = true;
  if (drive_.empty()) {
    error->AddError("Drive Letter", "The Drive to check has not been set", nullptr);
    valid = false;
  }
  if (variable_.empty()) {
    error->AddError("Variable", "The Variable to save the disk free space to has not been set", nullptr);
    valid = false;
  }
  return valid;
}

void TDiskInfoAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  for (const char* line : {"[Drive]", "Drive=Drive Letter", "DriveVariable=Drive Variable",
                           "DriveFromVariable=Get Drive From Variable", "[Variable]", "KWVariable=Variable To Set"}) {
    list.Add(line);
  }
}

void TDiskInfoAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  list.Add("KWVariable=Name of the Variable to set with the value of the disk free space");
  list.Add("Drive=The Drive Letter to query for disk free space (just the letter, without a colon)");
}

bool TDiskInfoAction::Execute() {
  std::string checked;
  if (!TryExpandExpression("Variable name", variable_, checked, true)) return false;
  std::string drive;
  if (!DriveText(drive)) return false;
  if (drive.size() != 1) {
    SendMessage("Drive letter must be a single character: " + drive, TStatusTag::Error);
    return false;
  }
  SendMessage("Getting free space on drive " + drive + ":", TStatusTag::Information);
  if (!IsVariableDefined(variable_)) {
    SendMessage("Variable :" + variable_ + " - is not defined!", TStatusTag::Error);
    return false;
  }
  int64_t free = -1;
  try {
    TAboutDisk disk;
    // A character that is no letter names no drive, rather than leaving drive C's answer.
    const char letter = drive[0];
    const bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
    if (isLetter) {
      disk.SetDisk(letter);
      free = disk.DiskFree();
    }
  } catch (const std::exception& e) {
    SendMessage("Error getting drive info : " + ExceptionMessage(e), TStatusTag::Error);
    return false;
  }
  if (free < 0) {
    SendMessage("Error getting drive info : " + std::to_string(free), TStatusTag::Error);
    return false;
  }
  SetVariable(variable_, TVariant(free));
  SendMessage("Set Variable \"" + variable_ + "\" to \"" + std::to_string(free) + "\"", TStatusTag::Success);
  return true;
}

bool TDiskInfoAction::DriveText(std::string& drive) {
  if (!driveFromVariable_) {
    drive = drive_;
    return true;
  }
  if (!IsVariableDefined(driveVariable_)) {
    SendMessage("Drive variable not found : \"" + driveVariable_ + "\"", TStatusTag::Error);
    return false;
  }
  SendMessage("Reading drive letter from variable \"" + driveVariable_ + "\"", TStatusTag::Information);
  drive = GetVariableAsString(driveVariable_);
  if (drive.size() == 2 && drive[1] == ':') drive.resize(1);
  return true;
}

}  // namespace quillon

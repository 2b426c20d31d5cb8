#include "plugins/file/checksums/file_crc_action.h"

#include <cstdint>
#include <exception>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/exception.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/utils/file_info.h"
#include "core/utils/string_replace.h"
#include "platform/filesystem/file_system.h"
#include "plugins/file/checksums/checksum_steps.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWFileCRCAction) {
  ActionSummary(c, "Works out a file's CRC32 checksum into a variable, and can fail when it differs from another "
                   "file's or a given value.");
  using T = TKWFileCRCAction;
  c.Property("FileName", &T::fileName_);
  c.Property("KWVariable", &T::variable_).TypeName("TVariableName");
  c.Property("FailIfDiffToFile", &T::failIfDiffToFile_).Default(false);
  c.Property("CompareToFile", &T::compareToFile_);
  c.Property("FailIfDiffToCRC", &T::failIfDiffToCRC_).Default(false);
  c.Property("CompareToCRC", &T::compareToCRC_);
  c.Property("UseDecimal", &T::useDecimal_).Default(false);
}

std::string TKWFileCRCAction::GetFormattedDescription() {
  return ChecksumDescription(
      InternalGetActionName(),
      {fileName_, variable_, failIfDiffToFile_, compareToFile_, failIfDiffToCRC_, compareToCRC_}, "CRC32");
}

bool TKWFileCRCAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (!fileName_.empty()) return true;
  error->AddError("File Name", "Filename has not been set", nullptr);
  return false;
}

void TKWFileCRCAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  for (const char* line : {"[File CRC32]", "FileName=Filename", "KWVariable=Variable",
                           "FailIfDiffToFile=Fail if Different to File", "CompareToFile=Comparison filename",
                           "FailIfDiffToCRC=Fail if Different to CRC", "CompareToCRC=Comparison CRC",
                           "UseDecimal=Use Decimal"}) {
    list.Add(line);
  }
}

void TKWFileCRCAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  for (const char* line :
       {"FileName=The file whose CRC32 is calculated", "KWVariable=The variable that receives the CRC32",
        "FailIfDiffToFile=Fail the action if the CRC32 is different to the CRC32 of the comparison file",
        "CompareToFile=The file to compare the CRC32 with",
        "FailIfDiffToCRC=Fail the action if the CRC32 is different to the comparison CRC32",
        "CompareToCRC=The CRC32 to compare with, in the form the action writes it",
        "UseDecimal=CRCs can be presented as in hexadecimal or decimal - checking this option will use the decimal "
        "format, otherwise hexadecimal will be used"}) {
    list.Add(line);
  }
}

bool TKWFileCRCAction::Execute() {
  static constexpr TChecksumWords kWords{"CRC32", "CRC", "CRC matches: ", false};
  return RunChecksumSteps(
      *this, Files(),
      {fileName_, variable_, failIfDiffToFile_, compareToFile_, failIfDiffToCRC_, compareToCRC_}, kWords,
      [this](const std::string& file, bool secondFile, std::string& sum) { return Compute(file, secondFile, sum); });
}

bool TKWFileCRCAction::Compute(const std::string& file, bool secondFile, std::string& sum) {
  try {
    sum = TFileInfo::GetFileCRC(file, [this] { return GetTerminated() || GetStopSignalled(); });
    if (sum.empty()) {
      SendMessage("CRC32 of file " + ShownPath(*this, secondFile ? compareToFile_ : fileName_, file) + " stopped",
                  TStatusTag::Error);
      return false;
    }
    // "$" and eight hexadecimal digits, written again as an unsigned decimal number.
    if (useDecimal_) sum = std::to_string(uint32_t(std::stoul(sum.substr(1), nullptr, 16)));
    return true;
  } catch (const std::exception& e) {
    // The error names the file: as the message shows it.
    const std::string& text = secondFile ? compareToFile_ : fileName_;
    const std::string shown = ShownPath(*this, text, file);
    SendMessage((secondFile ? "Error getting crc32 for file 2 : " : "Error getting crc32 : ") +
                    FastReplace(ShownMessage(*this, ExceptionMessage(e), text, file), file, shown, true),
                TStatusTag::Error);
    return false;
  }
}

}  // namespace quillon

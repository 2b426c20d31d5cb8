#include "plugins/file/checksums/file_md5_action.h"

#include <exception>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/errno_text.h"
#include "core/base/exception.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/utils/string_replace.h"
#include "platform/filesystem/file_system.h"
#include "plugins/file/checksums/checksum_steps.h"
#include "plugins/file/checksums/hash_alg_md5.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWFileMD5Action) {
  ActionSummary(c, "Works out a file's MD5 checksum into a variable, and can fail when it differs from another file's "
                   "or a given value.");
  using T = TKWFileMD5Action;
  c.Property("FileName", &T::fileName_);
  c.Property("KWVariable", &T::variable_).TypeName("TVariableName");
  c.Property("FailIfDiffToFile", &T::failIfDiffToFile_).Default(false);
  c.Property("CompareToFile", &T::compareToFile_);
  c.Property("FailIfDiffToMD5", &T::failIfDiffToMD5_).Default(false);
  c.Property("CompareToMD5", &T::compareToMD5_);
}

std::string TKWFileMD5Action::GetFormattedDescription() {
  return ChecksumDescription(
      InternalGetActionName(),
      {fileName_, variable_, failIfDiffToFile_, compareToFile_, failIfDiffToMD5_, compareToMD5_}, "MD5");
}

bool TKWFileMD5Action::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (!fileName_.empty()) return true;
  error->AddError("File Name", "Filename has not been set", nullptr);
  return false;
}

void TKWFileMD5Action::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  for (const char* line : {"[File MD5]", "FileName=Filename", "KWVariable=Variable",
                           "FailIfDiffToFile=Fail if Different to File", "CompareToFile=Comparison filename",
                           "FailIfDiffToMD5=Fail if Different to MD5", "CompareToMD5=Comparison MD5"}) {
    list.Add(line);
  }
}

void TKWFileMD5Action::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  for (const char* line :
       {"FileName=The file whose MD5 checksum is calculated", "KWVariable=The variable that receives the MD5 checksum",
        "FailIfDiffToFile=Fail the action if the MD5 is different to the MD5 of the comparison file",
        "CompareToFile=The file to compare the MD5 with",
        "FailIfDiffToMD5=Fail the action if the MD5 is different to the comparison MD5",
        "CompareToMD5=The MD5 to compare with, 32 hexadecimal digits in any case"}) {
    list.Add(line);
  }
}

bool TKWFileMD5Action::Execute() {
  static constexpr TChecksumWords kWords{"MD5", "MD5", "MD5 matches ", true};
  return RunChecksumSteps(
      *this, Files(), {fileName_, variable_, failIfDiffToFile_, compareToFile_, failIfDiffToMD5_, compareToMD5_},
      kWords,
      [this](const std::string& file, bool secondFile, std::string& sum) { return Compute(file, secondFile, sum); });
}

bool TKWFileMD5Action::Compute(const std::string& file, bool secondFile, std::string& sum) {
  try {
    THashAlgMD5 md5(Files());
    md5.SetStopCheck([this] { return GetTerminated() || GetStopSignalled(); });
    THashDigest digest{};
    THashAlg::ClearHash(digest);
    if (!md5.HashFile(file, digest)) {
      const std::string shown = ShownPath(*this, secondFile ? compareToFile_ : fileName_, file);
      if (md5.Stopped()) {
        SendMessage("Hash of file " + shown + " stopped", TStatusTag::Error);
      } else {
        const int error = md5.LastError();
        SendMessage("Hash of file " + shown + " failed" + (error != 0 ? ": " + ErrnoText(error) : std::string()),
                    TStatusTag::Error);
      }
      return false;
    }
    sum = md5.HashToDisplay(digest);
    return true;
  } catch (const std::exception& e) {
    SendMessage("Couldn't compute MD5:", TStatusTag::Error);
    const std::string& text = secondFile ? compareToFile_ : fileName_;
    const std::string shown = ShownPath(*this, text, file);
    SendMessage(FastReplace(ShownMessage(*this, ExceptionMessage(e), text, file), file, shown, true),
                TStatusTag::Error);
    return false;
  }
}

}  // namespace quillon

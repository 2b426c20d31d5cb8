#include "plugins/file/checksums/checksum_steps.h"

#include "core/actions/base_action.h"
#include "core/actions/shown_text.h"
#include "core/base/names.h"
#include "core/base/variant.h"
#include "core/utils/file_name_text.h"
#include "core/utils/path_text.h"
#include "platform/filesystem/file_system.h"

namespace quillon {

namespace {

bool IsFile(IFileSystem& fileSystem, const std::string& name) {
  TFileEntry entry;
  return fileSystem.GetEntry(path_text::ToSlashes(name), entry) == 0 && entry.Kind == TEntryKind::File;
}

bool SameSum(const TChecksumWords& words, const std::string& a, const std::string& b) {
  return words.IgnoreCase ? SameText(a, b) : a == b;
}

}  // namespace

bool RunChecksumSteps(TKWAction& action, IFileSystem& fileSystem, const TChecksumSettings& settings,
                      const TChecksumWords& words, const TChecksumCompute& compute) {
  const std::string shortName = words.Short;
  std::string file;
  if (!action.TryExpandExpression("FileName", settings.FileName, file, true)) return false;
  if (!IsFile(fileSystem, file)) {
    action.SendMessage("File not found: " + ShownPath(action, settings.FileName, file), TStatusTag::Error);
    return false;
  }
  std::string sum;
  if (!compute(file, false, sum)) return false;
  action.SendMessage(std::string(words.Title) + " for " + ShownPath(action, settings.FileName, file) + " is " + sum,
                     TStatusTag::Information);
  if (!settings.Variable.empty()) action.SetVariable(settings.Variable, TVariant(sum));

  if (settings.FailIfDiffToFile) {
    std::string second;
    if (!action.TryExpandExpression("Compare to File", settings.CompareToFile, second, true)) return false;
    if (!IsFile(fileSystem, second)) {
      action.SendMessage("File not found: " + ShownPath(action, settings.CompareToFile, second), TStatusTag::Error);
      return false;
    }
    std::string secondSum;
    if (!compute(second, true, secondSum)) return false;
    if (!SameSum(words, sum, secondSum)) {
      action.SendMessage(shortName + " don't match", TStatusTag::Error);
      action.SendMessage("File 2 " + shortName + ": " + secondSum, TStatusTag::Error);
      return false;
    }
    action.SendMessage(shortName + " matches file: " + ShownPath(action, settings.CompareToFile, second),
                       TStatusTag::Success);
  }

  if (settings.FailIfDiffToSum) {
    std::string given;
    if (!action.TryExpandExpression("Compare to " + shortName, settings.CompareToSum, given, true)) return false;
    if (!SameSum(words, sum, given)) {
      action.SendMessage(shortName + " don't match", TStatusTag::Error);
      action.SendMessage("Compare to " + shortName + ": " + ShownText(action, settings.CompareToSum, given),
                         TStatusTag::Error);
      return false;
    }
    action.SendMessage(words.MatchesPrefix + ShownText(action, settings.CompareToSum, given), TStatusTag::Success);
  }
  action.SendMessage("Success", TStatusTag::Success);
  return true;
}

std::string ChecksumDescription(const std::string& actionName, const TChecksumSettings& settings,
                                const char* sumTitle) {
  std::string comparisons;
  if (settings.FailIfDiffToFile) comparisons += " and compare to file: " + ExtractFileName(settings.CompareToFile);
  if (settings.FailIfDiffToSum) comparisons += std::string(" and compare to ") + sumTitle + ": " + settings.CompareToSum;
  const std::string file = comparisons.empty() ? settings.FileName : ExtractFileName(settings.FileName);
  return actionName + " [" + file + comparisons + "]";
}

}  // namespace quillon

#include "plugins/file/checksums/file_compare_action.h"

#include <cstdlib>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/datetime.h"
#include "core/base/errno_text.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/utils/file_name_text.h"
#include "core/utils/path_text.h"
#include "platform/filesystem/file_system.h"
#include "plugins/file/checksums/hash_alg_md5.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWFileCompareAction) {
  ActionSummary(c, "Compares two files by date, size or MD5 checksum. With Fail set it fails when the files are the "
                   "same (with Inverted set too: when they differ). Without Fail it succeeds and runs its children "
                   "only when the files differ (with Inverted: only when they are the same).");
  using T = TKWFileCompareAction;
  c.Property("FileA", &T::fileA_);
  c.Property("FileB", &T::fileB_);
  c.Property("CompareDate", &T::compareDate_).Default(false);
  c.Property("CompareSize", &T::compareSize_).Default(false);
  c.Property("CompareMD5", &T::compareMD5_).Default(true);
  c.Property("Fail", &T::fail_).Default(false);
  c.Property("Inverted", &T::inverted_).Default(false);
}

namespace {

constexpr int64_t kNanosecondsPerMillisecond = 1'000'000;
constexpr size_t kLongDescription = 100;

// The last-write time as a local date-time, for the date lines.
TDateTime LocalWriteTime(const TFileEntry& entry) {
  const double days = double(entry.WriteTimeNs) / (kMSecsPerDay * double(kNanosecondsPerMillisecond));
  return UniversalToLocal(kUnixDateDelta + days);
}

void RemoveAll(std::string& text, const std::string& part) {
  if (part.empty()) return;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

}  // namespace

std::string TKWFileCompareAction::GetFormattedDescription() {
  std::string text = InternalGetActionName() + " [" + fileA_ + " and " + fileB_ + "]";
  if (text.size() > kLongDescription) RemoveAll(text, ExtractFilePath(fileA_));
  if (text.size() > kLongDescription) RemoveAll(text, ExtractFilePath(fileB_));
  return text;
}

bool TKWFileCompareAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (!fileA_.empty() && !fileB_.empty()) return true;
  error->AddError("File Name", "Missing file name.", nullptr);
  return false;
}

void TKWFileCompareAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  for (const char* line : {"[File Compare]", "FileA=File A", "FileB=File B", "CompareDate=Compare File Dates",
                           "CompareSize=Compare File Sizes", "CompareMD5=Compare MD5 Hashes", "Fail=Fail Action",
                           "Inverted=Inverted Behaviour"}) {
    list.Add(line);
  }
}

void TKWFileCompareAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  for (const char* line :
       {"FileA=The first file to compare", "FileB=The second file to compare",
        "CompareDate=Compare the last modified dates and times of the files",
        "CompareSize=Compare the sizes of the files", "CompareMD5=Compare the MD5 checksums of the files",
        "Fail=If this is set, then the action will fail depending on if the files are the same or not.  If this is "
        "not set, then child actions will be run depending on if the files are the same or not.",
        "Inverted=Inverts the behaviour: fail or run the child actions when the files are the same rather than "
        "different"}) {
    list.Add(line);
  }
}

void TKWFileCompareAction::GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& answer) {
  if (state == nsBeforeChildren && !fail_ && !runChildren_) answer = naDelegateToParent;
}

bool TKWFileCompareAction::Execute() {
  runChildren_ = false;
  std::string first;
  std::string second;
  if (!TryExpandExpression("First File", fileA_, first, true)) return false;
  if (!TryExpandExpression("Second File", fileB_, second, true)) return false;
  TFileEntry entries[2];
  const std::string* names[2] = {&first, &second};
  const std::string shown[2] = {ShownPath(*this, fileA_, first), ShownPath(*this, fileB_, second)};
  for (int i = 0; i < 2; ++i) {
    if (Files().GetEntry(path_text::ToSlashes(*names[i]), entries[i]) != 0 ||
        entries[i].Kind != TEntryKind::File) {
      SendMessage("File doesn't Exist : " + shown[i], TStatusTag::Error);
      return false;
    }
  }
  SendMessage("Comparing file " + shown[0], TStatusTag::Information);
  SendMessage("with file " + shown[1], TStatusTag::Information);
  if (!compareDate_ && !compareSize_ && !compareMD5_) {
    SendMessage("Nothing to compare files by! Choose one or more of date, size or checksum.", TStatusTag::Error);
    return false;
  }
  bool different = false;
  if (compareDate_) CompareDates(entries[0], entries[1], different);
  if (compareSize_) CompareSizes(entries[0], entries[1], different);
  if (compareMD5_ && !different && !CompareDigests(first, second, different)) return false;
  return Outcome(different);
}

void TKWFileCompareAction::CompareDates(const TFileEntry& first, const TFileEntry& second, bool& different) {
  const std::string firstDate = DateToStr(LocalWriteTime(first));
  if (std::llabs(first.WriteTimeNs - second.WriteTimeNs) < kNanosecondsPerMillisecond) {
    SendMessage("Files have the same date (" + firstDate + ")", TStatusTag::Information);
    return;
  }
  different = true;
  SendMessage("Files have different dates (" + firstDate + " vs " + DateToStr(LocalWriteTime(second)) + ")",
              TStatusTag::Error);
}

void TKWFileCompareAction::CompareSizes(const TFileEntry& first, const TFileEntry& second, bool& different) {
  if (first.Size == second.Size) {
    SendMessage("Files are of identical size (" + std::to_string(first.Size) + " bytes)", TStatusTag::Information);
    return;
  }
  different = true;
  SendMessage("Files are different sizes (" + std::to_string(first.Size) + " vs " + std::to_string(second.Size) + ")",
              TStatusTag::Error);
}

bool TKWFileCompareAction::CompareDigests(const std::string& first, const std::string& second, bool& different) {
  THashAlgMD5 md5(Files());
  md5.SetStopCheck([this] { return GetTerminated() || GetStopSignalled(); });
  std::string sums[2];
  const std::string* names[2] = {&first, &second};
  const std::string shown[2] = {ShownPath(*this, fileA_, first), ShownPath(*this, fileB_, second)};
  for (int i = 0; i < 2; ++i) {
    THashDigest digest{};
    if (!md5.HashFile(*names[i], digest)) {
      if (md5.Stopped()) {
        SendMessage("Hash of file " + shown[i] + " stopped", TStatusTag::Error);
        return false;
      }
      SendMessage("Could not compute MD5 for " + shown[i] + ":", TStatusTag::Error);
      SendMessage("Hash of file " + shown[i] + " failed" +
                      (md5.LastError() != 0 ? ": " + ErrnoText(md5.LastError()) : std::string()),
                  TStatusTag::Error);
      return false;
    }
    sums[i] = md5.HashToDisplay(digest);
  }
  if (SameText(sums[0], sums[1])) {
    SendMessage("Files have identical MD5 checksums (MD5: " + sums[0] + ")", TStatusTag::Information);
    return true;
  }
  different = true;
  SendMessage("Files have different MD5 checksums.", TStatusTag::Error);
  SendMessage("File 1 MD5: " + sums[0], TStatusTag::Error);
  SendMessage("File 2 MD5: " + sums[1], TStatusTag::Error);
  return true;
}

bool TKWFileCompareAction::Outcome(bool different) {
  const bool result = inverted_ ? !different : different;
  if (fail_) {
    const char* line = (result != inverted_) ? "Files are different." : "No differences found.";
    SendMessage(line, result ? TStatusTag::Success : TStatusTag::Error);
    return result;
  }
  runChildren_ = result;
  if (!inverted_) {
    SendMessage(result ? "Files are different - running child actions"
                       : "No differences found - not running child actions",
                TStatusTag::Success);
  } else {
    SendMessage(result ? "No differences found - running child actions"
                       : "Files are different - not running child action",
                TStatusTag::Success);
  }
  return true;
}

}  // namespace quillon

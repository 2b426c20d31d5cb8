#include "forms/file_selection.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/base/names.h"
#include "core/base/string_list.h"
#include "core/utils/path_text.h"
#include "core/utils/regular_expression.h"
#include "core/variables/filesets/fileset_mask.h"

namespace quillon {
namespace {

std::string Quoted(std::string_view field) { return "\"" + std::string(field) + "\""; }

struct TWalkEntry {
  std::string Name;
  bool IsFolder = false;  // a real folder, never a link to one
  bool IsFile = false;    // a file, or a link whose target is one
  bool IsHidden = false;
};

// The folder's entries in the search order (by name ignoring ASCII case, then by bytes).
// Nothing for a folder that cannot be read.
std::vector<TWalkEntry> ListFolder(const std::string& folder) {
  std::vector<TWalkEntry> entries;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
  if (!dir) return entries;
  const int fd = ::dirfd(dir.get());
  while (const dirent* item = ::readdir(dir.get())) {
    const std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    struct stat own {};
    if (::fstatat(fd, item->d_name, &own, AT_SYMLINK_NOFOLLOW) != 0) continue;
    TWalkEntry entry;
    entry.Name = name;
    entry.IsHidden = name.front() == '.';
    if (S_ISLNK(own.st_mode)) {
      struct stat target {};
      entry.IsFile = ::fstatat(fd, item->d_name, &target, 0) == 0 && S_ISREG(target.st_mode);
    } else {
      entry.IsFolder = S_ISDIR(own.st_mode);
      entry.IsFile = S_ISREG(own.st_mode);
    }
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(), [](const TWalkEntry& a, const TWalkEntry& b) {
    const int byCase = CompareText(a.Name, b.Name);
    return byCase != 0 ? byCase < 0 : a.Name < b.Name;
  });
  return entries;
}

void WalkFolder(TStringList& sl, const std::string& folder, const std::string& mask, IRegularExpression* regExpr,
                bool recurse, bool includeHidden) {
  const std::vector<TWalkEntry> entries = ListFolder(folder);
  for (const TWalkEntry& entry : entries) {
    if (!entry.IsFile || (entry.IsHidden && !includeHidden)) continue;
    const bool taken = regExpr ? regExpr->IsMatch(entry.Name) : MatchesIncludeMask(entry.Name, mask);
    if (taken) sl.Add(folder + entry.Name);
  }
  if (!recurse) return;
  for (const TWalkEntry& entry : entries) {
    if (entry.IsFolder && (includeHidden || !entry.IsHidden)) {
      WalkFolder(sl, folder + entry.Name + "/", mask, regExpr, recurse, includeHidden);
    }
  }
}

}  // namespace

TFileSelection::TFileSelection(std::string_view line) {
  if (line.empty()) return;
  // Delimited text as the string list reads it: "," between fields, '"' around them, and
  // outside quotes a blank also ends a field.
  TStringList fields;
  fields.SetDelimitedText(line);
  if (fields.Count() != 7) {
    throw EFileSelectionError("Invalid data, expecting 7 strings: \"" + std::string(line) + "\"");
  }
  isFolder_ = fields[0] == "FOLDER";
  size_ = fields[1];
  path_ = fields[2];
  regExprPattern_ = fields[3];
  recurse_ = SameText(fields[4], "YES");
  destination_ = fields[5];
  isRegExpr_ = SameText(fields[6], "YES");
}

std::string TFileSelection::AsString() {
  NormalizePattern();
  return Quoted(isFolder_ ? "FOLDER" : "FILE") + "," + Quoted(size_) + "," + Quoted(path_) + "," +
         Quoted(regExprPattern_) + "," + Quoted(recurse_ ? "YES" : "NO") + "," + Quoted(destination_) + "," +
         Quoted(isRegExpr_ ? "YES" : "NO");
}

std::string TFileSelection::GetRegExprPattern() const {
  if (!isFolder_) return {};
  return regExprPattern_.empty() ? "*.*" : regExprPattern_;
}

std::string TFileSelection::GenerateSelectionString(std::string_view path, std::string_view regExpr) {
  if (regExpr.empty()) return std::string(path);
  return std::string(path) + " <" + std::string(regExpr) + ">";
}

void TFileSelection::ProcessSelection(TStringList& sl) const {
  if (isFolder_) {
    ProcessFolder(sl, path_, GetRegExprPattern(), recurse_, isRegExpr_, true);
    return;
  }
  struct stat target {};
  if (::stat(path_text::ToSlashes(path_).c_str(), &target) == 0 && S_ISREG(target.st_mode)) sl.Add(GetSelection());
}

void TFileSelection::ProcessFolder(TStringList& sl, const std::string& aPath, const std::string& aRegExprPattern,
                                   bool aRecurse, bool aIsRegExpr, bool aIncludeHidden) {
  std::string folder = path_text::ToSlashes(aPath);
  if (folder.empty() || folder.back() != '/') folder += '/';
  std::shared_ptr<IRegularExpression> regExpr;
  // Compiled when the first name is tested, so a folder without files raises nothing.
  if (aIsRegExpr) regExpr = RegEx::NewRegularExpression(aRegExprPattern, RegExOptions{RegExOption::IgnoreCase});
  WalkFolder(sl, folder, aIsRegExpr ? "*.*" : aRegExprPattern, regExpr.get(), aRecurse, aIncludeHidden);
}

}  // namespace quillon

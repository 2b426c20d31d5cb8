/*
 * Turns a selection into one line of seven quoted fields and back, and expands it into file paths.
 * The constructor and AsString share one field order, so a change to one needs the same change in
 * the other. ProcessSelection adds a single file's own path itself and hands a folder to
 * ProcessFolder, which prepares the path and the matcher before WalkFolder recurses. What cannot
 * be found or read adds nothing to the list.
 */
#include "forms/file_selection.h"

#include <memory>
#include <utility>
#include <vector>

#include "core/base/names.h"
#include "core/base/string_list.h"
#include "core/utils/file_search.h"
#include "core/utils/path_text.h"
#include "core/utils/regular_expression.h"
#include "forms/message_text.h"
#include "platform/filesystem/file_system.h"

namespace quillon {
namespace {

// Doubles inner quotes, so a"b becomes "a""b"; an empty field still yields a pair of quotes and so
// keeps its place among the seven.
std::string Quoted(std::string_view field) {
  std::string result = "\"";
  for (char c : field) {
    if (c == '"') result += '"';
    result += c;
  }
  return result + '"';
}

bool HoldsLineBreak(std::string_view field) { return field.find_first_of("\r\n") != std::string_view::npos; }

bool IsHidden(const TFileEntry& entry) { return (entry.Attributes & file_attributes::kHidden) != 0; }

// The folder must end in "/", because entry names are joined straight onto it: "/a/" and "b.txt"
// give "/a/b.txt". A null regExpr leaves the choice to the mask alone.
void WalkFolder(TStringList& sl, const std::string& folder, const std::string& mask, IRegularExpression* regExpr,
                bool recurse, bool includeHidden) {
  IFileSystem& fileSystem = LocalFileSystem();
  // The folder without its trailing "/", as the search takes it ("/" stays).
  const std::string searched = folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
  std::vector<TFileEntry> files;
  // A failed search ends this folder's branch only; paths already in sl stay and the caller goes
  // on with the next folder.
  if (SearchFolder(fileSystem, searched, mask, files) != 0) return;
  for (const TFileEntry& entry : files) {
    if (entry.Kind != TEntryKind::File || (IsHidden(entry) && !includeHidden)) continue;
    if (!regExpr || regExpr->IsMatch(entry.Name)) sl.Add(folder + entry.Name);
  }
  if (!recurse) return;
  std::vector<TFileEntry> folders;
  // Subfolders need a search of their own, since the mask is meant for file names: "*.txt" would
  // not find a folder named "docs".
  if (SearchFolder(fileSystem, searched, "*.*", folders) != 0) return;
  for (const TFileEntry& entry : folders) {
    // A link to a folder is never walked into, so a link back up cannot loop.
    if (entry.Kind == TEntryKind::Directory && !entry.IsLink && (includeHidden || !IsHidden(entry))) {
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
  // The comparison is exact, so "folder" or any other text gives a file selection.
  isFolder_ = fields[0] == "FOLDER";
  size_ = fields[1];
  path_ = fields[2];
  regExprPattern_ = fields[3];
  recurse_ = SameText(fields[4], "YES");
  destination_ = fields[5];
  isRegExpr_ = SameText(fields[6], "YES");
}

// Normalising changes the object itself: a file selection that carried a pattern loses it here,
// which is why the method is not const.
std::string TFileSelection::AsString() {
  NormalizePattern();
  return Quoted(isFolder_ ? "FOLDER" : "FILE") + "," + Quoted(size_) + "," + Quoted(path_) + "," +
         Quoted(regExprPattern_) + "," + Quoted(recurse_ ? "YES" : "NO") + "," + Quoted(destination_) + "," +
         Quoted(isRegExpr_ ? "YES" : "NO");
}

std::string TFileSelection::LineBreakProblem() const {
  const std::string kept = ", and a list of selections keeps each on one line";
  // The path is tested first because the messages for the other fields quote it.
  if (HoldsLineBreak(path_)) return "The path \"" + ShownInMessage(path_) + "\" holds a line break" + kept;
  const std::pair<const char*, const std::string*> others[] = {
      {"pattern", &regExprPattern_}, {"destination", &destination_}, {"size", &size_}};
  for (const auto& [name, field] : others) {
    if (HoldsLineBreak(*field)) {
      return std::string("The ") + name + " \"" + ShownInMessage(*field) + "\" of \"" + ShownInMessage(path_) +
             "\" holds a line break" + kept;
    }
  }
  return {};
}

std::string TFileSelection::GetRegExprPattern() const {
  if (!isFolder_) return {};
  return regExprPattern_.empty() ? "*.*" : regExprPattern_;
}

// The path "/data" with the pattern "*.txt" gives "/data <*.txt>"; without a pattern the path
// stands alone.
std::string TFileSelection::GenerateSelectionString(std::string_view path, std::string_view regExpr) {
  if (regExpr.empty()) return std::string(path);
  return std::string(path) + " <" + std::string(regExpr) + ">";
}

void TFileSelection::ProcessSelection(TStringList& sl) const {
  if (isFolder_) {
    ProcessFolder(sl, path_, GetRegExprPattern(), recurse_, isRegExpr_, true);
    return;
  }
  TFileEntry entry;
  if (LocalFileSystem().GetEntry(path_text::ToSlashes(path_), entry) == 0 && entry.Kind == TEntryKind::File) {
    // For a file GetSelection is the bare path, added as it is stored and not in the slashed form
    // used for the lookup.
    sl.Add(GetSelection());
  }
}

void TFileSelection::ProcessFolder(TStringList& sl, const std::string& aPath, const std::string& aRegExprPattern,
                                   bool aRecurse, bool aIsRegExpr, bool aIncludeHidden) {
  std::string folder = path_text::ToSlashes(aPath);
  if (folder.empty() || folder.back() != '/') folder += '/';
  std::shared_ptr<IRegularExpression> regExpr;
  // Compiled when the first name is tested, so a folder without files raises nothing.
  if (aIsRegExpr) regExpr = RegEx::NewRegularExpression(aRegExprPattern, RegExOptions{RegExOption::IgnoreCase});
  // With an expression the mask is opened to "*.*", so that the expression and not the mask picks
  // the names.
  WalkFolder(sl, folder, aIsRegExpr ? "*.*" : aRegExprPattern, regExpr.get(), aRecurse, aIncludeHidden);
}

}  // namespace quillon

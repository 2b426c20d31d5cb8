// An ordered list of file selections as a disc action stores it, one text line a selection,
// and the list file that keeps it (UTF-16 LE with a byte-order mark, CR LF after every line).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/file_selection.h"

namespace quillon {

class TStringList;

class TFileSelectionList {
 public:
  TFileSelectionList() = default;
  // One selection a line; a line that cannot be read leaves the list empty and raises.
  explicit TFileSelectionList(const TStringList& lines);
  // The lines of a list file, read by its byte-order mark, else as ANSI text.
  static std::unique_ptr<TFileSelectionList> FromFile(const std::string& fileName);

  // Clears lines and adds one text line a selection.
  void SaveSelections(TStringList& lines);
  // Replaces the file through a temporary file beside it. Raises EFileSelectionError, naming
  // the file and the selection, and leaves the file as it was when a selection would not read
  // back as it stands (a line break in a field, a path that is no UTF-8 text).
  void SaveSelectionsToFile(const std::string& fileName);

  // Reads a selection from the line (empty: an empty selection) and appends it; the list
  // keeps it.
  TFileSelection& AddSelection(std::string_view line);
  // Entries are the same when identity texts and destinations are equal, case and all.
  bool DoesSelectionExist(const std::string& fullPath, const std::string& destination) const;
  TFileSelection* FindSelection(const std::string& fullPath, const std::string& destination) const;
  void DeleteSelection(const std::string& fullPath, const std::string& destination);
  // Raises EFileSelectionError "Index out of bounds" outside 0 .. count - 1.
  TFileSelection& GetSelectionAtIndex(int index) const;
  int GetSelectionCount() const { return int(selections_.size()); }
  // A copy read back from each entry's text form, so it carries the normalised patterns.
  std::unique_ptr<TFileSelectionList> Clone();

 private:
  std::vector<std::unique_ptr<TFileSelection>> selections_;
};

}  // namespace quillon

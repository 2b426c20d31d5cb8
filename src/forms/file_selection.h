// One file, or one folder with a file pattern, that goes onto a disc image, and the folder of
// the image it lands in; its one-line text form and the file paths it stands for.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "core/base/exception.h"

namespace quillon {

class TStringList;

// A line that is no selection, or an index outside a list.
QUILLON_DECLARE_EXCEPTION(EFileSelectionError, Exception);

class TFileSelection {
 public:
  // An empty selection: a file selection with empty texts and destination "\".
  TFileSelection() = default;
  // Reads the text form; raises EFileSelectionError "Invalid data, expecting 7 strings: "
  // with the line in double quotes when it does not hold seven fields.
  explicit TFileSelection(std::string_view line);

  // The seven quoted fields, after NormalizePattern; a double quote inside a field is doubled,
  // so the reader takes it back as one.
  std::string AsString();
  // Why the text form cannot keep the selection: a field holding a line break would split
  // its line. Names the path; empty when the selection can be kept.
  std::string LineBreakProblem() const;
  // What the stored pattern becomes once normalised: nothing for a file, "*.*" for a folder
  // without one. Explicit, so that reading a selection never changes it.
  void NormalizePattern() { regExprPattern_ = GetRegExprPattern(); }

  // The pattern as it is used: empty for a file, "*.*" for a folder without one.
  std::string GetRegExprPattern() const;
  // The identity text: the path, and for a folder its pattern in angle brackets.
  std::string GetSelection() const { return GenerateSelectionString(path_, GetRegExprPattern()); }
  static std::string GenerateSelectionString(std::string_view path, std::string_view regExpr);

  // Appends the full paths of the files the selection stands for: an existing file (a link
  // counts when its target exists), or what the folder walk finds.
  void ProcessSelection(TStringList& sl) const;
  // The files of aPath whose names the mask takes, or the regular expression (any case,
  // anywhere in the name) matches; hidden ones only with aIncludeHidden; with aRecurse the
  // same in every subfolder, depth first. Links to folders are not walked into. Each folder's
  // entries come by name ignoring ASCII case, then by bytes. A folder that cannot be read
  // gives nothing; a bad regular expression raises when the first file is tested.
  static void ProcessFolder(TStringList& sl, const std::string& aPath, const std::string& aRegExprPattern,
                            bool aRecurse, bool aIsRegExpr, bool aIncludeHidden);

  const std::string& GetPath() const { return path_; }
  void SetPath(std::string value) { path_ = std::move(value); }
  // The pattern as stored, before normalising.
  const std::string& GetStoredPattern() const { return regExprPattern_; }
  void SetRegExprPattern(std::string value) { regExprPattern_ = std::move(value); }
  bool GetIsRegExpr() const { return isRegExpr_; }
  void SetIsRegExpr(bool value) { isRegExpr_ = value; }
  bool GetIsFolder() const { return isFolder_; }
  void SetIsFolder(bool value) { isFolder_ = value; }
  bool GetRecurse() const { return recurse_; }
  void SetRecurse(bool value) { recurse_ = value; }
  const std::string& GetSize() const { return size_; }
  void SetSize(std::string value) { size_ = std::move(value); }
  // A folder of the image, with a leading "\" ("\" is its root); never a host path.
  const std::string& GetDestination() const { return destination_; }
  void SetDestination(std::string value) { destination_ = std::move(value); }

 private:
  std::string path_;
  bool isFolder_ = false;
  bool recurse_ = false;
  std::string size_;
  std::string regExprPattern_;
  bool isRegExpr_ = false;
  std::string destination_ = "\\";
};

}  // namespace quillon

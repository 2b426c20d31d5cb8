// The two dialogs of the compiler pages as models: the resource-list editor (rows of a file and
// an optional identifier, kept as "file=identifier,file" text) and the code-page picker.
#pragma once

#include <string>
#include <vector>

namespace quillon {

class TResourceListEditor {
 public:
  struct TRow {
    std::string File;
    std::string Identifier;
  };

  // Splits the list text at "," into rows; "file=identifier" gives both cells.
  explicit TResourceListEditor(const std::string& list);

  const std::vector<TRow>& Rows() const { return rows_; }
  int Current() const { return current_; }
  void SetCurrent(int row) { current_ = row; }
  void SetCell(int row, const std::string& file, const std::string& identifier);

  // Appends an empty row and makes it current.
  void Add();
  // Removes the current row; the only row left is cleared instead.
  void Delete();
  bool CanAdd() const;
  bool CanDelete() const;
  // The rows joined by ",": file=identifier, or the file alone.
  std::string ListText() const;

 private:
  std::vector<TRow> rows_;
  int current_ = 0;
};

class TCodePageForm {
 public:
  TCodePageForm();

  static constexpr const char* kCaption = "Choose a Code page";
  // "65001 - UTF-8": the number, " - " and the name.
  const std::vector<std::string>& Lines() const { return lines_; }
  void Select(int index) { selected_ = index; }
  // False with the message "Please select a code page." while nothing is selected.
  bool Confirm(std::string& message) const;
  // The number before the first blank of the selected line; 0 when it is none.
  int ChosenCodePage() const;

 private:
  std::vector<std::string> lines_;
  int selected_ = -1;
};

}  // namespace quillon

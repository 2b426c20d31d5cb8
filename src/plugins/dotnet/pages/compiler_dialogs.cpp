/*
 * Keeps the state of two dialogs apart from any window. The resource editor turns comma-separated
 * text into rows, tracks a current row for adding and deleting, and joins the rows again. The code
 * page picker holds display lines and reads the chosen number back out of the line's text.
 */
#include "plugins/dotnet/pages/compiler_dialogs.h"

#include "core/base/trim.h"
#include "core/utils/unicode_helpers.h"

namespace quillon {

TResourceListEditor::TResourceListEditor(const std::string& list) {
  std::size_t start = 0;
  // Runs one step past the end so that the last item is closed like the others. "a.res=x,,b.res"
  // gives two rows, as the empty item is skipped; only the first "=" splits an item.
  for (std::size_t i = 0; i <= list.size(); ++i) {
    if (i != list.size() && list[i] != ',') continue;
    const std::string item = list.substr(start, i - start);
    start = i + 1;
    if (item.empty()) continue;
    const std::size_t equals = item.find('=');
    rows_.push_back(equals == std::string::npos ? TRow{item, ""}
                                                : TRow{item.substr(0, equals), item.substr(equals + 1)});
  }
  // There must be at least one row, because CanAdd reads the last one and Delete keeps one.
  if (rows_.empty()) rows_.push_back({});
}

void TResourceListEditor::SetCell(int row, const std::string& file, const std::string& identifier) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  rows_[row] = {file, identifier};
}

void TResourceListEditor::Add() {
  if (!CanAdd()) return;
  rows_.push_back({});
  current_ = static_cast<int>(rows_.size()) - 1;
}

void TResourceListEditor::Delete() {
  if (!CanDelete()) return;
  if (rows_.size() == 1) {
    rows_[0] = {};
    return;
  }
  rows_.erase(rows_.begin() + current_);
  // After deleting the last of three rows, current moves from 2 to 1.
  if (current_ >= static_cast<int>(rows_.size())) current_ = static_cast<int>(rows_.size()) - 1;
}

// A new row needs a file in the last one, so empty rows do not pile up.
bool TResourceListEditor::CanAdd() const { return !rows_.back().File.empty(); }

bool TResourceListEditor::CanDelete() const {
  if (current_ < 0 || current_ >= static_cast<int>(rows_.size())) return false;
  return current_ > 0 || !rows_[0].File.empty();
}

std::string TResourceListEditor::ListText() const {
  std::string text;
  for (const TRow& row : rows_) {
    if (row.File.empty() && row.Identifier.empty()) continue;
    if (!text.empty()) text += ',';
    text += row.Identifier.empty() ? row.File : row.File + "=" + row.Identifier;
  }
  return text;
}

TCodePageForm::TCodePageForm() {
  for (int page : TUnicodeUtils::KnownCodePages()) {
    lines_.push_back(std::to_string(page) + " - " + TUnicodeUtils::CodePageToString(page));
  }
}

bool TCodePageForm::Confirm(std::string& message) const {
  if (selected_ >= 0 && selected_ < static_cast<int>(lines_.size())) return true;
  message = "Please select a code page.";
  return false;
}

int TCodePageForm::ChosenCodePage() const {
  // Checked here too, so calling this without Confirm gives 0.
  if (selected_ < 0 || selected_ >= static_cast<int>(lines_.size())) return 0;
  const std::string& line = lines_[selected_];
  const std::string number = line.substr(0, line.find(' '));
  try {
    return std::stoi(number);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace quillon

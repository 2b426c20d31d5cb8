/*
 * Keeps an editable table of names and values and converts it to and from name=value lines. At
 * least one row exists at all times, and the current index stays within the rows; the button rules
 * and the deletion rely on both. Add and Delete do not check those rules themselves, so callers
 * ask CanAdd and CanDelete first.
 */
#include "plugins/dotnet/pages/name_value_grid.h"

#include <algorithm>

#include "core/base/string_list.h"
#include "core/base/trim.h"

namespace quillon {

void TNameValueGrid::Load(const TStringList& lines) {
  rows_.clear();
  for (const std::string& line : lines) {
    // Only the first sign splits: "A=B=C" gives the name "A" and the value "B=C". A line without
    // one becomes a name with an empty value.
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
      rows_.push_back({line, {}});
    } else {
      rows_.push_back({line.substr(0, eq), line.substr(eq + 1)});
    }
  }
  // CanAdd and CanDelete read the last and first row unchecked, so the table must not be empty.
  if (rows_.empty()) rows_.push_back({});
  current_ = 0;
  focused_ = TCell::Name;
}

void TNameValueGrid::Save(TStringList& lines) const {
  lines.Clear();
  for (const TRow& row : rows_) {
    if (!IsBlankText(row.Name)) lines.Add(row.Name + "=" + row.Value);
  }
}

void TNameValueGrid::Clear() {
  rows_.assign(1, TRow{});
  current_ = 0;
  focused_ = TCell::Name;
}

void TNameValueGrid::SetCurrent(int index) { current_ = std::clamp(index, 0, RowCount() - 1); }

bool TNameValueGrid::CanAdd() const { return !rows_.back().Name.empty(); }

bool TNameValueGrid::CanDelete() const {
  if (current_ > 0) return true;
  return !rows_.front().Name.empty();
}

void TNameValueGrid::Add() {
  rows_.push_back({});
  current_ = RowCount() - 1;
  focused_ = TCell::Name;
}

void TNameValueGrid::Delete() {
  if (rows_.size() == 1) {
    rows_.front() = {};
  } else {
    rows_.erase(rows_.begin() + current_);
  }
  // Deleting the last of three rows leaves index 2 beyond the end, so it drops to 1.
  current_ = std::min(current_, RowCount() - 1);
  focused_ = rows_.front().Name.empty() ? TCell::Name : TCell::Value;
}

void TNameValueGrid::AppendName(const std::string& name) {
  if (rows_.size() == 1 && rows_.front().Name.empty() && rows_.front().Value.empty()) {
    rows_.front().Name = name;
  } else {
    rows_.push_back({name, {}});
  }
  current_ = RowCount() - 1;
}

int TNameValueGrid::IndexOfName(std::string_view name) const {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].Name == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace quillon

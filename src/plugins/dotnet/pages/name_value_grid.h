// The two-column name/value grid of the .NET pages (MSBuild properties, AssemblyInfo attributes,
// NAnt properties, NDoc documenter values, XSL arguments): its rows as name=value lines, the
// current row, and the rules of its Add and Delete buttons.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class TStringList;

class TNameValueGrid {
 public:
  struct TRow {
    std::string Name;
    std::string Value;
  };
  enum class TCell { Name, Value };

  TNameValueGrid() { Clear(); }

  // One row per line, split at the first "="; no lines give one empty row.
  void Load(const TStringList& lines);
  // The rows as name=value lines, leaving out those whose trimmed name is empty.
  void Save(TStringList& lines) const;
  // Back to one empty row.
  void Clear();

  const std::vector<TRow>& Rows() const { return rows_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  TRow& Row(int index) { return rows_.at(static_cast<std::size_t>(index)); }
  int Current() const { return current_; }
  void SetCurrent(int index);
  // The cell the host focuses after Add or Delete.
  TCell FocusedCell() const { return focused_; }

  // Add: enabled while the last row has a name.
  bool CanAdd() const;
  // Delete: enabled on a row other than the first, and on the first only when it has a name.
  bool CanDelete() const;
  // Appends an empty row, makes it current and focuses its name cell.
  void Add();
  // Removes the current row, or empties it when it is the only one; the row at the same place
  // (or the last) becomes current.
  void Delete();
  // Appends a row with the name and an empty value, filling an only, empty row instead.
  void AppendName(const std::string& name);
  // The first row of that name (exact), or -1.
  int IndexOfName(std::string_view name) const;

 private:
  std::vector<TRow> rows_;
  int current_ = 0;
  TCell focused_ = TCell::Name;
};

}  // namespace quillon

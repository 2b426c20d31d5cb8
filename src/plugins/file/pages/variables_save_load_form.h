// The "Details" page of Save Variables to INI and Load Variables from INI: the INI file, and a
// grid of the variables the action sees, checked when listed, with a type for loading; "Save
// all" takes the grid's place for saving.
#pragma once

#include <string>
#include <vector>

#include "forms/pages/page_model.h"

namespace quillon {

class TVariablesSaveLoadForm : public TPageModel {
 public:
  struct TRow {
    bool Checked = false;
    std::string Variable;
    std::string Type = "String";  // "String", "Integer" or "Boolean"
  };

  TVariablesSaveLoadForm();

  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;

  const std::vector<TRow>& Rows() const { return rows_; }
  // The user's edits of the grid; the selection label follows.
  void SetChecked(std::size_t row, bool checked);
  void SetType(std::size_t row, const std::string& type);
  void BrowseIniFile();

 private:
  void ShowSelectedCount(std::size_t count);

  std::vector<TRow> rows_;
  bool loading_ = false;
};

}  // namespace quillon

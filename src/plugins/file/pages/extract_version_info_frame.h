// The "Details" page of Extract Version Info: the file, a grid of field and variable rows
// edited through the field-and-variable dialog, and the two ignore switches.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "forms/pages/page_model.h"

namespace quillon {

class TExtractFileVersionInfoFrame : public TPageModel {
 public:
  TExtractFileVersionInfoFrame();

  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
  void UpdateActions() override;

  // The grid: "File Version Info" and "Save to Variable" of each row, and the selected row.
  std::vector<std::pair<std::string, std::string>> Rows;
  int SelectedRow = -1;

  void BrowseFile();
  void AddRow();
  void DeleteRow();
  void MoveUp();
  void MoveDown();
  // Either column's button: the dialog, prefilled with the row's pair, writes back on OK.
  void EditRow(int row);
};

}  // namespace quillon

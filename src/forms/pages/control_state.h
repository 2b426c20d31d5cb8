// What a page model knows of one control: the values the host draws and the user changes.
// Pixel layout and pictures stay with the host.
#pragma once

#include <string>
#include <vector>

namespace quillon {

struct TControlState {
  std::string Text;     // edits, combo boxes, labels' text
  std::string Caption;  // check boxes, buttons, menu entries, headings
  bool Checked = false;
  bool Grey = false;  // a check box in its third, undecided state
  bool Enabled = true;
  bool Visible = true;
  std::vector<std::string> Items;  // list and combo boxes
  int ItemIndex = -1;              // the focused or chosen item; -1 for none
  std::vector<int> Selected;       // multi-select lists: the chosen items, ascending
};

}  // namespace quillon

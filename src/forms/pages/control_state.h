// What a page model knows of one control: the values the host draws and the user changes.
// Pixel layout and pictures stay with the host.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quillon {

struct TControlState {
  std::string Text;     // edits, combo boxes, labels' text
  std::string Caption;  // check boxes, buttons, menu entries, headings; an edit's or combo's label
  std::string Hint;     // the tip shown while the pointer rests on the control
  bool Checked = false;
  bool Grey = false;  // a check box in its third, undecided state
  bool Enabled = true;
  bool Visible = true;
  std::vector<std::string> Items;  // list and combo boxes
  int ItemIndex = -1;              // the focused or chosen item; -1 for none
  std::vector<int> Selected;       // multi-select lists: the chosen items, ascending
};

// A control's first state, named by what sets it apart.
inline TControlState CaptionState(std::string caption) {
  TControlState state;
  state.Caption = std::move(caption);
  return state;
}
inline TControlState TextState(std::string text) {
  TControlState state;
  state.Text = std::move(text);
  return state;
}
inline TControlState ItemsState(std::vector<std::string> items) {
  TControlState state;
  state.Items = std::move(items);
  return state;
}
inline TControlState VisibleState(bool visible) {
  TControlState state;
  state.Visible = visible;
  return state;
}

}  // namespace quillon

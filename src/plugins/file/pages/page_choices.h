// What the file package's pages offer to choose from (the project's file sets, whose names the
// file-set list gives, and the action's variables) and the save dialog some of them open.
#pragma once

#include <string>
#include <vector>

#include "core/variables/filesets/fileset_list.h"
#include "forms/pages/page_binding.h"

namespace quillon {

class IKWAction;

// The variables the action can write, as its variable lists show them.
std::vector<std::string> ActionVariableNames(IKWAction& action);

struct TSaveDialog {
  std::string Title;
  std::string Filter;
  std::string DefaultExt;
};
// A save dialog starting where the current text, expanded through the action (never raising),
// points; true with the chosen name when the user confirmed.
bool BrowseForSaveFile(IKWAction* action, const std::string& current, const TSaveDialog& dialog, std::string& chosen);

// An enumeration shown as radio buttons, one per member in order: reading checks the member's
// button (the bound control is the first), writing stores the checked one (the first when none).
TPageConverter RadioButtonsConverter(TPageModel& page, std::vector<std::string> buttons);
// A string-list property shown as a memo, one item per line.
TPageConverter MemoConverter();

}  // namespace quillon

// What the text actions' pages share: a variable list filled from the action, a pair of radio
// buttons that edits a Boolean, and a browse button that puts the chosen file into its edit.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "forms/pages/page_binding.h"

namespace quillon {

class IInterface;
class TPageModel;
struct TControlState;

// A combo box of the action's variables. With an empty entry first when withEmpty is set;
// only variables the action may update when updatableOnly is set. The stored name is shown
// even when the list lacks it.
TPageConverter VariableListConverter(bool withEmpty, bool updatableOnly);

// Two radio buttons: the property is True while `whenTrue` is checked, and `whenFalse` shows
// the opposite.
TPageConverter RadioPairConverter(TPageModel& page, std::string whenFalse);

// Radio buttons that stand for an enumeration's members in order; bound to the first of them.
TPageConverter RadioGroupConverter(TPageModel& page, std::vector<std::string> radios);

// A memo whose lines are stored each followed by a line break, as a memo hands its text over.
TPageConverter MemoLinesConverter();

// The file dialog of a browse button through the page's action (which expands the edit's
// text first); the choice goes into the edit. False when the user cancelled.
bool BrowseIntoEdit(const std::shared_ptr<IInterface>& action, TControlState& edit, const std::string& title,
                    const std::string& filter, const std::string& defaultExt = {});

}  // namespace quillon

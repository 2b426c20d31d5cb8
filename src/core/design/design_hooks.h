// The hooks through which the IDE host takes part in design-time editing: showing a page of
// an action's properties and the zoom editor for long texts. Both stay empty outside the IDE.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace quillon {

class IStringExpand;
class TObject;

// Shows the named page of the properties of the action being edited.
using TKWShowActionPropertiesMethod = std::function<void(const std::string& page)>;

// Edits text in the host's zoom editor; true when the user confirmed. usePercent offers the
// variables in "%name%" form; useCurrentForEvaluation evaluates with current values.
using TEditTextFieldFunc =
    std::function<bool(TObject* owner, std::string& text, bool usePercent, bool useCurrentForEvaluation,
                       const std::shared_ptr<IStringExpand>& expander, int cursorPosition)>;

TKWShowActionPropertiesMethod KWShowActionPropertiesMethod();
void SetKWShowActionPropertiesMethod(TKWShowActionPropertiesMethod method);

TEditTextFieldFunc EditTextFieldFunc();
void SetEditTextFieldFunc(TEditTextFieldFunc func);

// The installed zoom editor's answer; false, with the text unchanged, when none is installed.
bool EditTextField(TObject* owner, std::string& text, bool usePercent, bool useCurrentForEvaluation,
                   const std::shared_ptr<IStringExpand>& expander, int cursorPosition);

}  // namespace quillon

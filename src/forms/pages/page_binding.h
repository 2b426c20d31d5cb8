// One row of a page's binding table: which control edits which published property, how the
// value turns into the control's state and back, and when the control is enabled.
#pragma once

#include <functional>
#include <string>

namespace quillon {

class TObject;
class TPageModel;
class TPropertyInfo;
struct TControlState;

struct TPageConverter {
  std::function<void(const TObject& action, const TPropertyInfo& property, TControlState& control)> Read;
  std::function<void(TObject& action, const TPropertyInfo& property, const TControlState& control)> Write;
};

// A string property shown as the control's text.
TPageConverter TextConverter();
// A Boolean property shown as a check box.
TPageConverter CheckedConverter();
// An enumeration (or integer) property whose ordinal is the item index of a list.
TPageConverter OrdinalIndexConverter();
// An integer property shown as decimal text; the text must be a number within the property's
// range (lowest to highest), else writing raises EKWException naming the property and text.
TPageConverter NumberTextConverter(int64_t lowest, int64_t highest);

using TEnableRule = std::function<bool(const TPageModel& page)>;

struct TPageBinding {
  std::string Control;
  std::string Property;  // empty: the row only enables the control
  TPageConverter Converter;
  TEnableRule Enabled;  // empty: the control keeps its state
};

}  // namespace quillon

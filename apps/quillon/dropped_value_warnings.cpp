#include "quillon/dropped_value_warnings.h"

#include "core/project/formats/dropped_value.h"

namespace quillon {

TDroppedValueWarnings::TDroppedValueWarnings(const std::string& projectFile, std::ostream& err)
    : projectFile_(projectFile), err_(err) {
  SetDroppedValueListener([this](const TDroppedValue& dropped) {
    if (!warned_.emplace(dropped.Line, dropped.Column).second) return;
    err_ << "Warning: " << projectFile_ << ':' << dropped.Line;
    if (dropped.Column > 0) err_ << ':' << dropped.Column;
    err_ << ": " << DroppedValueText(dropped) << '\n';
  });
}

TDroppedValueWarnings::~TDroppedValueWarnings() { SetDroppedValueListener(nullptr); }

}  // namespace quillon

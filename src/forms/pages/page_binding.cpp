/*
 * Supplies the ready-made converters for the rows of a page's binding table. In each pair the
 * first function carries a property's value into the control's state and the second carries it
 * back. They hold no state except the limits that NumberTextConverter captures.
 */
#include "forms/pages/page_binding.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "core/actions/property_pages.h"
#include "core/base/reflection/class_info.h"
#include "core/base/reflection/property_info.h"
#include "forms/pages/control_state.h"

namespace quillon {

TPageConverter TextConverter() {
  return {[](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            control.Text = property.GetStr(action);
          },
          [](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            property.SetStr(action, control.Text);
          }};
}

TPageConverter CheckedConverter() {
  return {[](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            control.Checked = property.GetOrd(action) != 0;
            // A Boolean has no undecided value, so a grey state left from before is cleared.
            control.Grey = false;
          },
          [](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            property.SetOrd(action, control.Checked ? 1 : 0);
          }};
}

TPageConverter OrdinalIndexConverter() {
  return {[](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            const int64_t ordinal = property.GetOrd(action);
            // The items must be filled before the read: with three items the ordinals 0 to 2 are
            // chosen, while 3 or an empty list gives -1.
            control.ItemIndex = ordinal >= 0 && ordinal < int64_t(control.Items.size()) ? int(ordinal) : -1;
          },
          [](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            // With nothing chosen the property keeps its value, so an ordinal that the list could
            // not show is not overwritten.
            if (control.ItemIndex >= 0) property.SetOrd(action, control.ItemIndex);
          }};
}

TPageConverter NumberTextConverter(int64_t lowest, int64_t highest) {
  return {[](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            control.Text = std::to_string(property.GetOrd(action));
          },
          [lowest, highest](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            int64_t value = 0;
            const char* end = control.Text.data() + control.Text.size();
            const auto [at, error] = std::from_chars(control.Text.data(), end, value);
            // Parsing stops at the first character that is no digit, so the end check refuses
            // "12x"; a leading blank or "+" and a number too large for 64 bits fail as errors. The
            // property is set only after these checks.
            if (control.Text.empty() || error != std::errc() || at != end || value < lowest || value > highest) {
              throw EKWException("'" + control.Text + "' is not a valid value for " + property.Name() + " (" +
                                 std::to_string(lowest) + " to " + std::to_string(highest) + ")");
            }
            property.SetOrd(action, value);
          }};
}

}  // namespace quillon

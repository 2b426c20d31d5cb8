/*
 * Converts between a date property held as a float and a control's text, using two lambdas, one
 * for reading and one for writing.
 */
#include "plugins/file/pages/date_edit_converter.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/base/datetime.h"
#include "core/actions/property_pages.h"
#include "core/base/reflection/property_info.h"
#include "forms/pages/control_state.h"

namespace quillon {

TPageConverter DateEditConverter() {
  return {[](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            control.Text = FormatDateTime("yyyy-mm-dd", property.GetFloat(action));
          },
          [](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            int year = 0, month = 0, day = 0;
            TDateTime date = 0;
            // Three integers must parse before TryEncodeDate is asked: "2024-05" gives 2 and
            // fails. The throw comes before SetFloat, so the property keeps its old value.
            if (std::sscanf(control.Text.c_str(), "%d-%d-%d", &year, &month, &day) != 3 ||
                !TryEncodeDate(year, month, day, date)) {
              throw EKWException("'" + control.Text + "' is not a valid date");
            }
            // The fraction is the time of day, so 45000.75 would become 45000.
            property.SetFloat(action, std::trunc(date));
          }};
}

}  // namespace quillon

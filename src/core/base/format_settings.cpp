/*
 * Keeps the defaults in a function-local static, built on first call.
 */
#include "core/base/format_settings.h"

namespace quillon {

const FormatSettings& DefaultFormatSettings() {
  static const FormatSettings settings;
  return settings;
}

}  // namespace quillon

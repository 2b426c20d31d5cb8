#include "core/base/errno_text.h"

#include <string.h>

#include "core/base/shown_name.h"

namespace quillon {

std::string ErrnoText(int error) {
  char buffer[256];
  // The GNU form answers the text, which may or may not live in the buffer.
  return strerror_r(error, buffer, sizeof buffer);
}

std::string FileErrorText(std::string_view what, std::string_view path, int error, std::string_view separator) {
  std::string message(what);
  message += " \"";
  message += ShownName(path);
  message += '"';
  message += separator;
  message += ErrnoText(error);
  return message;
}

}  // namespace quillon

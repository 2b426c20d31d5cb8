// The escapes of property values in the text project format: the writer escapes every value it
// writes after "=", the reader undoes them, so values may hold quotes, "=", "+" and ">".
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// Backslash, double quote, "+", "=" and ">" each get a backslash before them.
std::string EscapeString(std::string_view text);
// The reverse: UnEscapeString(EscapeString(x)) == x for every x.
std::string UnEscapeString(std::string_view text);

}  // namespace quillon

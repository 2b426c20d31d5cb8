// A user's text as an error message shows it on one line: a file name may hold line breaks
// and bytes that are no UTF-8, which would cut the message or garble it.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// The text with CR, LF and each byte that is no UTF-8 written as \r, \n and \xNN.
std::string ShownInMessage(std::string_view text);

}  // namespace quillon

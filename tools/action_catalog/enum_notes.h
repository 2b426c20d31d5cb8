// A few words on each member of the enumerations that action properties use, for the
// catalogue's tables of members.
#pragma once

#include <string_view>

namespace quillon {

// Null when the member has none.
const char* FindEnumMemberNote(std::string_view type, std::string_view member);

}  // namespace quillon

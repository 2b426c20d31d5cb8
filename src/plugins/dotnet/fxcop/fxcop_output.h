// The "Messages" count in FxCopCmd.exe's output: a line "Messages  : N ..." carries the number of
// analysis messages, which the FxCop action reports as a run metric.
#pragma once

#include <cstdint>
#include <string_view>

namespace quillon {

// True when the line begins with "Messages  : "; count is then the number before the next blank
// (0 when there is no blank, or what stands there is no decimal number).
bool FxCopMessagesCount(std::string_view line, int32_t& count);

}  // namespace quillon

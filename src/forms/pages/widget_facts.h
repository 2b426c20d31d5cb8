// Facts about the shared forms' widgets that pages rely on, kept in one place so the host that
// draws them and the page models agree.
#pragma once

#include <cstdint>

namespace quillon::widget_facts {

// A heading's bevel starts this far right of the heading's right edge and ends at kBevelRight.
inline constexpr int kBevelGap = 10;
inline constexpr int kBevelRight = 490;

// The colour ($BBGGRR) that marks an entry the user must correct.
inline constexpr uint32_t kAttentionColour = 0x8080FF;

// Virtual key codes the forms answer or send.
inline constexpr int kKeyDelete = 46;
inline constexpr int kKeyF4 = 115;  // the host opens its variable editor

// Where a heading's bevel lies for a heading whose right edge is at headingRight.
struct TBevelSpan {
  int Left;
  int Width;
};
constexpr TBevelSpan BevelBeside(int headingRight) {
  const int left = headingRight + kBevelGap;
  return {left, left < kBevelRight ? kBevelRight - left : 0};
}

}  // namespace quillon::widget_facts

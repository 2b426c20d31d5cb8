#include "core/utils/passed_text_pages.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

constexpr std::size_t kMiB = std::size_t(1) << 20;

std::size_t CountOf(const std::string& text, std::size_t from, std::size_t to, char c) {
  std::size_t n = 0;
  for (std::size_t i = from; i < to; ++i) n += text[i] == c ? 1 : 0;
  return n;
}

TEST(PassedTextPages, GivesBackOnlyWholePagesBeforeTheMargin) {
  std::string text(8 * kMiB, 'x');
  TPassedTextPages pages(text);
  pages.Passed(6 * kMiB);
  // Given back: the pages read as zeros now. Everything from the margin on is intact.
  EXPECT_EQ(CountOf(text, kMiB, 4 * kMiB, '\0'), 3 * kMiB);
  EXPECT_EQ(CountOf(text, 5 * kMiB, text.size(), 'x'), text.size() - 5 * kMiB);
  pages.Passed(text.size());
  EXPECT_EQ(CountOf(text, 7 * kMiB, text.size(), 'x'), text.size() - 7 * kMiB);
}

struct KeptCase {
  std::size_t size;
  std::size_t passed;
};

class PassedTextPagesKeeps : public ::testing::TestWithParam<KeptCase> {};

// A small text, an offset inside the margin or beyond the end, and a step too short, give
// nothing back.
TEST_P(PassedTextPagesKeeps, EveryByte) {
  std::string text(GetParam().size, 'x');
  TPassedTextPages pages(text);
  pages.Passed(GetParam().passed);
  EXPECT_EQ(CountOf(text, 0, text.size(), 'x'), text.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, PassedTextPagesKeeps,
                         ::testing::Values(KeptCase{3 * kMiB, 3 * kMiB}, KeptCase{8 * kMiB, kMiB},
                                           KeptCase{8 * kMiB, kMiB + kMiB / 2}, KeptCase{8 * kMiB, 9 * kMiB}));

}  // namespace
}  // namespace quillon

// A generation of the run's identifier map keeps each identifier's latest entry, whatever the
// length of its text and whichever identifiers share its hash, as the table grows and after it
// is cleared for the next generation.
#include "core/logging/log_row_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quillon::testing {
namespace {

struct TIdShape {
  const char* Name;
  std::string (*Make)(int);
  // Every identifier under one hash: each look-up walks past the others.
  bool SharedHash;
};

std::string Guid(int i) {
  std::string text = "{00000000-0000-4000-8000-000000000000}";
  const std::string digits = std::to_string(i);
  text.replace(text.size() - 1 - digits.size(), digits.size(), digits);
  return text;
}
std::string Short(int i) { return "{ID-" + std::to_string(i) + "}"; }
std::string Long(int i) { return Guid(i) + "/" + std::string(std::size_t(i % 90), 'x'); }

class LogRowTableTest : public ::testing::TestWithParam<TIdShape> {
 protected:
  std::size_t HashOf(const std::string& id) const {
    return GetParam().SharedHash ? 42 : std::hash<std::string_view>{}(id);
  }
};

TEST_P(LogRowTableTest, KeepsTheLatestEntryOfEachIdentifierThroughGrowthAndClear) {
  constexpr int kIds = 700;
  TLogRowTable table;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < kIds; ++i) {
      const std::string id = GetParam().Make(i);
      table.Put(id, HashOf(id), {1, i});
      if (i % 3 == 0) table.Put(id, HashOf(id), {2, 10000 + i});
    }
    EXPECT_EQ(table.Count(), std::size_t(kIds));
    for (int i = 0; i < kIds; ++i) {
      const std::string id = GetParam().Make(i);
      const auto entry = table.Find(id, HashOf(id));
      ASSERT_TRUE(entry) << id;
      EXPECT_EQ(entry->InstanceID, i % 3 == 0 ? 2 : 1) << id;
      EXPECT_EQ(entry->LogID, i % 3 == 0 ? 10000 + i : i) << id;
    }
    const std::string unknown = GetParam().Make(kIds);
    EXPECT_FALSE(table.Find(unknown, HashOf(unknown)));
    table.Clear();
    EXPECT_EQ(table.Count(), 0u);
    const std::string first = GetParam().Make(0);
    EXPECT_FALSE(table.Find(first, HashOf(first)));
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, LogRowTableTest,
                         ::testing::Values(TIdShape{"Guids", &Guid, false}, TIdShape{"Short", &Short, false},
                                           TIdShape{"LongerThanAGuid", &Long, false},
                                           TIdShape{"GuidsSharingAHash", &Guid, true},
                                           TIdShape{"LongSharingAHash", &Long, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace quillon::testing

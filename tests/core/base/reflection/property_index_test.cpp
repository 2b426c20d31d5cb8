#include "core/base/reflection/property_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

std::unique_ptr<TPropertyInfo> MakeProperty(std::string name) {
  return std::make_unique<TPropertyInfo>(std::move(name), "string", TTypeKind::tkUString, nullptr,
                                         TPropertyInfo::Access{});
}

TEST(PropertyIndex, AnEmptyIndexFindsNothing) {
  TPropertyIndex index;
  EXPECT_EQ(index.Find("Name"), nullptr);
  EXPECT_EQ(index.Find(""), nullptr);
}

// Enough names to grow the table past its first size several times, with and without a
// reservation: every name is found in any case, and a second property of a name is refused.
TEST(PropertyIndex, FindsEachNameInAnyCaseAndKeepsTheFirstOfAName) {
  for (std::size_t reserved : {std::size_t(0), std::size_t(3), std::size_t(200)}) {
    std::vector<std::unique_ptr<TPropertyInfo>> properties;
    TPropertyIndex index;
    index.Reserve(reserved);
    for (int i = 0; i < 150; ++i) {
      properties.push_back(MakeProperty("Property" + std::to_string(i)));
      EXPECT_TRUE(index.Add(properties.back().get()));
    }
    for (int i = 0; i < 150; i += 7) {
      auto again = MakeProperty("PROPERTY" + std::to_string(i));
      EXPECT_FALSE(index.Add(again.get())) << i;
    }
    for (int i = 0; i < 150; ++i) {
      const std::string name = std::to_string(i);
      EXPECT_EQ(index.Find("Property" + name), properties[i].get()) << reserved << " " << i;
      EXPECT_EQ(index.Find("pRoPeRtY" + name), properties[i].get()) << reserved << " " << i;
    }
    for (const char* absent : {"Property150", "Propert", "Property1 ", ""}) {
      EXPECT_EQ(index.Find(absent), nullptr) << absent;
    }
  }
}

}  // namespace
}  // namespace quillon

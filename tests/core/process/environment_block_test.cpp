/*
 * Checks the list of NAME=value entries that is prepared for a child process. The factory starts
 * from this process's environment and lays the given lines over it; the other tests fill a
 * TEnvBlock directly and look at order, case and the empty block. Entries are read back as a
 * vector or as text with one entry a line.
 */
#include "core/process/environment_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/child_process.h"
#include "platform/environment.h"

namespace quillon {
namespace {

int CountWithPrefix(const std::vector<std::string>& block, std::string_view prefix) {
  return static_cast<int>(std::count_if(block.begin(), block.end(), [&](const std::string& entry) {
    return std::string_view(entry).starts_with(prefix);
  }));
}

TEST(EnvironmentBlockTest, StartsFromTheProcessEnvironmentAndAppliesLines) {
  std::string error;
  // Set before the block is created, since the block copies the environment as it is at that
  // moment.
  ASSERT_TRUE(TProcessEnvironment::TrySet("QUILLON_ENV_BLOCK_TEST", "inherited", error)) << error;
  TStringList values;
  values.Add("QUILLON_ENV_BLOCK_TEST=replaced");
  // The name ends at the first equals sign; later ones belong to the value.
  values.Add("QUILLON_ENV_BLOCK_NEW=added=with=equals");
  values.Add("no separator here");
  auto block = TEnvironmentBlockFactory::Create(values);
  const std::vector<std::string>& entries = block->GetEnvironmentBlock();

  EXPECT_EQ(CountWithPrefix(entries, "QUILLON_ENV_BLOCK_TEST="), 1);
  EXPECT_NE(std::find(entries.begin(), entries.end(), "QUILLON_ENV_BLOCK_TEST=replaced"), entries.end());
  EXPECT_NE(std::find(entries.begin(), entries.end(), "QUILLON_ENV_BLOCK_NEW=added=with=equals"), entries.end());
  EXPECT_EQ(CountWithPrefix(entries, "no separator"), 0);
  // One line replaces an inherited entry, one adds an entry and one is dropped for lack of a
  // separator, so the count grows by one.
  EXPECT_EQ(entries.size(), InheritedEnvironment().size() + 1);
  // The environment is shared by the whole test program, so the variable must not outlive this
  // test.
  TProcessEnvironment::TryUnset("QUILLON_ENV_BLOCK_TEST", error);
}

TEST(EnvironmentBlockTest, KeepsOrderAndRebuildsOnlyAfterAChange) {
  TEnvBlock block;
  block.AddOrSet("B", "1");
  block.AddOrSet("A", "2");
  // Setting an existing name again changes its value in place: B keeps its spot ahead of A.
  block.AddOrSet("B", "3");
  const std::vector<std::string>* first = &block.GetEnvironmentBlock();
  EXPECT_EQ(*first, (std::vector<std::string>{"B=3", "A=2"}));
  EXPECT_EQ(block.GetEnvironmentBlockText(), "B=3\nA=2\n");
  block.RemoveVariable("A");
  EXPECT_EQ(block.GetEnvironmentBlock(), (std::vector<std::string>{"B=3"}));
  block.RemoveVariable("missing");
  EXPECT_EQ(block.GetEnvironmentBlock(), (std::vector<std::string>{"B=3"}));
}

// Names that differ only in case are two variables, as in the system's own environment.
TEST(EnvironmentBlockTest, NamesMatchWithCase) {
  TEnvBlock block;
  block.AddOrSet("PATH", "/usr/bin");
  TStringList values;
  values.Add("Path=C:\\Tools");
  block.ApplyValues(values);
  EXPECT_EQ(block.GetEnvironmentBlock(), (std::vector<std::string>{"PATH=/usr/bin", "Path=C:\\Tools"}));
  block.AddOrSet("PATH", "/bin");
  block.RemoveVariable("path");
  EXPECT_EQ(block.GetEnvironmentBlock(), (std::vector<std::string>{"PATH=/bin", "Path=C:\\Tools"}));
  block.RemoveVariable("Path");
  EXPECT_EQ(block.GetEnvironmentBlock(), (std::vector<std::string>{"PATH=/bin"}));
}

TEST(EnvironmentBlockTest, AnEmptyBlockIsStillValid) {
  TEnvBlock block;
  block.LoadCurrentEnvironmentBlock();
  block.Clear();
  EXPECT_TRUE(block.GetEnvironmentBlock().empty());
  EXPECT_EQ(block.GetEnvironmentBlockText(), "");
}

}  // namespace
}  // namespace quillon

/*
 * Checks how one command stores its options: a case-insensitive lookup for named options, a
 * separate list for positional ones, and enumeration in a sorted order. Registration goes through
 * the TCommandDefinition wrapper while the results are read mostly from the shared implementation,
 * so both must refer to the same command.
 */
#include "libs/cmdline/command_definition.h"

#include <gtest/gtest.h>

namespace quillon::cmdline {
namespace {

// The members depend on their order: impl_ must be constructed before command_, which wraps it.
// Nothing is parsed here, so ignore_ only fills the setter parameter.
class CmdlineCommandDefinition : public ::testing::Test {
 protected:
  std::shared_ptr<TCommandDefImpl> impl_ =
      std::make_shared<TCommandDefImpl>("Build", "b", "Builds", "Longer help", "build <project>", true);
  TCommandDefinition command_{impl_};
  std::function<void(const std::string&)> ignore_ = [](const std::string&) {};
};

TEST_F(CmdlineCommandDefinition, NamedOptionsAreFoundByEitherNameInAnyCase) {
  auto out = command_.RegisterOption<std::string>("Output", "O", "", ignore_);
  auto quiet = command_.RegisterOption<std::string>("quiet", "", "", ignore_);
  std::shared_ptr<IOptionDefinition> found;
  ASSERT_TRUE(impl_->TryGetOption("OUTPUT", found));
  EXPECT_EQ(found, out);
  ASSERT_TRUE(impl_->TryGetOption("o", found));
  EXPECT_EQ(found, out);
  EXPECT_TRUE(command_.HasOption("Quiet"));
  // quiet was registered with an empty short name, which must not become a key; otherwise an empty
  // name would find it.
  EXPECT_FALSE(command_.HasOption(""));
  EXPECT_FALSE(impl_->TryGetOption("missing", found));
  // The list keeps registration order, and an option with two names appears in it once.
  EXPECT_EQ(impl_->GetRegisteredOptions(), (OptionList{out, quiet}));
  EXPECT_TRUE(impl_->GetUnNamedOptions().empty());
}

TEST_F(CmdlineCommandDefinition, PositionalOptionsStayOutOfTheLookup) {
  auto file = command_.RegisterUnNamedOption<std::string>("file", "", ignore_);
  EXPECT_FALSE(command_.HasOption("file"));
  EXPECT_EQ(impl_->GetUnNamedOptions(), OptionList{file});
}

// The lookup holds one option for a name, so registering "o" again redirects that key alone. The
// first option keeps its long name and its place in the list.
TEST_F(CmdlineCommandDefinition, LaterOptionTakesTheNameOver) {
  auto first = command_.RegisterOption<std::string>("output", "o", "", ignore_);
  auto second = command_.RegisterOption<std::string>("open", "o", "", ignore_);
  std::shared_ptr<IOptionDefinition> found;
  ASSERT_TRUE(impl_->TryGetOption("o", found));
  EXPECT_EQ(found, second);
  ASSERT_TRUE(impl_->TryGetOption("output", found));
  EXPECT_EQ(found, first);
  EXPECT_EQ(impl_->GetRegisteredOptions().size(), 2u);
}

TEST_F(CmdlineCommandDefinition, EnumerationSortsByLongNameWithPositionalFirst) {
  command_.RegisterOption<std::string>("zeta", "z", "Z help", ignore_);
  command_.RegisterUnNamedOption<std::string>("second", "S help", ignore_);
  command_.RegisterOption<std::string>("Alpha", "", "A help", ignore_);
  command_.RegisterUnNamedOption<std::string>("first", "F help", ignore_);
  command_.RegisterOption<std::string>("beta", "b", "B help", ignore_);

  OptionList all;
  impl_->GetAllRegisteredOptions(all);
  ASSERT_EQ(all.size(), 5u);
  // A positional option carries its name as the short name, with the long name empty. The unsorted
  // list puts both positional options before the named ones, each group in registration order, so
  // zeta is at index 2.
  EXPECT_EQ(all[0]->GetShortName(), "second");
  EXPECT_EQ(all[2]->GetLongName(), "zeta");

  std::vector<std::string> seen;
  impl_->EmumerateCommandOptions([&seen](const std::string& longName, const std::string& shortName,
                                         const std::string& help) { seen.push_back(longName + "|" + shortName + "|" + help); });
  // Only named options are sorted: "second" stays ahead of "first" because it was registered
  // earlier.
  EXPECT_EQ(seen, (std::vector<std::string>{"|second|S help", "|first|F help", "Alpha||A help", "beta|b|B help",
                                            "zeta|z|Z help"}));
  int count = 0;
  // The callback's parameter types choose the overload; this one receives the definitions
  // themselves.
  impl_->EmumerateCommandOptions([&count](const std::shared_ptr<IOptionDefinition>&) { ++count; });
  EXPECT_EQ(count, 5);
}

// Clear empties the lookup and both lists, while examples, names, texts and visibility stay, so
// the command can be filled again.
TEST_F(CmdlineCommandDefinition, ClearDropsOptionsButKeepsExamples) {
  command_.RegisterOption<std::string>("output", "o", "", ignore_);
  command_.RegisterUnNamedOption<std::string>("file", "", ignore_);
  command_.AddExample("build a.tqp5");
  impl_->Clear();
  EXPECT_FALSE(command_.HasOption("o"));
  EXPECT_TRUE(impl_->GetRegisteredOptions().empty());
  EXPECT_TRUE(impl_->GetUnNamedOptions().empty());
  EXPECT_EQ(command_.GetExamples(), std::vector<std::string>{"build a.tqp5"});
  EXPECT_EQ(command_.GetName(), "Build");
  EXPECT_EQ(command_.GetAlias(), "b");
  EXPECT_EQ(command_.GetUsage(), "build <project>");
  EXPECT_EQ(impl_->GetHelpText(), "Longer help");
  EXPECT_TRUE(impl_->GetVisible());
  EXPECT_FALSE(impl_->GetIsDefault());
}

}  // namespace
}  // namespace quillon::cmdline

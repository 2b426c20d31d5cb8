/*
 * Checks the process-wide registry: a nameless default command holds the global options, and named
 * commands are kept beside it. Registering, looking up, enumerating and parsing all work on this
 * shared state, so each test starts from the cleared registry and the default settings of its
 * fixture. Lookup failures differ: GetCommandByName returns null, while enumerating the options of
 * an unknown command throws.
 */
#include "libs/cmdline/options_registry.h"

#include <gtest/gtest.h>

#include "cmdline_test_support.h"
#include "core/base/exception.h"
#include "libs/cmdline/parse_result.h"

namespace quillon::cmdline {
namespace {

class CmdlineOptionsRegistry : public testing::RegistryTest {};

TEST_F(CmdlineOptionsRegistry, DefaultCommandHoldsGlobalOptions) {
  auto defaults = TOptionsRegistry::GetDefaultCommand();
  EXPECT_TRUE(defaults->GetIsDefault());
  EXPECT_FALSE(defaults->GetVisible());
  EXPECT_EQ(defaults->GetName(), "");
  TOptionsRegistry::RegisterOption<bool>("verbose", "v", "", [](const bool&) {});
  // The pointer was fetched before the registration and still sees the new option.
  EXPECT_TRUE(defaults->HasOption("v"));
  TOptionsRegistry::Clear();
  // Clear must empty the default command in place; had it put a new object there, this older
  // pointer would still find "v".
  EXPECT_FALSE(defaults->HasOption("v"));
}

TEST_F(CmdlineOptionsRegistry, CommandsAreFoundByNameInAnyCaseAndUnique) {
  auto build = TOptionsRegistry::RegisterCommand("Build", "b", "Builds", "", "build");
  EXPECT_EQ(TOptionsRegistry::GetCommandByName("BUILD"), build.Command());
  // The alias "b" is not a key for this lookup.
  EXPECT_EQ(TOptionsRegistry::GetCommandByName("b"), nullptr);
  try {
    // Differs from "Build" in case alone, which is enough to count as a duplicate.
    TOptionsRegistry::RegisterCommand("build", "", "", "", "");
    ADD_FAILURE();
  } catch (const EListError& error) {
    EXPECT_STREQ(error.what(), "Duplicates not allowed");
  }
  TOptionsRegistry::Clear();
  EXPECT_EQ(TOptionsRegistry::GetCommandByName("build"), nullptr);
}

TEST_F(CmdlineOptionsRegistry, EnumerationListsVisibleCommandsByName) {
  TOptionsRegistry::RegisterCommand("zip", "", "Packs", "", "");
  TOptionsRegistry::RegisterCommand("hidden", "", "Secret", "", "", false);
  TOptionsRegistry::RegisterCommand("Add", "", "Adds", "", "");
  TOptionsRegistry::RegisterCommand("build", "", "Builds", "", "");
  std::vector<std::string> seen;
  TOptionsRegistry::EnumerateCommands(
      [&seen](const std::string& name, const std::string& description) { seen.push_back(name + ":" + description); });
  EXPECT_EQ(seen, (std::vector<std::string>{"Add:Adds", "build:Builds", "zip:Packs"}));
  int count = 0;
  TOptionsRegistry::EnumerateCommands([&count](const std::shared_ptr<ICommandDefinition>&) { ++count; });
  // The hidden command and the default command, which is invisible too, are left out.
  EXPECT_EQ(count, 3);
  // Four registered commands and the default one, visible or not.
  EXPECT_EQ(TOptionsRegistry::GetAllCommands().size(), 5u);
}

TEST_F(CmdlineOptionsRegistry, CommandOptionsOfUnknownCommandRaise) {
  auto build = TOptionsRegistry::RegisterCommand("build", "", "", "", "");
  build.RegisterOption<std::string>("target", "t", "Action list", [](const std::string&) {});
  std::vector<std::string> seen;
  // The command name is matched in any case here too.
  TOptionsRegistry::EmumerateCommandOptions(
      "BUILD", [&seen](const std::string& longName, const std::string&, const std::string&) { seen.push_back(longName); });
  EXPECT_EQ(seen, std::vector<std::string>{"target"});
  try {
    // The unknown name throws, so the empty callback is not expected to run.
    TOptionsRegistry::EmumerateCommandOptions("deploy", [](const std::shared_ptr<IOptionDefinition>&) {});
    ADD_FAILURE();
  } catch (const Exception& error) {
    EXPECT_STREQ(error.what(), "Unknown command : deploy");
  }
}

TEST_F(CmdlineOptionsRegistry, SeparatorSettingReachesTheParser) {
  std::string out;
  TOptionsRegistry::RegisterOption<std::string>("out", "", "", [&out](const std::string& value) { out = value; });
  TOptionsRegistry::SetNameValueSeparator("=");
  // The new separator must reach the parser and leave the colon in the value. Splitting at the
  // colon instead would give the name "out=a", which is not registered, and so an error.
  EXPECT_FALSE(TOptionsRegistry::Parse({"-out=a:b"})->GetHasErrors());
  EXPECT_EQ(out, "a:b");
}

}  // namespace
}  // namespace quillon::cmdline

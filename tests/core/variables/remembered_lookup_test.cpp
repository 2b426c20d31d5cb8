// A remembered look-up answers what the namespaces answer now: whatever changes between two
// look-ups of a name, the second finds what a look-up of its own would find.
#include "core/variables/remembered_lookup.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/variables/namespace.h"
#include "core/variables/variable.h"
#include "test_expander.h"

namespace quillon {
namespace {

std::shared_ptr<IVariable> Add(TVariableNamespace& nameSpace, const std::string& name) {
  return nameSpace.AddVariable(name, "", TVariableType::btString, "", "", false, false, false, "", "");
}

class RememberedLookupTest : public ::testing::Test {
 protected:
  RememberedLookupTest() { local_->SetParentNamespace(project_); }

  std::shared_ptr<IVariable> Remembered(IVariableNameSpace& nameSpace, const std::string& name) {
    std::shared_ptr<IVariable> variable;
    const bool found = TryResolveVariableRemembered(nameSpace, name, NamespaceLayoutGeneration(), variable);
    EXPECT_EQ(found, variable != nullptr);
    std::shared_ptr<IVariable> own;
    EXPECT_EQ(nameSpace.TryResolveVariable(name, own), found) << name;
    EXPECT_EQ(own, variable) << name;
    return variable;
  }

  testing::ScopedTestExpander expander_;
  std::shared_ptr<TVariableNamespace> project_ = std::make_shared<TVariableNamespace>();
  std::shared_ptr<TVariableNamespace> local_ = std::make_shared<TVariableNamespace>();
};

struct LookUpCase {
  std::string name;
  std::function<void(TVariableNamespace& project, TVariableNamespace& local)> change;
};

void PrintTo(const LookUpCase& c, std::ostream* os) { *os << c.name; }

class RememberedLookupChangeTest : public RememberedLookupTest, public ::testing::WithParamInterface<LookUpCase> {};

TEST_P(RememberedLookupChangeTest, FindsWhatTheNamespacesHoldNow) {
  Add(*project_, "Base");
  ASSERT_NE(Remembered(*local_, "Base"), nullptr);
  GetParam().change(*project_, *local_);
  Remembered(*local_, "Base");
  Remembered(*local_, "BASE");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RememberedLookupChangeTest,
    ::testing::Values(
        LookUpCase{"Nothing", [](TVariableNamespace&, TVariableNamespace&) {}},
        LookUpCase{"ItsValueChanges",
                   [](TVariableNamespace& project, TVariableNamespace&) {
                     project.GetVariable("Base")->SetAsString("other");
                   }},
        LookUpCase{"AnInnerNamespaceGainsTheName",
                   [](TVariableNamespace&, TVariableNamespace& local) { Add(local, "base"); }},
        LookUpCase{"ItIsRemoved",
                   [](TVariableNamespace& project, TVariableNamespace&) { project.RemoveVariable("Base"); }},
        LookUpCase{"ItIsReplaced",
                   [](TVariableNamespace& project, TVariableNamespace&) {
                     project.RemoveVariable("Base");
                     Add(project, "Base");
                   }},
        LookUpCase{"TheNamespaceLosesItsParent",
                   [](TVariableNamespace&, TVariableNamespace& local) { local.SetParentNamespace(nullptr); }},
        LookUpCase{"TheNamespaceIsCleared", [](TVariableNamespace& project, TVariableNamespace&) { project.Clear(); }}),
    [](const ::testing::TestParamInfo<LookUpCase>& info) { return info.param.name; });

// Namespaces that follow one another, at one address or not, never find each other's variables.
TEST_F(RememberedLookupTest, ANamespaceMadeAfterAnotherHasGoneFindsOnlyItsOwn) {
  for (int i = 0; i < 4; ++i) {
    auto nameSpace = std::make_shared<TVariableNamespace>();
    if (i % 2 == 0) Add(*nameSpace, "Base");
    EXPECT_EQ(Remembered(*nameSpace, "Base") != nullptr, i % 2 == 0);
  }
}

// A name is remembered per namespace asked: the same name from another finds that one's.
TEST_F(RememberedLookupTest, EachNamespaceFindsItsOwnVariableOfAName) {
  auto projects = Add(*project_, "Base");
  auto locals = Add(*local_, "Base");
  EXPECT_EQ(Remembered(*project_, "Base"), projects);
  EXPECT_EQ(Remembered(*local_, "Base"), locals);
  EXPECT_EQ(Remembered(*project_, "base"), projects);
}

// A remembered read gives what the variable gives now: changed in any way, it is read again.
TEST_F(RememberedLookupTest, ARememberedTextIsTheVariablesTextNow) {
  auto base = Add(*project_, "Base");
  auto other = Add(*project_, "Other");
  base->SetAsString("first");
  other->SetAsString("second");
  EXPECT_EQ(ReadTextRemembered(base, nullptr), "first");
  EXPECT_EQ(ReadTextRemembered(other, nullptr), "second");
  EXPECT_EQ(ReadTextRemembered(base, nullptr), "first");
  base->SetAsString("changed");
  EXPECT_EQ(ReadTextRemembered(base, nullptr), "changed");
  base->SetFormatString("[%s]");
  EXPECT_EQ(ReadTextRemembered(base, nullptr), "[changed]");
  // A variable made after another has gone is read as itself, wherever it lies.
  for (int i = 0; i < 4; ++i) {
    auto made = std::make_shared<TVariable>();
    made->SetVariableType(TVariableType::btString);
    made->SetAsString("made " + std::to_string(i));
    EXPECT_EQ(ReadTextRemembered(made, nullptr), "made " + std::to_string(i));
  }
}

}  // namespace
}  // namespace quillon

/*
 * Checks in what order a namespace resets its variables and what a reset leaves alone. A reset
 * expands the default text again, so a variable has to come after those its default refers to. The
 * fixture puts a recording channel on a project namespace under an application namespace, and the
 * tests read the order of resets from the order of the recorded notices. One test compares that
 * order with a plain model on random defaults, and the last two check the reference parsing by
 * itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/base/format.h"
#include "core/variables/namespace.h"
#include "core/variables/variable_exceptions.h"
#include "recording_channel.h"
#include "test_expander.h"

namespace quillon {
namespace {

using testing::RecordingChannel;
using testing::ScopedTestExpander;

// The members are initialised before the constructor body runs, so the body can link them at once.
// The expander is declared first and is therefore destroyed last, after the namespaces that expand
// through it.
class NamespaceResetTest : public ::testing::Test {
 protected:
  NamespaceResetTest() {
    app->SetName("Application");
    app->SetNameSpaceScope(TVariableScope::vtSystem);
    project->SetName("Project");
    project->SetNameSpaceScope(TVariableScope::vtProject);
    project->SetParentNamespace(app);
    project->SetMessageChannel(channel);
  }

  std::shared_ptr<IVariable> Add(const std::string& name, const std::string& defaultText,
                                 TVariableType type = TVariableType::btString, bool isMacro = false) {
    // Group, object ID and comment stay empty, since the reset order depends on names and default
    // texts alone.
    return project->AddVariable(name, "", type, "", defaultText, false, isMacro, false, "", "");
  }
  // The filter names the scopes to leave out, so an empty set leaves out none. The last argument
  // is false, which lets the outer namespaces reset too.
  void Reset(TVariableScopes filter = {}) { project->ResetVariables(project->ExpanderFunc(), nullptr, true, filter, false); }
  std::vector<std::string> ResetNames() const {
    std::vector<std::string> names;
    for (const auto& record : channel->Records()) {
      // Plain assignments are recorded on the same channel; leaving them out lets a test set
      // values first without disturbing the order it checks.
      if (record.IsReset) names.push_back(record.Name);
    }
    return names;
  }

  ScopedTestExpander expander;
  std::shared_ptr<RecordingChannel> channel = std::make_shared<RecordingChannel>();
  std::shared_ptr<TVariableNamespace> app = std::make_shared<TVariableNamespace>();
  std::shared_ptr<TVariableNamespace> project = std::make_shared<TVariableNamespace>();
};

TEST_F(NamespaceResetTest, DependenciesResetFirstWhateverTheirNames) {
  // A needs B and C, and C needs D, so alphabetical order would expand A too early. C's reference
  // uses the dollar form, which has to count for the order just as the percent form does.
  auto a = Add("A", "%B%-%C%");
  Add("B", "1");
  Add("C", "$(D)");
  Add("D", "4");
  app->AddSystemVariable("SYS", "untouched", "");
  Reset();
  EXPECT_EQ(a->GetAsString(), "1-4");
  EXPECT_EQ(ResetNames(), (std::vector<std::string>{"D", "C", "B", "A"}));
}

// Empty defaults, which refer to nothing, keep their places around the variables that refer to
// others, and a variable whose default became empty after it joined is reset as empty.
TEST_F(NamespaceResetTest, EmptyDefaultsKeepTheirPlacesAroundReferences) {
  Add("A", "");
  auto b = Add("B", "%E%");
  Add("C", "");
  auto d = Add("D", "%C%x");
  Add("E", "5");
  d->SetDefaultValue("");
  Reset();
  EXPECT_EQ(b->GetAsString(), "5");
  EXPECT_EQ(d->GetAsString(), "");
  // The names start as A, B, C, D, E. B needs E, so E moves in front of B; the others stay where
  // they were.
  EXPECT_EQ(ResetNames(), (std::vector<std::string>{"A", "E", "B", "C", "D"}));
}

// A reset takes each variable by the name it has now: one renamed after it joined is reset
// only if that name finds it, and a name that finds another variable resets that one again.
TEST_F(NamespaceResetTest, ARenamedVariableIsResetAsItsNewNameResolves) {
  auto kept = Add("Kept", "k");
  auto renamed = Add("Renamed", "r");
  auto taken = Add("Taken", "t");
  auto other = Add("Other", "o");
  // A value that differs from every default shows afterwards which variables the reset really
  // reached.
  for (const auto& variable : {kept, renamed, taken, other}) variable->SetAsVariant(TVariant("set"));
  renamed->SetName("Nowhere");
  taken->SetName("KEPT");
  Reset();
  EXPECT_EQ(kept->GetAsString(), "k");
  EXPECT_EQ(renamed->GetAsString(), "set");
  EXPECT_EQ(taken->GetAsString(), "set");
  EXPECT_EQ(other->GetAsString(), "o");
  // The names taken are Kept, Nowhere, KEPT and Other. Nowhere finds nothing, and KEPT finds the
  // first variable again because case is ignored, so that one is announced twice and the variable
  // now called KEPT keeps its value.
  EXPECT_EQ(ResetNames(), (std::vector<std::string>{"Kept", "Kept", "Other"}));
}

TEST_F(NamespaceResetTest, ResetAnnouncesWithMaskedPasswordsAndErrors) {
  Add("P", "secret", TVariableType::btPassword);
  Add("N", "7", TVariableType::btInteger);
  Reset();
  const auto records = channel->Records();
  ASSERT_EQ(records.size(), 2u);
  // P joined first but N is announced first: without references the order goes by name, not by
  // time of joining.
  EXPECT_EQ(records[0].Name, "N");
  EXPECT_EQ(records[0].Value.ToInt64(), 7);
  EXPECT_TRUE(records[0].IsReset);
  // Four stars stand for a six-letter secret, so the mask does not give away the length.
  EXPECT_EQ(records[1].Value.ToString(), "****");
}

TEST_F(NamespaceResetTest, ScopeFilterAndApplicationAreSkipped) {
  app->AddSystemVariable("S", "0", "");
  // The value 5 differs from the default 0, so a reset of this system variable would show. It
  // keeps 5 even after the second reset below, which filters nothing.
  app->GetVariable("S")->SetAsVariant(TVariant(5));
  Add("V", "fresh");
  project->SetVariableValue("V", TVariant("changed"));
  // The project's own scope is left out here, so V keeps its changed value until the unfiltered
  // reset that follows.
  Reset(TVariableScopes{TVariableScope::vtProject});
  EXPECT_EQ(project->GetVariableValue("V").ToString(), "changed");
  Reset();
  EXPECT_EQ(project->GetVariableValue("V").ToString(), "fresh");
  EXPECT_EQ(app->GetVariableValue("S").ToInt64(), 5);
}

TEST_F(NamespaceResetTest, OuterNamespacesResetFirstUnlessAskedNotTo) {
  auto local = std::make_shared<TVariableNamespace>();
  local->SetName("Local");
  local->SetParentNamespace(project);
  auto outer = Add("Outer", "project");
  auto inner = local->AddVariable("Inner", "", TVariableType::btString, "", "<%Outer%>", false, false, false, "", "");
  outer->SetAsString("stale");
  inner->SetAsString("stale");
  // With true as the last argument only the local namespace resets, so Inner expands against the
  // stale Outer and becomes "<stale>". With false the project resets first, and Inner then sees
  // "project".
  local->ResetVariables(local->ExpanderFunc(), nullptr, true, {}, true);
  EXPECT_EQ(outer->GetAsString(), "stale");
  EXPECT_EQ(inner->GetAsString(), "<stale>");
  local->ResetVariables(local->ExpanderFunc(), nullptr, true, {}, false);
  EXPECT_EQ(outer->GetAsString(), "project");
  EXPECT_EQ(inner->GetAsString(), "<project>");
}

TEST_F(NamespaceResetTest, ProxiesArePassedOverByTheNonProxyReset) {
  auto local = std::make_shared<TVariableNamespace>();
  local->SetName("Local");
  local->SetParentNamespace(project);
  auto target = Add("T", "default");
  local->InsertProxyOf(target, TVariableScope::vtLocal);
  target->SetAsString("assigned");
  // The filter leaves out the project's scope, so T can be reached only through its proxy in the
  // local namespace. This call passes over the proxy; the plain reset further down follows it and
  // restores the default.
  local->ResetNonProxyVariables(local->ExpanderFunc(), nullptr, true, TVariableScopes{TVariableScope::vtProject}, false);
  EXPECT_EQ(target->GetAsString(), "assigned");
  local->ResetVariables(local->ExpanderFunc(), nullptr, true, TVariableScopes{TVariableScope::vtProject}, false);
  EXPECT_EQ(target->GetAsString(), "default");
}

TEST_F(NamespaceResetTest, CyclesRaiseTheInfiniteLoopText) {
  Add("A", "%B%");
  Add("B", "%A%");
  // C lies outside the cycle. That it is not reset either shows that the order is settled for the
  // whole namespace before the first variable changes.
  Add("C", "plain");
  try {
    Reset();
    FAIL() << "no cycle reported";
  } catch (const EKWVariableRecursionException& e) {
    EXPECT_EQ(e.Message(),
              "Infinite loop in TKWVariablesNameSpace.ResetVariables - probably a recursive variable reference!");
    // The reported class name is a fixed text that differs from the name of the C++ type caught
    // above.
    EXPECT_EQ(e.ClassName(), "EVariableRecursionException");
  }
  // Nothing of the namespace was reset.
  EXPECT_TRUE(ResetNames().empty());
}

// More than the old fixed limit of 1000 passes, in the order that needs the most moves: each
// variable refers to the next one by name.
TEST_F(NamespaceResetTest, LongChainsResetBeyondAThousandVariables) {
  constexpr int kCount = 1500;
  for (int i = 0; i < kCount; ++i) {
    // The doubled percent signs come out as single ones, so V0000 gets the default "%V0001%+" and
    // the last variable gets "end". Four digits keep the order of names equal to the order of
    // numbers.
    const std::string next = i + 1 < kCount ? Format("%%V%.4d%%+", {i + 1}) : std::string("end");
    Add(Format("V%.4d", {i}), next);
  }
  Reset();
  EXPECT_EQ(project->GetVariableValue("V1499").ToString(), "end");
  // V1497 lies two references before the end, and each step adds one plus sign.
  EXPECT_EQ(project->GetVariableValue("V1497").ToString(), "end++");
  EXPECT_EQ(ResetNames().front(), "V1499");
  EXPECT_EQ(ResetNames().size(), static_cast<std::size_t>(kCount));
}

// The order as the reset has always found it: at each position, every name the default refers
// to that stands later is moved in front, one after the other; a pass that moves nothing
// advances. Kept here in its plainest form to compare the namespace's order with.
std::vector<std::string> ReferenceOrder(std::vector<std::string> order,
                                        const std::map<std::string, std::vector<std::string>>& refersTo) {
  // With A referring to B and C, and C to D, the list goes A B C D, B A C D, C B A D, D C B A. The
  // model has no check for cycles and would loop without end on one, so callers must pass
  // references free of them.
  std::size_t j = 0;
  while (j < order.size()) {
    bool moved = false;
    // The loop stays on the list of the variable that stood at j when the pass began, even though
    // the first move puts another name there.
    for (const auto& dependency : refersTo.at(order[j])) {
      // The search starts behind j, so a name that already stands earlier is not moved again.
      auto found = std::find(order.begin() + std::ptrdiff_t(j) + 1, order.end(), dependency);
      if (found == order.end()) continue;
      // The name is copied out because erase invalidates the iterator.
      std::string name = *found;
      order.erase(found);
      order.insert(order.begin() + std::ptrdiff_t(j), name);
      moved = true;
    }
    // After a move j stays put, so the name just placed there has its own references looked at
    // next.
    if (!moved) ++j;
  }
  return order;
}

// Defaults that refer forward, backward, twice to one name, to names an outer namespace holds,
// in both reference forms, and the first reference only late in the list: the reset order is
// the reference order every time.
TEST(NamespaceResetOrderTest, FollowsTheReferenceOrderOnRandomDefaults) {
  ScopedTestExpander expander;
  // A fixed seed makes a failing round come back on the next run with the same standard library.
  std::mt19937 random(20261216);
  for (int round = 0; round < 40; ++round) {
    auto channel = std::make_shared<RecordingChannel>();
    auto outer = std::make_shared<TVariableNamespace>();
    outer->SetNameSpaceScope(TVariableScope::vtSystem);
    auto project = std::make_shared<TVariableNamespace>();
    project->SetName("Project");
    project->SetNameSpaceScope(TVariableScope::vtProject);
    project->SetParentNamespace(outer);
    project->SetMessageChannel(channel);
    const int count = 2 + int(random() % 30);
    // There is one outer variable for each index, so every outer name chosen below exists.
    for (int i = 0; i < count; ++i) outer->AddSystemVariable(Format("OUTER%d", {i}), "o", "");
    // A variable refers only to variables of a higher rank, so there is no cycle.
    std::vector<int> rank(count);
    for (int i = 0; i < count; ++i) rank[i] = i;
    std::shuffle(rank.begin(), rank.end(), random);
    // Variables below this index get no references, which puts the first reference late in the
    // list in some rounds.
    const int plainUpTo = int(random() % count);
    std::vector<std::string> names;
    std::map<std::string, std::vector<std::string>> refersTo;
    for (int i = 0; i < count; ++i) {
      // Two digits are enough for at most 31 variables and make the order of joining the same as
      // the order by name, which is where the reset starts.
      const std::string name = Format("V%.2d", {i});
      names.push_back(name);
      std::string text = "x";
      // The entry is created even when no reference follows, since the model looks up each name
      // with at().
      auto& references = refersTo[name];
      for (int k = i < plainUpTo ? 0 : int(random() % 4); k > 0; --k) {
        const int other = int(random() % count);
        // A variable that draws itself has an equal rank, not a higher one, and so refers to an
        // outer name instead of forming a cycle.
        const std::string target = rank[other] > rank[i] ? Format("V%.2d", {other}) : Format("OUTER%d", {other});
        text += random() % 2 ? "%" + target + "%" : "$(" + target + ")";
        references.push_back(target);
      }
      project->AddVariable(name, "", TVariableType::btString, "", text, false, false, false, "", "");
    }
    project->ResetVariables(project->ExpanderFunc(), nullptr, false, {}, true);
    std::vector<std::string> announced;
    for (const auto& record : channel->Records()) announced.push_back(record.Name);
    EXPECT_EQ(announced, ReferenceOrder(names, refersTo)) << "round " << round;
  }
}

TEST_F(NamespaceResetTest, AFailingResetStopsTheRest) {
  Add("A", "abc");
  // B expands to "abc", which an integer variable cannot take. A was reset before it and stays
  // announced, while C, which waits for B, is not reached.
  Add("B", "%A%", TVariableType::btInteger);
  Add("C", "%B%");
  EXPECT_THROW(Reset(), EVariableResetException);
  EXPECT_EQ(ResetNames(), (std::vector<std::string>{"A"}));
}

TEST_F(NamespaceResetTest, UnbalancedDollarReferenceIsReported) {
  Add("A", "$(Program Files");
  try {
    Reset();
    FAIL();
  } catch (const EVariableException& e) {
    // The message quotes the text that follows the opening bracket.
    EXPECT_EQ(e.Message(), "Missing end ) after : Program Files");
  }
}

TEST(NamespaceDependencyTest, DollarReferencesBecomePercentReferences) {
  const std::pair<const char*, const char*> cases[] = {
      {"$(ProgramFiles(x86))\\X", "%ProgramFiles(x86)%\\X"},
      {"$$(X)", "$(X)"},
      {"a$(B)c$(D)", "a%B%c%D%"},
      {"no refs", "no refs"},
  };
  // Inner brackets are counted, so the name in the first case ends at the second closing bracket.
  // A doubled dollar sign yields one dollar sign and no reference. In the throwing case below, the
  // one closing bracket belongs to the inner pair and the outer one stays open.
  for (const auto& [text, fixed] : cases) EXPECT_EQ(FixDollarReferences(text), fixed) << text;
  EXPECT_THROW(FixDollarReferences("$(A(b)"), EVariableException);
}

TEST(NamespaceDependencyTest, ReferencesBetweenPercentSignsAreCollected) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
  } cases[] = {
      {"%A%", {"A"}},
      {"%A%%B%", {"A", "B"}},
      {"100%% sure %X%", {"X"}},
      {"%ns.Var% and %Obj.Func(1)%", {"ns.Var", "Obj.Func(1)"}},
      {"%%", {}},
      {"%open", {}},
      {"%ProgramFiles(x86)%\\X", {"ProgramFiles(x86)"}},
  };
  // The same two characters mean different things by position: in "%A%%B%" the middle pair closes
  // one name and opens the next, while in "100%% sure %X%" it encloses nothing and gives no name.
  // A sign without a partner gives none either.
  for (const auto& c : cases) EXPECT_EQ(BuildVariableDependancyList(c.text), c.names) << c.text;
}

}  // namespace
}  // namespace quillon

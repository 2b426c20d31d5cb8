/*
 * Checks a namespace as a set of named variables linked to an outer one: look-up, assignment,
 * notices, cloning, proxies and expansion. The fixture chains Local to Project to Application and
 * records on Project's channel, which Local takes over when it is linked. A set by name changes
 * the innermost variable found, announces it and then announces the macros again. Further tests
 * send one series of notices through three kinds of channel and read a macro while its reset is
 * held open. The expansion hook and the container's singletons outlive a test, so the tests that
 * replace them clear them again.
 */
#include "core/variables/namespace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "core/base/exception.h"
#include "core/base/string_list.h"
#include "core/ioc/core_ioc.h"
#include "core/messaging/message_channel.h"
#include "core/messaging/message_channel_proxy.h"
#include "core/messaging/message_dispatcher_factory.h"
#include "core/messaging/message_target.h"
#include "core/messaging/messaging_control.h"
#include "core/serialization/serialization_registry.h"
#include "core/variables/variable.h"
#include "core/variables/variable_exceptions.h"
#include "core/variables/variable_proxy.h"
#include "recording_channel.h"
#include "test_expander.h"
#include "variable_fixture.h"

namespace quillon {
namespace {

using testing::RecordingChannel;
using testing::ScopedTestExpander;
using testing_support::MakeNamespace;


std::shared_ptr<IVariable> AddText(IVariableNameSpace& ns, const std::string& name, const std::string& defaultText,
                                   TVariableType type = TVariableType::btString, bool isMacro = false) {
  // Group, object ID and comment are left empty; the text goes in as the default, which is also
  // the variable's first value.
  return ns.AddVariable(name, "", type, "", defaultText, false, isMacro, false, "", "");
}

// Application <- Project <- Local, with a recording channel on the project.
class NamespaceChainTest : public ::testing::Test {
 protected:
  NamespaceChainTest() {
    // Project has its channel before Local is linked, so the link brings the channel along.
    project->SetMessageChannel(channel);
    local->SetParentNamespace(project);
  }

  ScopedTestExpander expander;
  std::shared_ptr<RecordingChannel> channel = std::make_shared<RecordingChannel>();
  std::shared_ptr<TVariableNamespace> app = MakeNamespace("Application", TVariableScope::vtSystem);
  std::shared_ptr<TVariableNamespace> project = MakeNamespace("Project", TVariableScope::vtProject, app);
  std::shared_ptr<TVariableNamespace> local = MakeNamespace("Local", TVariableScope::vtLocal);
};

TEST_F(NamespaceChainTest, NewNamespaceHasItsDefaults) {
  TVariableNamespace fresh;
  EXPECT_EQ(fresh.GetName(), "No name");
  EXPECT_EQ(fresh.GetNameSpaceScope(), TVariableScope::vtLocal);
  // A GUID in its text form has 36 characters, and the braces make 38.
  EXPECT_EQ(fresh.GetID().size(), 38u);
  EXPECT_NE(fresh.GetID(), TVariableNamespace().GetID());
  EXPECT_EQ(fresh.GetMessageChannel(), nullptr);
}

TEST_F(NamespaceChainTest, NamesIgnoreCaseAndTheLaterAddWins) {
  AddText(*project, "Foo", "first");
  AddText(*project, "FOO", "second");
  EXPECT_EQ(project->GetCount(), 1);
  // The later variable replaces the earlier one together with its spelling, so the count stays at
  // one and the name reads FOO.
  EXPECT_EQ(project->GetVariable("foo")->GetName(), "FOO");
  EXPECT_EQ(project->GetVariable("fOo")->GetAsString(), "second");
  project->RemoveVariable("foo");
  EXPECT_FALSE(project->ContainsVariable("Foo"));
}

TEST_F(NamespaceChainTest, LookupsGoFromInnerToOuter) {
  AddText(*app, "Shared", "app");
  AddText(*app, "OnlyApp", "app");
  AddText(*project, "Shared", "project");
  AddText(*local, "Shared", "local");

  struct Case {
    std::shared_ptr<TVariableNamespace> from;
    const char* name;
    const char* expected;  // empty: not found
  } cases[] = {
      {local, "Shared", "local"}, {project, "shared", "project"}, {app, "SHARED", "app"},
      {local, "OnlyApp", "app"},  {project, "Nobody", ""},
  };
  for (const auto& c : cases) {
    auto found = c.from->ResolveVariable(c.name);
    // A variable not found counts as empty text here. That is unambiguous because none of the
    // variables above has an empty value.
    EXPECT_EQ(found ? found->GetAsString() : std::string(), c.expected) << c.from->GetName() << " " << c.name;
  }
  EXPECT_TRUE(local->IsVariableOverriding("Shared"));
  EXPECT_FALSE(app->IsVariableOverriding("Shared"));
  // The first argument is where a search would start. From Local, the Shared of Application is
  // hidden by an inner one; when the search starts at the namespace asked, nothing lies in front
  // of it.
  EXPECT_TRUE(app->IsVariableOverridden(local, "Shared"));
  EXPECT_FALSE(local->IsVariableOverridden(local, "Shared"));
  EXPECT_THROW(local->IsVariableOverridden(nullptr, "Shared"), EAssertionFailed);

  // By scope and by namespace name: the search goes on outward from the namespace found.
  EXPECT_EQ(local->ResolveVariable(TVariableScope::vtProject, "OnlyApp")->GetAsString(), "app");
  // Starting at Application passes over the inner variables of the same name, so the answer is
  // "app" and not "local".
  EXPECT_EQ(local->ResolveVariable("application", "Shared")->GetAsString(), "app");
  EXPECT_EQ(local->ResolveVariable("Nowhere", "Shared"), nullptr);
  EXPECT_EQ(local->ResolveNamespace(TVariableScope::vtEnvironment), nullptr);
  EXPECT_EQ(local->GetRootVariableNamespace()->GetID(), app->GetID());

  std::shared_ptr<IVariable> overridden;
  // The search goes on from the namespace holding the given variable and stops at the next match,
  // so it yields Project's Shared and not Application's.
  EXPECT_TRUE(local->TryFindOverridden(local->GetVariable("Shared"), overridden));
  EXPECT_EQ(overridden->GetAsString(), "project");
}

TEST_F(NamespaceChainTest, ParentCyclesOfAnyLengthAreRefused) {
  // Only the assertion with this opening text counts as a refusal. Another exception type passes
  // through and fails the test, and text after the opening is ignored.
  auto isRefused = [](const std::function<void()>& link) {
    try {
      link();
    } catch (const EAssertionFailed& e) {
      return e.Message().rfind("Variable Namespace assigned as it's own parent!", 0) == 0;
    }
    return false;
  };
  EXPECT_TRUE(isRefused([&] { project->SetParentNamespace(project); }));
  EXPECT_TRUE(isRefused([&] { app->SetParentNamespace(project); }));  // A->B->A
  // Local already leads to Project and Project to Application, so this link would close a ring of
  // three. A check of the direct parent alone would miss it.
  EXPECT_TRUE(isRefused([&] { app->SetParentNamespace(local); }));    // three long
  // A refused link leaves the chain as it was, so look-ups still end.
  EXPECT_EQ(app->GetParentNamespace(), nullptr);
  // A name that exists nowhere makes the search walk the whole chain, which would not end if a
  // ring had been left behind.
  EXPECT_EQ(local->ResolveVariable("Nobody"), nullptr);
}

TEST_F(NamespaceChainTest, ParentBringsItsChannelAndNilTakesItAway) {
  EXPECT_EQ(local->GetMessageChannel(), channel);
  // The channel is handed on over two links, from Project through Local to this namespace.
  auto other = MakeNamespace("Other", TVariableScope::vtLocal, local);
  EXPECT_EQ(other->GetMessageChannel(), channel);
  other->SetParentNamespace(nullptr);
  EXPECT_EQ(other->GetParentNamespace(), nullptr);
  EXPECT_EQ(other->GetMessageChannel(), nullptr);
}

TEST_F(NamespaceChainTest, AssignmentsAreAnnounced) {
  AddText(*project, "A", "");
  AddText(*project, "Secret", "", TVariableType::btPassword);
  local->SetVariableValue("a", TVariant("new"));
  local->SetVariableValue("Secret", TVariant("hidden"));
  // A name found nowhere produces no notice, which is why two records are expected from three
  // sets.
  local->SetVariableValue("Nobody", TVariant("x"));
  const auto records = channel->Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Name, "A");
  EXPECT_EQ(records[0].Value.ToString(), "new");
  // The set was made through Local, but the notice carries the scope of the variable that was
  // found.
  EXPECT_EQ(records[0].VariableScope, TVariableScope::vtProject);
  EXPECT_FALSE(records[0].IsReset);
  EXPECT_EQ(records[0].ProjectID, "{OWNER}");
  // The mask covers only the notice. The variable itself keeps the plain value, as the next check
  // shows.
  EXPECT_EQ(records[1].Value.ToString(), "*****");
  EXPECT_EQ(project->GetVariableValue("Secret").ToString(), "hidden");

  // A disabled channel hears nothing, but the value still changes.
  channel->enabled = false;
  local->SetVariableValue("A", TVariant("quiet"));
  EXPECT_EQ(channel->Records().size(), 2u);
  EXPECT_EQ(local->GetVariableValue("A").ToString(), "quiet");
}

TEST_F(NamespaceChainTest, AssignmentReannouncesMacros) {
  AddText(*project, "B", "1");
  AddText(*local, "M", "[%B%]", TVariableType::btString, true);
  // This macro has the system scope and is not announced again, so only M follows B.
  AddText(*app, "SystemMacro", "x", TVariableType::btString, true);
  local->SetVariableValue("B", TVariant("2"));
  const auto records = channel->Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].Name, "M");
  // The macro is expanded after B has its new value; announcing it earlier would give "[1]".
  EXPECT_EQ(records[1].Value.ToString(), "[2]");
  EXPECT_FALSE(records[1].IsReset);
}

// The macros a set re-announces are remembered between sets: the memory must follow a flag or
// scope changed on a variable already held, and variables that join or leave.
TEST_F(NamespaceChainTest, ReannouncedMacrosFollowLaterChanges) {
  AddText(*project, "B", "1");
  auto m = AddText(*local, "M", "[%B%]");
  auto announced = [&](const char* value) {
    // Clearing first makes the list hold the notices of this one set.
    channel->ClearRecords();
    local->SetVariableValue("B", TVariant(value));
    std::vector<std::string> names;
    for (const auto& record : channel->Records()) names.push_back(record.Name);
    return names;
  };
  EXPECT_EQ(announced("2"), (std::vector<std::string>{"B"}));
  // The flag is changed on the variable itself and not through the namespace, so a list of macros
  // built by the set before would now be out of date.
  m->SetIsMacro(true);
  EXPECT_EQ(announced("3"), (std::vector<std::string>{"B", "M"}));
  AddText(*project, "N", "<%B%>", TVariableType::btString, true);
  // M comes before N because the inner namespace's macros are announced first.
  EXPECT_EQ(announced("4"), (std::vector<std::string>{"B", "M", "N"}));
  m->SetVariableScope(TVariableScope::vtSystem);
  EXPECT_EQ(announced("5"), (std::vector<std::string>{"B", "N"}));
  project->RemoveVariable("N");
  EXPECT_EQ(announced("6"), (std::vector<std::string>{"B"}));
  // With no macro left anywhere, a set stops looking for one: a macro back in scope is seen.
  m->SetVariableScope(TVariableScope::vtLocal);
  EXPECT_EQ(announced("7"), (std::vector<std::string>{"B", "M"}));
  // The clone has the same name and takes the place of m in the namespace; it is a macro too, so
  // the notices do not change.
  local->AddVariable(m->Clone());
  EXPECT_EQ(announced("8"), (std::vector<std::string>{"B", "M"}));
  // By now m is no longer held by the namespace, so clearing its flag has no effect on the clone
  // that is announced.
  m->SetIsMacro(false);
  EXPECT_EQ(announced("9"), (std::vector<std::string>{"B", "M"}));
}

TEST_F(NamespaceChainTest, AppendJoinsWithTheSeparator) {
  AddText(*project, "L", "a");
  project->AppendToVariable("L", ";", TVariant("b"));
  EXPECT_EQ(project->GetVariableValue("L").ToString(), "a;b");
  AddText(*project, "E", "");
  // The separator goes only between two texts: "a" and "b" become "a;b", while an empty value
  // becomes plain "b".
  project->AppendToVariable("E", ";", TVariant("b"));
  EXPECT_EQ(project->GetVariableValue("E").ToString(), "b");
  EXPECT_EQ(channel->Records().back().Value.ToString(), "b");
}

TEST_F(NamespaceChainTest, ValuesByNameAnswerForMissingNames) {
  AddText(*project, "Num", "5", TVariableType::btInteger);
  EXPECT_EQ(local->GetVariableType("num"), TVariableType::btInteger);
  // For an unknown name the type is given as variant and the value as text, so a caller that must
  // know whether the variable exists has to ask for that separately.
  EXPECT_EQ(local->GetVariableType("nobody"), TVariableType::btVariant);
  EXPECT_EQ(local->GetVariableValue("nobody").VarType(), varUString);
  EXPECT_TRUE(local->CanConvertToString("num"));
  EXPECT_FALSE(local->CanConvertToString("nobody"));
}

TEST_F(NamespaceChainTest, ListsAreSortedAndInnerFirst) {
  for (const char* name : {"b", "C", "a"}) AddText(*project, name, "");
  AddText(*local, "B", "");
  AddText(*local, "z", "");
  AddText(*app, "App", "");
  std::vector<std::string> names;
  for (const auto& v : project->Variables()) names.push_back(v->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "C"}));

  names.clear();
  for (const auto& v : local->AllVariables({})) names.push_back(v->GetName());
  // Each namespace's variables are sorted by name, the inner namespace first. The project's b is
  // missing because Local's B hides it, as a look-up would.
  EXPECT_EQ(names, (std::vector<std::string>{"B", "z", "a", "C", "App"}));
  names.clear();
  // Here the scopes name what to include, and an empty set means everything. The filter of a reset
  // works the other way round and names what to leave out.
  for (const auto& v : local->AllVariables(TVariableScopes{TVariableScope::vtSystem})) names.push_back(v->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"App"}));
}

// However long the part two names share, and whatever bytes they hold, the list goes as
// CompareText orders the names.
TEST_F(NamespaceChainTest, ListsFollowTheNamesWithLettersFolded) {
  // No two names are equal once case is folded; otherwise the later one would replace the earlier
  // and the lists would differ in length.
  const std::vector<std::string> names = {"build_dir",      "BUILD",    "buildDirectory2", "builddirectory10",
                                          "Build_Dir2",     "b",        "_x",              "z",
                                          "Zeta",           "\xC3\xA9t\xC3\xA9", "BuildDirectoryA", "builddirectory",
                                          "a\x01",          "A",        "BUILDDIR",        "buildDir\x7F"};
  for (const auto& name : names) AddText(*project, name, "");
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end(),
            [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
  std::vector<std::string> listed;
  for (const auto& v : project->Variables()) listed.push_back(v->GetName());
  EXPECT_EQ(listed, expected);
}

TEST_F(NamespaceChainTest, GroupNamesAreListedOnce) {
  project->AddVariable("A", "Build", TVariableType::btString, "", "", false, false, false, "", "");
  project->AddVariable("B", "build", TVariableType::btString, "", "", false, false, false, "", "");
  project->AddVariable("C", "", TVariableType::btString, "", "", false, false, false, "", "");
  project->AddVariable("D", "Deploy", TVariableType::btString, "", "", false, false, false, "{ID}", "note");
  TStringList groups;
  // An entry that was there before shows that the list is cleared first. Build and build count as
  // one group and the empty group is left out, so Build and Deploy remain.
  groups.Add("stale");
  project->GetVariableGroupNames(groups);
  EXPECT_EQ(groups.Count(), 2);
  EXPECT_EQ(project->GetVariable("D")->GetComment(), "note");
  // The object ID is reached through the serialization interface, so the variable is cast to it
  // first.
  EXPECT_EQ(std::dynamic_pointer_cast<ISerializable>(project->GetVariable("D"))->GetObjectID(), "{ID}");
}

TEST_F(NamespaceChainTest, SystemVariablesGoToTheApplicationNamespace) {
  // The call is made on Local, but the variable lands two namespaces further out, and the text "0"
  // becomes an integer.
  local->AddSystemVariable("SYS", "0", "counter");
  auto sys = app->GetVariable("SYS");
  ASSERT_NE(sys, nullptr);
  EXPECT_EQ(sys->GetVariableScope(), TVariableScope::vtSystem);
  EXPECT_EQ(sys->GetAsVariant().VarType(), varInteger);
  // Without an application namespace in its chain there is nowhere to put a system variable, and
  // the call throws instead of adding it locally.
  auto lonely = MakeNamespace("Lonely", TVariableScope::vtLocal);
  try {
    lonely->AddSystemVariable("X", "1", "");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Application Variable Namespace not found");
  }
}

// Thousands of variables joining, leaving, joining again and cleared away, as a project's
// namespace sees them: each name finds its own variable throughout.
TEST_F(NamespaceChainTest, ManyVariablesComeAndGoUnderTheirNames) {
  constexpr int kCount = 3000;
  for (int i = 0; i < kCount; ++i) AddText(*project, "v" + std::to_string(i), "d" + std::to_string(i));
  for (int i = 0; i < kCount; i += 3) project->RemoveVariable("V" + std::to_string(i));
  for (int i = 0; i < kCount; i += 6) AddText(*project, "v" + std::to_string(i), "again" + std::to_string(i));
  // Of 3000 variables, 1000 leave and 500 of those return, which gives 2500.
  EXPECT_EQ(project->GetCount(), kCount - kCount / 3 + kCount / 6);
  for (int i = 0; i < kCount; ++i) {
    const auto variable = project->GetVariable("v" + std::to_string(i));
    // Multiples of 6 left and came back with a new default. The other multiples of 3, such as 3
    // and 9, are gone, and the rest were not touched.
    if (i % 6 == 0) {
      ASSERT_NE(variable, nullptr);
      EXPECT_EQ(variable->GetDefaultValue(), "again" + std::to_string(i));
    } else if (i % 3 == 0) {
      EXPECT_EQ(variable, nullptr);
    } else {
      ASSERT_NE(variable, nullptr);
      EXPECT_EQ(variable->GetDefaultValue(), "d" + std::to_string(i));
    }
  }
  project->Clear();
  EXPECT_EQ(project->GetCount(), 0);
  EXPECT_EQ(project->GetVariable("v1"), nullptr);
  // A name used before the clear can be taken again and finds the new variable, not a leftover
  // entry.
  AddText(*project, "v1", "after");
  EXPECT_EQ(project->GetVariable("V1")->GetDefaultValue(), "after");
}

// Joining gives the variable its scope, its full name and its link to the namespace; none of the
// three is set by the caller.
TEST_F(NamespaceChainTest, AddingBindsTheVariable) {
  auto v = AddText(*local, "V", "x");
  EXPECT_EQ(v->GetVariableScope(), TVariableScope::vtLocal);
  EXPECT_EQ(v->GetFullName(), "Local.V");
  EXPECT_EQ(v->GetVariableNamespace()->GetID(), local->GetID());
  EXPECT_THROW(local->AddVariable(std::shared_ptr<IVariable>()), EAssertionFailed);
}

TEST_F(NamespaceChainTest, ProxiesOverrideAndGoAway) {
  auto original = AddText(*project, "P", "project");
  AddText(*local, "P", "local");
  // The local P is taken out of its namespace and a proxy of the given variable stands in the
  // namespace of the chosen scope.
  auto stranger = std::make_shared<TVariable>();
  stranger->SetName("P");
  stranger->SetAsString("stranger");
  // The call returns the variable it displaced, which from here on is held by the caller and no
  // longer by the namespace.
  auto removed = local->InsertProxyOf(stranger, TVariableScope::vtLocal);
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(removed->GetAsString(), "local");
  auto proxy = local->GetVariable("P");
  EXPECT_TRUE(proxy->GetIsProxy());
  EXPECT_EQ(proxy->GetAsString(), "stranger");
  // Removing the proxy does not bring the displaced variable back, so Local has no P of its own
  // afterwards.
  local->RemoveProxies();
  EXPECT_FALSE(local->ContainsVariable("P"));
  try {
    // The chain holds no environment namespace, so there is no place for the proxy and the call
    // throws.
    local->InsertProxyOf(stranger, TVariableScope::vtEnvironment);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Invalid namespace was choosen for overriding proxy variable into.");
  }
  EXPECT_EQ(original->GetAsString(), "project");
}

TEST_F(NamespaceChainTest, ThreadSafeCloneOwnsItsVariables) {
  AddText(*local, "V", "original");
  auto proxied = AddText(*project, "Shared", "s");
  local->AddVariable(TVariableProxy::Create(proxied));
  // The variables are cloned but the parent is shared, so a set on the clone stays private only
  // for names Local holds itself. The clone gets an ID of its own.
  auto clone = local->ThreadSafeClone();
  EXPECT_EQ(clone->GetName(), "Local");
  EXPECT_EQ(clone->GetNameSpaceScope(), TVariableScope::vtLocal);
  EXPECT_EQ(clone->GetParentNamespace()->GetID(), project->GetID());
  EXPECT_NE(clone->GetID(), local->GetID());
  EXPECT_EQ(clone->GetMessageChannel(), channel);

  clone->SetVariableValue("V", TVariant("changed"));
  EXPECT_EQ(local->GetVariableValue("V").ToString(), "original");
  EXPECT_EQ(clone->GetVariableValue("V").ToString(), "changed");
  EXPECT_EQ(clone->GetVariable("V")->GetVariableNamespace()->GetID(), clone->GetID());
  // A proxy clones as a proxy of the same variable.
  EXPECT_TRUE(clone->GetVariable("Shared")->GetIsProxy());
  // The clone of a proxy still leads to the project's variable, so this set is seen by everyone
  // who uses it.
  clone->SetVariableValue("Shared", TVariant("through"));
  EXPECT_EQ(proxied->GetAsString(), "through");
}

TEST_F(NamespaceChainTest, CopyAndAssignShareTheVariableObjects) {
  auto v = AddText(*local, "V", "original");
  // Unlike a thread-safe clone, the copy holds the same variable objects. A set through either one
  // shows in both, and the variables' link moves from the original to the copy.
  auto copy = local->Copy();
  EXPECT_EQ(copy->GetName(), "Local");
  copy->SetVariableValue("V", TVariant("changed"));
  EXPECT_EQ(local->GetVariable("V")->GetAsString(), "changed");
  // The shared variable now belongs to the copy.
  EXPECT_EQ(v->GetVariableNamespace()->GetID(), copy->GetID());

  auto target = MakeNamespace("Target", TVariableScope::vtProject, app);
  AddText(*target, "Gone", "");
  // Assigning replaces name, scope and variables and drops what the target held. The parent is not
  // taken over, so the target still hangs under Application.
  target->Assign(local);
  EXPECT_EQ(target->GetName(), "Local");
  EXPECT_EQ(target->GetNameSpaceScope(), TVariableScope::vtLocal);
  EXPECT_FALSE(target->ContainsVariable("Gone"));
  EXPECT_EQ(target->GetVariable("V"), v);
  EXPECT_EQ(target->GetParentNamespace()->GetID(), app->GetID());
}

TEST_F(NamespaceChainTest, ChildrenAreTheVariablesInOrder) {
  AddText(*project, "b", "");
  AddText(*project, "a", "");
  std::vector<std::string> names;
  project->GetChildren([&](const std::shared_ptr<ISerializable>& child) {
    names.push_back(std::dynamic_pointer_cast<IVariable>(child)->GetName());
  });
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
  auto read = std::make_shared<TVariable>();
  read->SetName("c");
  // The child is filed under its own name, so a look-up finds the very object passed in.
  project->AddChildObject(read);
  EXPECT_EQ(project->GetVariable("C"), read);
}

TEST_F(NamespaceChainTest, ExpansionCallbackExpandsAgainstItsNamespace) {
  AddText(*project, "X", "project");
  AddText(*local, "X", "local");
  const auto callback = local->ExpanderFunc();
  // The callback belongs to Local. Passing Project as an argument does not change where X is
  // looked up, so the result is "<local>" and not "<project>".
  EXPECT_EQ(callback(false, project, nullptr, "<%X%>", true), "<local>");
  // Without an installed expander, texts stay as they are.
  SetNamespaceExpansionHook(nullptr);
  EXPECT_EQ(callback(false, project, nullptr, "<%X%>", true), "<%X%>");
}

TEST_F(NamespaceChainTest, AVariableExpandsThroughTheNamespaceThatHoldsIt) {
  AddText(*project, "X", "project");
  AddText(*local, "X", "local");
  auto inLocal = AddText(*local, "V", "<%X%>");
  auto inProject = AddText(*project, "W", "<%X%>");
  // Both variables have the same default text. They differ only in the namespace they joined, and
  // that decides which X they see.
  inLocal->Reset();
  inProject->Reset();
  EXPECT_EQ(inLocal->GetAsString(), "<local>");
  EXPECT_EQ(inProject->GetAsString(), "<project>");
  // Moved to the other namespace, it takes that namespace's callback.
  local->RemoveVariable("V");
  project->AddVariable(inLocal);
  inLocal->Reset();
  EXPECT_EQ(inLocal->GetAsString(), "<project>");
}

// A variable-change notice as one line: name, value, whether a reset sent it, owner.
std::string Describe(const TCoreVariableChangeMessage& record) {
  return record.Name + "=" + record.Value.ToString() + (record.IsReset ? " reset" : "") + " @" + record.ProjectID;
}

// The notices a dispatcher hands over, described.
class NoticeTarget : public TMessageTarget {
 public:
  NoticeTarget() {
    Handle<TCoreVariableChangeMessage>([this](const TCoreVariableChangeMessage& record) {
      // Notices may arrive on another thread than the test's, so the list is guarded and each
      // arrival wakes the waiter.
      std::lock_guard lock(mutex_);
      received_.push_back(Describe(record));
      changed_.notify_all();
    });
  }

  std::vector<std::string> WaitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    // The condition is checked before waiting, so notices that came early are not missed. After 30
    // seconds the call returns what has arrived, and the comparison then fails with the list shown
    // instead of hanging.
    changed_.wait_for(lock, std::chrono::seconds(30), [&] { return received_.size() >= count; });
    return received_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> received_;
};

// Sets, appends, a secret and a reset, through a namespace with the channel and one that
// borrows it from its parent, with a macro to re-announce.
void AnnounceEveryKind(const std::shared_ptr<IMessageChannel>& channel) {
  auto project = MakeNamespace("Project", TVariableScope::vtProject);
  project->SetMessageChannel(channel);
  auto local = MakeNamespace("Local", TVariableScope::vtLocal, project);
  auto a = AddText(*project, "A", "a");
  AddText(*project, "Secret", "", TVariableType::btPassword);
  AddText(*local, "M", "[%A%]", TVariableType::btString, true);
  // Local has no variable of this name, so the set reaches Project's A; M lives in Local and is
  // announced after it.
  local->SetVariableValue("a", TVariant("1"));
  local->AssignToVariable(*a, TVariant(2), false);
  project->AppendToVariable("A", ";", TVariant("3"));
  local->SetVariableValue("Secret", TVariant("hidden"));
  local->ResetVariables(local->ExpanderFunc(), nullptr, true, {}, false);
}

// A bus channel takes notices directly, any other channel through its queue, and a proxy
// names its parent's owner too: all hear the same notices in the same order.
TEST(NamespaceNoticeTest, EveryKindOfChannelHearsTheSameNotices) {
  ScopedTestExpander expander;
  auto queue = std::make_shared<RecordingChannel>();
  AnnounceEveryKind(queue);
  std::vector<std::string> heard;
  for (const auto& record : queue->Records()) heard.push_back(Describe(record));
  // No M follows the append, which was made on Project, a namespace that does not hold M. Setting
  // Secret does announce M again although M does not refer to it. In the reset Project goes first,
  // so M already sees A's default.
  EXPECT_EQ(heard, (std::vector<std::string>{"A=1 @{OWNER}", "M=[1] @{OWNER}", "A=2 @{OWNER}", "M=[2] @{OWNER}",
                                              "A=2;3 @{OWNER}", "Secret=***** @{OWNER}", "M=[2;3] @{OWNER}",
                                              "A=a reset @{OWNER}", "Secret=**** reset @{OWNER}",
                                              "M=[a] reset @{OWNER}"}));

  auto control = std::make_shared<TMessagingControl>();
  auto bus = TMessageChannelFactory::CreateChannel(control);
  // The owner has to match the recording channel's, since it is part of each described line.
  bus->SetOwnerID("{OWNER}");
  NoticeTarget target;
  auto dispatcher = TMessageDispatcherFactory::CreateDispatcher(control);
  dispatcher->SetTarget(&target);
  dispatcher->SetChannel(bus);
  AnnounceEveryKind(bus);
  auto proxy = std::make_shared<TQuillonMessageChannelProxy>(bus);
  proxy->SetOwnerID("{CHILD}");
  // With the parent's ID included, a notice names both owners: "A=1 @{OWNER}" becomes "A=1
  // @{OWNER},{CHILD}".
  proxy->SetIncludeParentID(true);
  AnnounceEveryKind(proxy);
  // Both series arrive at the one target, first the bus's own and then the proxy's.
  std::vector<std::string> expected = heard;
  for (const auto& line : heard) expected.push_back(line + ",{CHILD}");
  EXPECT_EQ(target.WaitFor(expected.size()), expected);
  // The dispatcher was given a plain pointer to a local object, so it is detached before that
  // object goes away.
  dispatcher->SetTarget(nullptr);
}

// One thread resets a macro and, inside the reset, resolves through the namespace; another
// reads that macro by name at the same moment. The reader waits for the macro without holding
// the namespace, so both finish.
TEST(NamespaceLockOrderTest, ReadingAMacroDuringItsResetHoldsNoNamespaceLock) {
  auto ns = MakeNamespace("Project", TVariableScope::vtProject);
  AddText(*ns, "Plain", "p");
  auto macro = AddText(*ns, "M", "%Plain%", TVariableType::btString, true);
  std::promise<void> insideReset;
  // The reader's own expansion calls the hook as well. Only the first call may signal, because
  // setting a promise a second time throws.
  std::atomic<bool> first{true};
  SetNamespaceExpansionHook([&](bool, const std::shared_ptr<IInterface>&, const std::shared_ptr<IVariableNameSpace>& in,
                                const TAntiRecursionPtr&, const std::string&, bool) {
    if (first.exchange(false)) {
      insideReset.set_value();
      // Give the reader time to reach the macro while this reset holds it.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // This look-up needs the namespace while the reset holds the macro. A reader that held the
    // namespace and waited for the macro would block it, and neither would finish.
    return in->ResolveVariable("Plain")->GetAsString();
  });
  // The launch policy forces a real thread; a deferred task would not start until its result was
  // asked for, and the wait below would not end.
  auto resetter = std::async(std::launch::async, [&] { macro->Reset(); });
  insideReset.get_future().wait();
  auto reader = std::async(std::launch::async, [&] { return ns->GetVariableValue("M").ToString(); });
  // A limited wait turns a deadlock into a failed assertion.
  ASSERT_EQ(reader.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(reader.get(), "p");
  resetter.get();
  // The hook refers to local variables of this test and must be gone before they are.
  SetNamespaceExpansionHook(nullptr);
}

TEST(NamespaceRegistrationTest, ContainerAndFileNamesKnowTheNamespace) {
  // Registrations and singletons are shared by the whole process, so the test starts from a
  // released state and leaves one behind.
  TCoreIoC::ReleaseSingletons();
  RegisterNamespaceTypes();
  auto made = TCoreIoC::Resolve<IVariableNameSpace>();
  EXPECT_NE(dynamic_cast<TVariableNamespace*>(made.get()), nullptr);
  EXPECT_EQ(TSerializationRegistry::FindClass("Variables"), &TVariableNamespace::StaticClass());
  // The alias is found in lower case, so the letter case of a class name in a file does not matter
  // here.
  EXPECT_EQ(TSerializationRegistry::GetClassAlias("tkwvariablescollection"), "TVariableNamespace");
  EXPECT_NE(TVariableNamespace::StaticClass().FindProperty("Name"), nullptr);
  TCoreIoC::ReleaseSingletons();
}

}  // namespace
}  // namespace quillon

/*
 * Checks how TOrvenelResolver turns a name and a hint into a descriptor, with variables in a chain
 * of three namespaces and one object in a root descriptor. The fixture builds that world anew for
 * each test, and its Resolve helper reduces a lookup to the resulting hint and a text that tells
 * which place answered. The resolver keeps state between calls, so order matters: a lookup can
 * depend on the object or namespace reached before it, until Reset or PushState starts afresh.
 */
#include "core/expr/orvenel_resolver.h"

#include <gtest/gtest.h>

#include "core/expr/dynamic_descriptor.h"
#include "core/expr/root_descriptor.h"
#include "core/expr/text_descriptor.h"
#include "core/expr/variable_descriptors.h"
#include "core/variables/anti_recursion.h"
#include "core/variables/variable_fixture.h"

namespace quillon {
namespace {

using testing_support::AddVar;
using testing_support::MakeNamespace;
using Hint = TOrvenelASTNodeType;

// Application <- Project <- Local; "Both" is a variable and the name of the project namespace's
// twin, "Obj" a top-level object and a variable.
class ResolverTest : public ::testing::Test {
 protected:
  // "Local" and "Obj" each name two things on purpose. Their texts differ, so a result of "the
  // variable", "the object" or "namespace" shows which one won.
  ResolverTest() {
    AddVar(*app, "AppVar", TVariant("app"));
    AddVar(*project, "ProjVar", TVariant("proj"));
    AddVar(*local, "A", TVariant("alpha"));
    AddVar(*local, "Local", TVariant("the variable"));
    AddVar(*local, "Obj", TVariant("the variable"));
    // The constructor argument picks the member that supplies the object's own text, which is why
    // resolving "Obj" gives "the object".
    auto object = std::make_shared<TDynamicDescriptor>("Name");
    object->RegisterMember("Name", std::make_shared<TTextDescriptor>("the object"));
    root->RegisterMember("Obj", object);
  }

  // The hint afterwards and the text of what was found ("" when nothing).
  std::pair<Hint, std::string> Resolve(std::string_view name, Hint hint) {
    // Starts null so that the check below can hold the returned flag and the output pointer to the
    // same answer. The hint is a by-value copy which the resolver may overwrite, and the copy is
    // what gets returned.
    IDescriptorPtr found;
    const bool ok = resolver.Resolve(name, guard, hint, found);
    EXPECT_EQ(ok, found != nullptr) << name;
    if (!ok) return {hint, ""};
    if (Supports<IVariableNameSpaceDescriptor>(found)) return {hint, "namespace"};
    return {hint, found->ToString()};
  }

  // Declaration order matters here: each namespace takes the one above it as parent, and the
  // resolver takes local and root, so it must stay last. The constructor body fills them
  // afterwards, so the resolver has to see entries added after it was built.
  std::shared_ptr<TVariableNamespace> app = MakeNamespace("Application", TVariableScope::vtSystem);
  std::shared_ptr<TVariableNamespace> project = MakeNamespace("Project", TVariableScope::vtProject, app);
  std::shared_ptr<TVariableNamespace> local = MakeNamespace("Local", TVariableScope::vtLocal, project);
  std::shared_ptr<TRootDescriptor> root = std::make_shared<TRootDescriptor>();
  TAntiRecursionPtr guard = TVariableAntiRecursion::Create();
  TOrvenelResolver resolver{local, root, false};
};

struct FirstLookupCase {
  std::string name;
  Hint hint;
  Hint resultHint;
  std::string text;
};

// Each case gets a new fixture, so no object or namespace reached in one case affects the next.
class ResolverFirstLookupTest : public ResolverTest, public ::testing::WithParamInterface<FirstLookupCase> {};

TEST_P(ResolverFirstLookupTest, StopsAtTheFirstPlaceThatHasTheName) {
  const auto& c = GetParam();
  EXPECT_EQ(Resolve(c.name, c.hint), std::make_pair(c.resultHint, c.text));
}

// Lookups ignore case and update the hint to the kind found. For example, "AppVar" hinted as a
// namespace matches none, is then found as a variable two levels above Local, and comes back as
// VariableName. "Nothing" fails everywhere and keeps its hint.
INSTANTIATE_TEST_SUITE_P(
    Names, ResolverFirstLookupTest,
    ::testing::Values(
        // The hint's place first.
        FirstLookupCase{"A", Hint::VariableName, Hint::VariableName, "alpha"},
        FirstLookupCase{"Local", Hint::VariableName, Hint::VariableName, "the variable"},
        FirstLookupCase{"Local", Hint::VariableNamespace, Hint::VariableNamespace, "namespace"},
        FirstLookupCase{"Obj", Hint::VariableName, Hint::VariableName, "the variable"},
        FirstLookupCase{"Obj", Hint::ObjectName, Hint::ObjectName, "the object"},
        // Without a hint: object, then namespace, then variable.
        FirstLookupCase{"Obj", Hint::Unknown, Hint::ObjectName, "the object"},
        FirstLookupCase{"Local", Hint::Unknown, Hint::VariableNamespace, "namespace"},
        FirstLookupCase{"a", Hint::Unknown, Hint::VariableName, "alpha"},
        // A failed first attempt falls through to the others.
        FirstLookupCase{"AppVar", Hint::VariableNamespace, Hint::VariableName, "app"},
        FirstLookupCase{"Project", Hint::VariableName, Hint::VariableNamespace, "namespace"},
        FirstLookupCase{"obj", Hint::ObjectProperty, Hint::ObjectName, "the object"},
        FirstLookupCase{"Nothing", Hint::Unknown, Hint::Unknown, ""}));

TEST_F(ResolverTest, MembersFollowTheObjectReachedLast) {
  EXPECT_EQ(Resolve("A", Hint::VariableName).second, "alpha");
  EXPECT_EQ(Resolve("ToUpper", Hint::FunctionExpression).first, Hint::FunctionExpression);
  resolver.Reset();
  EXPECT_EQ(Resolve("A", Hint::VariableName).second, "alpha");
  // "alpha" has five characters, so "5" shows that Length was read from the variable just reached.
  EXPECT_EQ(Resolve("Length", Hint::ObjectProperty), std::make_pair(Hint::ObjectProperty, std::string("5")));
  resolver.Reset();
  EXPECT_EQ(Resolve("Obj", Hint::ObjectName).second, "the object");
  EXPECT_EQ(Resolve("name", Hint::ObjectProperty), std::make_pair(Hint::ObjectProperty, std::string("the object")));
}

TEST_F(ResolverTest, NamespaceNarrowsTheNextVariableLookup) {
  AddVar(*project, "A", TVariant("project alpha"));
  EXPECT_EQ(Resolve("Project", Hint::VariableNamespace).second, "namespace");
  EXPECT_EQ(Resolve("A", Hint::VariableName).second, "project alpha");
  // Outward from the named namespace only: Local's variables are not found from Project.
  EXPECT_EQ(Resolve("Project", Hint::VariableNamespace).second, "namespace");
  // Project and its parent hold no "Obj" variable, so the lookup falls through to the root object
  // despite the hint.
  EXPECT_EQ(Resolve("Obj", Hint::VariableName).second, "the object");
  resolver.Reset();
  EXPECT_EQ(Resolve("A", Hint::VariableName).second, "alpha");
}

TEST_F(ResolverTest, PushStateStartsCleanAndPopStateReturns) {
  EXPECT_EQ(Resolve("A", Hint::VariableName).second, "alpha");
  resolver.PushState();
  // The pushed state has no object reached yet, so Length has nothing to belong to.
  EXPECT_EQ(Resolve("Length", Hint::ObjectProperty).second, "");
  EXPECT_EQ(Resolve("Obj", Hint::ObjectName).second, "the object");
  resolver.PopState();
  // Still the length of "alpha": reaching "Obj" inside the pushed state did not replace the saved
  // object.
  EXPECT_EQ(Resolve("Length", Hint::ObjectProperty).second, "5");
  resolver.PopState();  // nothing saved: no change
  EXPECT_EQ(Resolve("ToLower", Hint::FunctionExpression).first, Hint::FunctionExpression);
}

TEST_F(ResolverTest, MaskingAndMissingPlaces) {
  AddVar(*local, "P", TVariant("s3cret"), TVariableType::btPassword);
  TOrvenelResolver masking(local, nullptr, true);
  IDescriptorPtr found;
  Hint hint = Hint::VariableName;
  ASSERT_TRUE(masking.Resolve("P", guard, hint, found));
  // Five stars for a six-character value, so the mask does not follow the length of the password.
  EXPECT_EQ(found->ToString(), "*****");
  hint = Hint::Unknown;
  EXPECT_FALSE(masking.Resolve("Obj.Name", guard, hint, found));

  TOrvenelResolver empty(nullptr, nullptr, false);
  hint = Hint::Unknown;
  EXPECT_FALSE(empty.Resolve("A", guard, hint, found));
  // The pointer was set by the lookup of "P", so null here shows that failed lookups clear an
  // earlier result.
  EXPECT_EQ(found, nullptr);
}

}  // namespace
}  // namespace quillon

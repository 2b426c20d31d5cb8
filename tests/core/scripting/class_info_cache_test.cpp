/*
 * Checks the descriptions that ClassInfoCache builds of native classes for .NET: their method and
 * property texts, parameter directions, class handles and type names. The texts combine two
 * sources, the reflection data declared with QUILLON_IMPLEMENT_CLASS and the methods registered in
 * TDispatchWrapperRegistry. That registry is shared by the whole process, so the fixture empties
 * it around each test and registers the same two methods first. Later registrations must lead to
 * new descriptions while those already handed out stay unchanged.
 */
#include "core/scripting/class_info_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/reflection/class_builder.h"
#include "core/base/weak_referenced_object.h"
#include "core/scripting/class_handles.h"
#include "core/scripting/dispatch_wrapper_registry.h"

namespace quillon {

// Typed methods, a script procedure that names a typed overload for .NET, and properties.
class TDescribed : public TWeakReferencedObject, public TObject {
  QUILLON_CLASS(TDescribed, TObject)
 public:
  // The two parameters cover both directions: s is described as const, while the non-const
  // reference n becomes var, which counts as in and out. The bool result is described as Int32.
  bool F(std::string s, int32_t& n) {
    n = int32_t(s.size());
    return true;
  }
  void Log(const std::vector<TVariant>&) {}
  void LogTyped(const std::string&, int32_t) {}
  void Later() {}
  void Attach(std::shared_ptr<TDescribed>) {}
  int32_t Count = 0;
  std::string Title;
  int32_t Mode = 1;
  double Ratio = 0;
};
QUILLON_IMPLEMENT_CLASS(TDescribed) {
  c.Method("F", &TDescribed::F).Params({"S", "N"});
  // The attribute points at LogTyped and gives it the alias LogT. Registering Log therefore yields
  // two described methods: the typed signature as LogT and the script procedure itself.
  c.Method("Log", &TDescribed::Log).Attribute(std::make_shared<DotNetAddOverLoadAttribute>("LogTyped", "LogT"));
  c.Method("LogTyped", &TDescribed::LogTyped).Params({"Text", "Level"});
  c.Method("Later", &TDescribed::Later);
  c.Method("Attach", &TDescribed::Attach).Params({"Other"});
  c.Property("Count", &TDescribed::Count);
  c.Property("Title", &TDescribed::Title).Attribute(std::make_shared<ExposePropertyAttribute>("Caption"));
  c.Property("Mode", &TDescribed::Mode).Default(1);
  c.Property("Ratio", &TDescribed::Ratio);
}

// Declares no members of its own, so the methods in its description come from registrations made
// for TDescribed.
class TDescribedChild : public TDescribed {
  QUILLON_CLASS(TDescribedChild, TDescribed)
};
QUILLON_IMPLEMENT_CLASS(TDescribedChild) {}

namespace {

using class_info::ClassInfoCache;

// Gives each test a registry holding F under its own name and Log as WriteLog. Together with the
// overload LogT that makes three described methods, the number the tests below count from.
class ClassInfoCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TDispatchWrapperRegistry::Cleanup();
    TDispatchWrapperRegistry::RegisterMethod(TDescribed::StaticClass(), "F", "");
    TDispatchWrapperRegistry::RegisterScriptProc(TDescribed::StaticClass(), "Log", "WriteLog");
  }
  void TearDown() override { TDispatchWrapperRegistry::Cleanup(); }

  // Renders the methods in the order the description lists them, so comparing the result checks
  // order as well as wording.
  static std::vector<std::string> MethodTexts(class_info::IClassInfo& info) {
    std::vector<std::string> texts;
    for (const auto& method : info.GetMethods()) texts.push_back(method->ToString());
    return texts;
  }
};

TEST_F(ClassInfoCacheTest, DescribesRegisteredMethodsWithTheOverloadsAliasFirst) {
  auto info = ClassInfoCache()->GetClassInfo(&TDescribed::StaticClass());
  ASSERT_TRUE(info);
  // LogT stands before WriteLog although both come from one registration. Log was declared without
  // parameter names, and its argument list shows up as a single A1 of type Object.
  EXPECT_EQ(MethodTexts(*info), (std::vector<std::string>{
                                    "function F(const S : String, var N : Int32) : Int32;",
                                    "procedure LogT(const Text : String, const Level : Int32);",
                                    "procedure WriteLog(const A1 : Object);",
                                }));
  const auto& f = info->GetMethods()[0];
  ASSERT_EQ(f->GetParameters().size(), 2u);
  EXPECT_TRUE(f->GetParameters()[0]->GetInParam());
  EXPECT_FALSE(f->GetParameters()[0]->GetOutParam());
  EXPECT_TRUE(f->GetParameters()[1]->GetInParam());
  EXPECT_TRUE(f->GetParameters()[1]->GetOutParam());
  EXPECT_EQ(f->GetReturnType()->GetName(), "Int32");
  EXPECT_FALSE(f->GetReturnType()->GetIsClass());
  // A procedure has no return type object at all, so callers have to test for null before asking
  // for its name.
  EXPECT_FALSE(info->GetMethods()[1]->GetReturnType());
  EXPECT_EQ(info->GetClassName(), "TDescribed");
  EXPECT_EQ(info->GetClass(), &TDescribed::StaticClass());
  EXPECT_FALSE(ClassInfoCache()->GetClassInfo(nullptr));
}

TEST_F(ClassInfoCacheTest, PropertiesKeepTheirScriptNamesAndTheDefaultMarksOne) {
  auto info = ClassInfoCache()->GetClassInfo(&TDescribed::StaticClass());
  std::vector<std::string> texts;
  for (const auto& property : info->GetProperties()) texts.push_back(property->ToString());
  // Title appears as Caption because of its ExposePropertyAttribute; the others keep their
  // declared names.
  EXPECT_EQ(texts, (std::vector<std::string>{"Property Count : Int32;", "Property Caption : String;",
                                             "Property Mode : Int32;", "Property Ratio : Double;"}));
  // Mode is the one property declared with Default(1), and that is what makes it the default
  // property here.
  EXPECT_EQ(info->GetDefaultPropName(), "Mode");
  ASSERT_TRUE(info->GetProperty("Caption"));
  // Lookup is case-sensitive, unlike the names scripts use.
  EXPECT_FALSE(info->GetProperty("caption"));
  EXPECT_TRUE(info->GetProperty("Count")->GetCanGet());
  EXPECT_TRUE(info->GetProperty("Count")->GetCanSet());
  EXPECT_FALSE(info->GetProperty("Count")->GetIsDefault());
  // Zero stands for a type that is not a class, here Int32.
  EXPECT_EQ(info->GetProperty("Count")->GetClassAddress(), 0u);
  EXPECT_EQ(info->ToString(),
            "type\r\n TDescribed = class\r\n public\r\n"
            "  function F(const S : String, var N : Int32) : Int32;\r\n"
            "  procedure LogT(const Text : String, const Level : Int32);\r\n"
            "  procedure WriteLog(const A1 : Object);\r\n"
            " published\r\n"
            "  Property Count : Int32;\r\n  Property Caption : String;\r\n  Property Mode : Int32;\r\n"
            "  Property Ratio : Double;\r\n"
            " end;\r\n");
}

TEST_F(ClassInfoCacheTest, ANewRegistrationGivesANewDescriptionAlsoToDescendants) {
  auto cache = ClassInfoCache();
  auto first = cache->GetClassInfo(&TDescribed::StaticClass());
  auto child = cache->GetClassInfo(&TDescribedChild::StaticClass());
  // Without a registration in between, the cache returns the very same object, not merely an equal
  // one.
  EXPECT_EQ(cache->GetClassInfo(&TDescribed::StaticClass()), first);
  EXPECT_EQ(child->GetMethods().size(), 3u);
  // Registering on the parent must also outdate the child's cached description: both go from three
  // methods to four, although nothing was registered for the child itself.
  TDispatchWrapperRegistry::RegisterMethod(TDescribed::StaticClass(), "Later", "");
  auto second = cache->GetClassInfo(&TDescribed::StaticClass());
  EXPECT_NE(second, first);
  EXPECT_EQ(MethodTexts(*second).back(), "procedure Later;");
  EXPECT_EQ(first->GetMethods().size(), 3u) << "a description handed out stays as it was";
  EXPECT_EQ(cache->GetClassInfo(&TDescribedChild::StaticClass())->GetMethods().size(), 4u);
}

TEST_F(ClassInfoCacheTest, AClassTypedParameterCarriesTheHandleOfItsClass) {
  TDispatchWrapperRegistry::RegisterMethod(TDescribed::StaticClass(), "Attach", "");
  auto info = ClassInfoCache()->GetClassInfo(&TDescribed::StaticClass());
  const auto& attach = info->GetMethods().back();
  ASSERT_EQ(attach->GetParameters().size(), 1u);
  // The handle is a number that stands for the class and can be turned back into it. The checks
  // below go both ways, from handle to class and from class to handle.
  const TClassHandle handle = attach->GetParameters()[0]->GetClassAddress();
  EXPECT_NE(handle, 0u);
  EXPECT_EQ(attach->GetParameters()[0]->GetTypeName(), "TDescribed");
  EXPECT_EQ(TClassHandles::ClassOf(handle), &TDescribed::StaticClass());
  EXPECT_EQ(TClassHandles::HandleOf(TDescribed::StaticClass()), handle);
  EXPECT_EQ(TClassHandles::ClassOf(0), nullptr);
  // A handle can be made from a name alone, even if no class bears it; resolving such a handle
  // gives null, as does resolving zero.
  EXPECT_EQ(TClassHandles::ClassOf(TClassHandles::HandleOfName("TNeverSeenAnywhere")), nullptr);
}

struct TypeNameCase {
  TTypeKind kind;
  const char* expected;
};

class DotNetTypeNameTest : public ::testing::TestWithParam<TypeNameCase> {};

// The class name is passed for all kinds but may show up for tkClass only; the other rows prove
// that it is ignored there.
TEST_P(DotNetTypeNameTest, EachKindHasItsDotNetName) {
  EXPECT_EQ(class_info::DotNetTypeName(GetParam().kind, "TOwnClass"), GetParam().expected);
}

// Kinds without a closer match fall back to Object, and that includes tkInt64, which does not
// become Int64. tkMethod gives an empty name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DotNetTypeNameTest,
    ::testing::Values(TypeNameCase{TTypeKind::tkInteger, "Int32"}, TypeNameCase{TTypeKind::tkChar, "Char"},
                      TypeNameCase{TTypeKind::tkWChar, "Char"}, TypeNameCase{TTypeKind::tkEnumeration, "Int32"},
                      TypeNameCase{TTypeKind::tkFloat, "Double"}, TypeNameCase{TTypeKind::tkSet, "Byte"},
                      TypeNameCase{TTypeKind::tkClass, "TOwnClass"}, TypeNameCase{TTypeKind::tkMethod, ""},
                      TypeNameCase{TTypeKind::tkVariant, "Object"}, TypeNameCase{TTypeKind::tkString, "String"},
                      TypeNameCase{TTypeKind::tkLString, "String"}, TypeNameCase{TTypeKind::tkWString, "String"},
                      TypeNameCase{TTypeKind::tkUString, "String"}, TypeNameCase{TTypeKind::tkInt64, "Object"},
                      TypeNameCase{TTypeKind::tkRecord, "Object"}, TypeNameCase{TTypeKind::tkInterface, "Object"},
                      TypeNameCase{TTypeKind::tkDynArray, "Object"}, TypeNameCase{TTypeKind::tkPointer, "Object"}));

}  // namespace
}  // namespace quillon

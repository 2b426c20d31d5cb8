/*
 * Checks what TDispatchWrapperRegistry and the scripting service built on it make visible to
 * scripts: which methods and properties a wrapper lists, how explicit registrations and attributes
 * change that, and how constants, global objects and classes are kept. A class's member list is
 * settled when it is first needed and then shared by its wrappers, so the order of calls within a
 * test matters. The registry and the service container are static, and the fixture resets both
 * around each test.
 */
#include "core/scripting/dispatch_wrapper_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/exception.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/weak_referenced_object.h"
#include "core/ioc/core_ioc.h"
#include "core/scripting/core_scripting_service.h"
#include "platform/dispatch/dispatch_object.h"

namespace quillon {

// The ordinals 0, 1 and 2 serve as enumeration constants and, turned into bit masks, as set
// constants.
QUILLON_ENUM(TProbeColour, Red, Green, Blue)

// Two levels without exposure attributes: their methods stay hidden.
class TPlainBase : public TWeakReferencedObject, public TObject {
  QUILLON_CLASS(TPlainBase, TObject)
 public:
  void BaseRun() {}
  std::string FBase = "base";
};
QUILLON_IMPLEMENT_CLASS(TPlainBase) {
  c.Method("BaseRun", &TPlainBase::BaseRun);
  c.Property("BaseText", &TPlainBase::FBase);
}

class TPlainChild : public TPlainBase {
  QUILLON_CLASS(TPlainChild, TPlainBase)
 public:
  void Run() { ++Runs; }
  int32_t Runs = 0;
};
QUILLON_IMPLEMENT_CLASS(TPlainChild) {
  c.Method("Run", &TPlainChild::Run);
  c.Property("Runs", &TPlainChild::Runs);
}

// Own methods only, except those named inside "CreateWrapper"; one aliased away.
class TExposedChild : public TPlainBase {
  QUILLON_CLASS(TExposedChild, TPlainBase)
 public:
  void Create() {}
  void Wrapper() {}
  void Go() {}
  void Hidden() {}
  void Renamed() {}
  static int32_t Make() { return 1; }
};
QUILLON_IMPLEMENT_CLASS(TExposedChild) {
  // The last argument is searched as text: "CreateWrapper" contains both "Create" and "Wrapper",
  // so either method is left out, while "Go" does not occur in it and stays visible.
  c.Attribute(std::make_shared<ExposeMethodsAttribute>(false, true, true, "CreateWrapper"));
  c.Method("Create", &TExposedChild::Create);
  c.Method("Wrapper", &TExposedChild::Wrapper);
  c.Method("Go", &TExposedChild::Go).Published();
  c.Method("Hidden", &TExposedChild::Hidden).Attribute(std::make_shared<MemberAliasAttribute>(""));
  c.Method("Renamed", &TExposedChild::Renamed).Attribute(std::make_shared<MemberAliasAttribute>("NewName"));
  c.Method("Make", &TExposedChild::Make);
}

// A script procedure registered under the name of a typed method.
class TMessenger : public TWeakReferencedObject, public TObject {
  QUILLON_CLASS(TMessenger, TObject)
 public:
  // Keeps the arguments so that the test can check their count and order after the call.
  void SendMessageFromScript(const std::vector<TVariant>& args) { Received = args; }
  // Not called through the wrapper here; its declared parameters serve as the signature shown for
  // the script procedure registered under its name.
  void SendLogMessage(const std::string&, int32_t) {}
  // Returns the last argument, which shows that the list arrives in reading order although
  // IDispatch passes it reversed.
  TVariant Echo(const std::vector<TVariant>& args) { return args.empty() ? TVariant() : args.back(); }
  std::vector<TVariant> Received;
};
QUILLON_IMPLEMENT_CLASS(TMessenger) {
  c.Method("SendMessageFromScript", &TMessenger::SendMessageFromScript).Private();
  c.Method("SendLogMessage", &TMessenger::SendLogMessage).Params({"Text", "Tag"}).Private();
  c.Method("Echo", &TMessenger::Echo).Private();
}

// Made by scripts through its class.
class TMadeByScript : public TWeakReferencedObject, public TObject {
  QUILLON_CLASS(TMadeByScript, TObject)
 public:
  // Alive goes up here and down in the destructor, so a test can see whether an object made by a
  // script is still there.
  explicit TMadeByScript(int32_t value = 0) : FValue(value) { ++Alive; }
  ~TMadeByScript() override { --Alive; }
  int32_t FValue;
  static inline int Alive = 0;
};
QUILLON_IMPLEMENT_CLASS(TMadeByScript) {
  // Declares the constructor under the name by which scripts call it on the class wrapper.
  c.Constructor<int32_t>("Create");
  c.Property("Value", &TMadeByScript::FValue);
}

// An object that answers scripts itself.
class TSelfScripted : public TObject, public TDispatchObject {
  // Implements IDispatch itself and declares no members for reflection. The tests use it for the
  // refusal to register methods and for the choice between an object's own dispatch and a wrapper.
  QUILLON_CLASS(TSelfScripted, TObject)
 protected:
  DISPID GetIDOfName(std::string_view) override { return DISPID_UNKNOWN; }
};
QUILLON_IMPLEMENT_CLASS(TSelfScripted) {}

namespace {

class DispatchWrapperRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TCoreIoC::ReleaseSingletons();
    TDispatchWrapperRegistry::Cleanup();
    // Registered last, after the container and the registry have been emptied, so that every test
    // starts with a fresh service.
    RegisterCoreScriptingService();
  }
  void TearDown() override {
    TDispatchWrapperRegistry::Cleanup();
    TCoreIoC::ReleaseSingletons();
  }
  // Asks by name, as a script would, and makes no call; a name may therefore be known without its
  // method having run.
  static bool Knows(IDispatch& object, const std::string& name) {
    std::vector<DISPID> ids;
    return object.GetIDsOfNames({name}, ids) == S_OK;
  }
};

TEST_F(DispatchWrapperRegistryTest, WithoutAttributesScriptsSeeEveryLevelsPublishedPropertiesAndNoMethods) {
  // Properties of both levels are listed although neither class is registered or carries an
  // exposure attribute; methods need one of the two.
  auto object = TDispatchWrapperRegistry::GetDispatchWrapper(std::make_shared<TPlainChild>());
  EXPECT_TRUE(Knows(*object, "Runs"));
  EXPECT_TRUE(Knows(*object, "BaseText"));
  EXPECT_FALSE(Knows(*object, "Run"));
  EXPECT_FALSE(Knows(*object, "BaseRun"));
}

TEST_F(DispatchWrapperRegistryTest, ExposureAttributesListOwnMethodsOutsideTheExclusionText) {
  auto object = TDispatchWrapperRegistry::GetDispatchWrapper(std::make_shared<TExposedChild>());
  EXPECT_TRUE(Knows(*object, "Go"));
  EXPECT_TRUE(Knows(*object, "NewName"));
  EXPECT_FALSE(Knows(*object, "Renamed"));
  EXPECT_FALSE(Knows(*object, "Create"));
  EXPECT_FALSE(Knows(*object, "Wrapper"));
  EXPECT_FALSE(Knows(*object, "Hidden"));
  EXPECT_FALSE(Knows(*object, "Make"));     // a class function, for class wrappers only
  EXPECT_FALSE(Knows(*object, "BaseRun"));  // not inherited
  EXPECT_TRUE(Knows(*object, "BaseText"));  // properties still are
}

TEST_F(DispatchWrapperRegistryTest, TheFirstFilterUsedForAClassDecidesItsMembers) {
  auto first = std::make_shared<TPlainChild>();
  // The first wrapper for the class fixes its member list. With these flags that list includes
  // Run, and the ordinary wrapper made below for another instance inherits it, although on its own
  // it would hide Run.
  auto script3 = TDispatchWrapperRegistry::GetDispatchWrapper3(first, false, false);
  EXPECT_TRUE(Knows(*script3, "Run"));
  auto script = TDispatchWrapperRegistry::GetDispatchWrapper(std::make_shared<TPlainChild>());
  EXPECT_TRUE(Knows(*script, "Run"));
  DispatchCall(*script3, "Run");
  EXPECT_EQ(first->Runs, 1);
}

TEST_F(DispatchWrapperRegistryTest, MethodRegistrationFindsTheMethodByNameAndKeepsTheFirst) {
  const TClassInfo& cls = TPlainChild::StaticClass();
  // Script names are compared without regard to case, so "start" clashes with "Start" and the
  // earlier registration wins: START runs Run, not BaseRun. The second call also shows that a
  // method of the base class is found through the child.
  TDispatchWrapperRegistry::RegisterMethod(cls, "Run", "Start");
  TDispatchWrapperRegistry::RegisterMethod(cls, "BaseRun", "start");
  auto child = std::make_shared<TPlainChild>();
  auto object = TDispatchWrapperRegistry::GetDispatchWrapper(child);
  DispatchCall(*object, "START");
  EXPECT_EQ(child->Runs, 1);
  try {
    TDispatchWrapperRegistry::RegisterMethod(cls, "Nope", "");
    FAIL() << "expected an exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "No RTTI for method : Nope");
  }
  try {
    // A class without any declared methods gets a message of its own, apart from the one for a
    // wrong method name above.
    TDispatchWrapperRegistry::RegisterMethod(TSelfScripted::StaticClass(), "Any", "");
    FAIL() << "expected an exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "No RTTI for class TSelfScripted");
  }
}

TEST_F(DispatchWrapperRegistryTest, AScriptProcedureTakesAnyArgumentsUnderTheTypedMethodsName) {
  const TClassInfo& cls = TMessenger::StaticClass();
  // From here on SendLogMessage reaches SendMessageFromScript, which takes any number of
  // arguments; the call below passes three although the typed method has two parameters. A
  // procedure has no value to return and gives Null.
  TDispatchWrapperRegistry::RegisterScriptProc(cls, "SendMessageFromScript", "SendLogMessage");
  TDispatchWrapperRegistry::RegisterScriptFunction(cls, "Echo", "");
  auto messenger = std::make_shared<TMessenger>();
  auto object = TDispatchWrapperRegistry::GetDispatchWrapper(messenger);
  EXPECT_TRUE(DispatchCall(*object, "SendLogMessage", {TVariant(1), TVariant("two"), TVariant(3.0)}).IsNull());
  ASSERT_EQ(messenger->Received.size(), 3u);
  EXPECT_EQ(messenger->Received[1].ToString(), "two");
  EXPECT_EQ(DispatchCall(*object, "Echo", {TVariant(1), TVariant("last")}).ToString(), "last");
  EXPECT_TRUE(DispatchCall(*object, "Echo").IsNull());

  // Reads the shared member table directly, since the parameter list for code completion is not
  // reachable through IDispatch. It comes from the typed method: Text, then Tag as an integer.
  auto table = TDispatchWrapperData::GetMemberListForClass(cls);
  const TMemberData* member = table->Find(table->Ids.at("SendLogMessage"));
  ASSERT_NE(member, nullptr);
  const auto& shown = member->GetCodeCompletionParamList();
  ASSERT_TRUE(shown.has_value());
  ASSERT_EQ(shown->size(), 2u);
  EXPECT_EQ((*shown)[0].Name, "Text");
  EXPECT_EQ((*shown)[1].VarType, varInteger);
}

TEST_F(DispatchWrapperRegistryTest, ConstantsKeepTheLastGlobalObjectsTheFirstByExactName) {
  TDispatchWrapperRegistry::RegisterConstant("kwRed", TVariant(0));
  TDispatchWrapperRegistry::RegisterConstant("KWRED", TVariant(5));
  auto first = std::make_shared<TSelfScripted>();
  auto second = std::make_shared<TSelfScripted>();
  TDispatchWrapperRegistry::RegisterGlobalObject("Meridian", first);
  TDispatchWrapperRegistry::RegisterGlobalObject("Meridian", second);
  TDispatchWrapperRegistry::RegisterGlobalObject("meridian", second);
  // Names that differ in case alone count as one constant, and the later value 5 replaces 0.
  auto constants = TDispatchWrapperRegistry::Constants();
  ASSERT_EQ(constants.size(), 1u);
  EXPECT_EQ(constants[0].second.ToInteger(), 5);
  auto objects = TDispatchWrapperRegistry::GlobalObjects();
  // Global objects follow the opposite rules: the first object under a name stays, and "meridian"
  // is a second entry beside "Meridian".
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].second, std::static_pointer_cast<IDispatch>(first));
  EXPECT_EQ(objects[1].first, "meridian");
}

TEST_F(DispatchWrapperRegistryTest, AConstructorsResultIsFreedWithItsWrapper) {
  const TClassInfo& cls = TMadeByScript::StaticClass();
  // No class wrapper exists until the class has been registered; the answer is null, not an
  // exception.
  EXPECT_EQ(TDispatchWrapperRegistry::GetClassDispatchWrapper(cls), nullptr);
  TDispatchWrapperRegistry::RegisterClass(cls);
  auto classObject = TDispatchWrapperRegistry::GetClassDispatchWrapper(cls);
  ASSERT_TRUE(classObject);
  {
    TVariant made = DispatchCall(*classObject, "Create", {TVariant(9)});
    EXPECT_EQ(TMadeByScript::Alive, 1);
    auto script = Supports<IDispatch>(made.ToDispatch());
    ASSERT_TRUE(script);
    EXPECT_EQ(DispatchGet(*script, "Value").ToInteger(), 9);
  }
  EXPECT_EQ(TMadeByScript::Alive, 0);
}

TEST_F(DispatchWrapperRegistryTest, CleanupLeavesEarlierWrappersWithTheirOwnMemberData) {
  TDispatchWrapperRegistry::RegisterMethod(TPlainChild::StaticClass(), "Run", "");
  auto child = std::make_shared<TPlainChild>();
  auto object = TDispatchWrapperRegistry::GetDispatchWrapper(child);
  // Empties the registry while object is still in use. The old wrapper keeps its own member data
  // and can go on calling Run; a wrapper made afterwards starts from an empty registry and no
  // longer knows it.
  TDispatchWrapperRegistry::Cleanup();
  DispatchCall(*object, "Run");
  EXPECT_EQ(child->Runs, 1);
  EXPECT_FALSE(Knows(*TDispatchWrapperRegistry::GetDispatchWrapper(child), "Run"));
}

TEST_F(DispatchWrapperRegistryTest, TheServiceRegistersEnumerationAndSetConstants) {
  auto service = CoreScriptingService();
  service->RegisterEnumConstants(EnumInfo<TProbeColour>());
  std::vector<int32_t> values;
  for (const auto& [name, value] : TDispatchWrapperRegistry::Constants()) values.push_back(value.ToInteger());
  EXPECT_EQ(values, (std::vector<int32_t>{0, 1, 2}));
  // The set constants use the same names as the enumeration constants and replace them, so there
  // are still three entries. Each value is 1 shifted by the ordinal: Red 1, Green 2, Blue 4.
  service->RegisterSetConstants(EnumInfo<TProbeColour>());
  values.clear();
  for (const auto& [name, value] : TDispatchWrapperRegistry::Constants()) values.push_back(value.ToInteger());
  EXPECT_EQ(values, (std::vector<int32_t>{1, 2, 4}));
  EXPECT_EQ(TDispatchWrapperRegistry::Constants()[2].first, "Blue");
}

TEST_F(DispatchWrapperRegistryTest, TheServiceHandsOutOwnOrWrappedScriptObjects) {
  auto service = CoreScriptingService();
  auto child = std::make_shared<TPlainChild>();
  // ObjectFromVar undoes the wrapping and gives back the same native object; a Null variant gives
  // null.
  EXPECT_EQ(service->ObjectFromVar(service->GetDispatchWrapper2(child)), std::static_pointer_cast<IInterface>(child));
  EXPECT_EQ(service->ObjectFromVar(TVariant::Null()), nullptr);
  auto self = std::make_shared<TSelfScripted>();
  // GetDispatchWrapper hands out an object that already is an IDispatch as it stands, while
  // GetDispatchWrapper2 puts a wrapper around it even then.
  EXPECT_EQ(service->GetDispatchWrapper(self).ToDispatch(), std::static_pointer_cast<IInterface>(self));
  const TVariant wrapped = service->GetDispatchWrapper2(self);
  EXPECT_NE(wrapped.ToDispatch(), std::static_pointer_cast<IInterface>(self));
  EXPECT_EQ(service->ObjectFromVar(wrapped), std::static_pointer_cast<IInterface>(self));
  // ObjectFromVar recognises wrappers only. The object's own dispatch is none, so the result is
  // null even though the variant holds the object itself.
  EXPECT_EQ(service->ObjectFromVar(service->GetDispatchWrapper(self)), nullptr);
  EXPECT_TRUE(service->GetDispatchWrapper(nullptr).ToDispatch() == nullptr);
}

}  // namespace
}  // namespace quillon

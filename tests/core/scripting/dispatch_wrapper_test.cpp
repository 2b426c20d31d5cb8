/*
 * Checks how a reflected native object behaves once scripts reach it through an IDispatch wrapper:
 * reads, converting puts, added methods, lifetime, and the registry's constants and global
 * classes. TScriptProbe publishes properties of several value kinds, and the fixture makes a new
 * probe for each test. Wrap() asks the scripting service for a wrapper that does not own probe_,
 * so a test must keep probe_ alive while it uses the result. The service container and the
 * registry are process-wide, so SetUp clears both before it registers the service, and TearDown
 * clears them again.
 */
#include "core/scripting/dispatch_wrapper.h"

#include <gtest/gtest.h>

#include "core/base/reflection/class_builder.h"
#include "core/base/weak_referenced_object.h"
#include "core/ioc/core_ioc.h"
#include "core/scripting/core_scripting_service.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "platform/actionctx/strings_object.h"

namespace quillon {

// The ordinals run from 0 to 2, and the put cases below rely on that: 2 is stored as spmSafe,
// while 3 and -1 are refused. Adding a value here would make 3 valid and break that case.
QUILLON_ENUM(TScriptProbeMode, spmNone, spmFast, spmSafe)
QUILLON_ENUM(TScriptProbeFlag, spfA, spfB)
using TScriptProbeFlags = TSet<TScriptProbeFlag>;

class TScriptProbe : public TWeakReferencedObject, public TObject {
  QUILLON_CLASS(TScriptProbe, TObject)

 public:
  // The starting values double as the expected text after a refused put, for example "1" for
  // Count, Small and Mode, so changing one means changing the case table too.
  int32_t FCount = 1;
  uint8_t FSmall = 1;
  std::string FName = "probe";
  bool FEnabled = false;
  TScriptProbeMode FMode = spmFast;
  // Two possible members give bit masks from 0 to 3, which is why a put of 3 sets both flags and 4
  // is refused.
  TScriptProbeFlags FFlags;
  double FRatio = 0.5;
  std::string ReadOnlyName() const { return FName; }
};

QUILLON_IMPLEMENT_CLASS(TScriptProbe) {
  c.Property("Count", &TScriptProbe::FCount);
  c.Property("Small", &TScriptProbe::FSmall);
  c.Property("Name", &TScriptProbe::FName);
  c.Property("Enabled", &TScriptProbe::FEnabled);
  c.Property("Mode", &TScriptProbe::FMode);
  c.Property("Flags", &TScriptProbe::FFlags);
  c.Property("Ratio", &TScriptProbe::FRatio);
  // Bound to a const getter with no way to store, so a put to Fixed has to be refused even though
  // a text would convert.
  c.Property("Fixed", &TScriptProbe::ReadOnlyName);
}

namespace {

class DispatchWrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The singletons must go before the service is registered again, because a second registration
    // in the same container raises an exception, as the last test shows.
    TCoreIoC::ReleaseSingletons();
    TDispatchWrapperRegistry::Cleanup();
    RegisterCoreScriptingService();
    probe_ = std::make_shared<TScriptProbe>();
  }
  void TearDown() override {
    TDispatchWrapperRegistry::Cleanup();
    TCoreIoC::ReleaseSingletons();
  }
  std::shared_ptr<IDispatch> Wrap() {
    return Supports<IDispatch>(CoreScriptingService()->GetDispatchWrapper(probe_).ToDispatch());
  }
  std::shared_ptr<TScriptProbe> probe_;
};

TEST_F(DispatchWrapperTest, ReadsPublishedPropertiesInTheirAutomationKinds) {
  auto object = Wrap();
  ASSERT_TRUE(object);
  // The names are looked up without regard to case: "count" and "NAME" reach the properties
  // registered as Count and Name.
  EXPECT_EQ(DispatchGet(*object, "count").VarType(), varInteger);
  EXPECT_EQ(DispatchGet(*object, "NAME").ToString(), "probe");
  EXPECT_EQ(DispatchGet(*object, "Enabled").VarType(), varBoolean);
  EXPECT_EQ(DispatchGet(*object, "Mode").ToInteger(), spmFast);
  EXPECT_DOUBLE_EQ(DispatchGet(*object, "Ratio").ToDouble(), 0.5);
}

// Each put either stores the converted value or is refused with nothing stored.
TEST_F(DispatchWrapperTest, PutsConvertOrAreRefusedWithoutStoring) {
  struct Case {
    const char* property;
    TVariant value;
    HRESULT expected;
    std::string storedAfter;  // the property read back as text
  };
  // A number outside the property's range is a type mismatch: 1 << 40 does not fit the 32-bit
  // Count, and 256 does not fit the 8-bit Small. A text that is no number, such as "seven", comes
  // back as DISP_E_EXCEPTION instead. Enums take an ordinal or a value name and read back as the
  // ordinal, so "spmNone" is stored as "0".
  const Case cases[] = {
      {"Name", TVariant(42), S_OK, "42"},
      {"Count", TVariant(7), S_OK, "7"},
      {"Count", TVariant(int64_t(1) << 40), DISP_E_TYPEMISMATCH, "1"},
      {"Small", TVariant(256), DISP_E_TYPEMISMATCH, "1"},
      {"Count", TVariant(), DISP_E_TYPEMISMATCH, "1"},
      {"Count", TVariant("seven"), DISP_E_EXCEPTION, "1"},
      {"Mode", TVariant(2), S_OK, "2"},
      {"Mode", TVariant("spmNone"), S_OK, "0"},
      {"Mode", TVariant(3), DISP_E_TYPEMISMATCH, "1"},
      {"Mode", TVariant(-1), DISP_E_TYPEMISMATCH, "1"},
      {"Mode", TVariant("spmWild"), DISP_E_TYPEMISMATCH, "1"},
      {"Flags", TVariant(3), S_OK, "3"},
      {"Flags", TVariant(4), DISP_E_TYPEMISMATCH, "0"},
      {"Enabled", TVariant(true), S_OK, "True"},
      {"Fixed", TVariant("x"), DISP_E_TYPEMISMATCH, "probe"},
  };
  for (const Case& c : cases) {
    // A new probe for each case keeps a stored value from leaking into the next one; both Count
    // and Mode appear several times and expect the starting value after a refusal.
    probe_ = std::make_shared<TScriptProbe>();
    auto object = Wrap();
    TDispParams params;
    params.Args = {c.value};
    TExcepInfo info;
    const DISPID id = DispatchIdOfName(*object, c.property);
    // Invoke is called directly rather than through DispatchPut, so that the result code can be
    // compared instead of caught as an exception.
    EXPECT_EQ(object->Invoke(id, DISPATCH_PROPERTYPUT, params, nullptr, &info), c.expected) << c.property;
    EXPECT_EQ(DispatchGet(*object, c.property).ToString(), c.storedAfter) << c.property;
  }
}

TEST_F(DispatchWrapperTest, RegisteredMethodsAreMembersOfTheClassWrappers) {
  auto service = CoreScriptingService();
  // The handler gets the object as TObject and casts it to the class it was registered for, so the
  // class passed here and the cast below must agree.
  service->RegisterMethod(TScriptProbe::StaticClass(), "DoubleCountForScripting", "DoubleCount",
                          [](TObject& self, const std::vector<TVariant>& args) {
                            auto& probe = static_cast<TScriptProbe&>(self);
                            probe.FCount *= 2;
                            return TVariant(probe.FCount + (args.empty() ? 0 : args[0].ToInteger()));
                          });
  EXPECT_THROW(service->RegisterMethod(TScriptProbe::StaticClass(), "Nothing", "", nullptr), Exception);
  // A second registration of the script name is ignored: the first one stays.
  service->RegisterMethod(TScriptProbe::StaticClass(), "Other", "doublecount",
                          [](TObject&, const std::vector<TVariant>&) { return TVariant(-1); });
  auto object = Wrap();
  // The handler doubles FCount from 1 to 2 and adds the argument 1, giving 3. The ignored second
  // registration would have answered -1.
  EXPECT_EQ(DispatchCall(*object, "doublecount", {TVariant(1)}).ToInteger(), 3);
  EXPECT_EQ(probe_->FCount, 2);
  std::vector<DISPID> ids;
  // An empty name list is an invalid argument, and one unknown name makes the whole lookup report
  // DISP_E_UNKNOWNNAME although DoubleCount exists.
  EXPECT_EQ(object->GetIDsOfNames({}, ids), E_INVALIDARG);
  EXPECT_EQ(object->GetIDsOfNames({"DoubleCount", "x"}, ids), DISP_E_UNKNOWNNAME);
}

TEST_F(DispatchWrapperTest, WrapperWithoutOwnershipDoesNotKeepTheObject) {
  auto service = CoreScriptingService();
  TVariant wrapped = service->GetDispatchWrapper(probe_);
  EXPECT_EQ(service->ObjectFromVar(wrapped), std::static_pointer_cast<IInterface>(probe_));
  std::weak_ptr<TScriptProbe> watch = probe_;
  // The wrapper is still held in wrapped here, so the expired watch proves that it has no strong
  // reference to the probe. Later calls through it must fail with an error.
  probe_.reset();
  EXPECT_TRUE(watch.expired());
  auto object = Supports<IDispatch>(wrapped.ToDispatch());
  try {
    DispatchGet(*object, "Name");
    FAIL() << "no exception";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.ErrorCode(), DISP_E_EXCEPTION);
  }

  auto owned = std::make_shared<TScriptProbe>();
  std::weak_ptr<TScriptProbe> watchOwned = owned;
  // Passing true makes the wrapper own the object, which then outlives the test's own pointer and
  // still answers.
  TVariant owning = service->GetDispatchWrapper(owned, true);
  owned.reset();
  EXPECT_FALSE(watchOwned.expired());
  EXPECT_EQ(DispatchGet(*Supports<IDispatch>(owning.ToDispatch()), "Name").ToString(), "probe");
}

TEST_F(DispatchWrapperTest, ObjectsWithTheirOwnDispatchInterfaceAreHandedOutUnchanged) {
  auto service = CoreScriptingService();
  auto strings = NewStringsObject();
  // The very same object comes back, compared by pointer, because it already answers IDispatch
  // itself.
  EXPECT_EQ(service->GetDispatchWrapper(strings).ToDispatch(), std::static_pointer_cast<IInterface>(strings));
  // Not a reflected class: there is nothing to wrap.
  EXPECT_EQ(service->GetDispatchWrapper2(strings).ToDispatch(), nullptr);
  EXPECT_EQ(service->ObjectFromVar(TVariant(1)), nullptr);
}

TEST_F(DispatchWrapperTest, RegistryKeepsConstantsAndGlobalWrappersOnce) {
  auto service = CoreScriptingService();
  service->RegisterConstant("kwRed", TVariant(0));
  service->RegisterConstant("kwGreen", TVariant(1));
  service->RegisterConstant("KWRED", TVariant(5));
  service->RegisterGlobalWrapper(TScriptProbe::StaticClass());
  service->RegisterGlobalWrapper(TScriptProbe::StaticClass());
  auto constants = TDispatchWrapperRegistry::Constants();
  // KWRED replaces the value of kwRed, so two constants remain, with the first one keeping its
  // position and original spelling but now holding 5.
  ASSERT_EQ(constants.size(), 2u);
  EXPECT_EQ(constants[0].first, "kwRed");
  EXPECT_EQ(constants[0].second.ToInteger(), 5);
  EXPECT_EQ(TDispatchWrapperRegistry::GlobalWrappers().size(), 1u);
  EXPECT_THROW(RegisterCoreScriptingService(), Exception);
}

}  // namespace
}  // namespace quillon

/*
 * Calls native objects through the IDispatch wrapper that the registry makes for them, as a script
 * engine would. Probe classes declare methods, properties, owned children and indexed properties;
 * the tests look up a name with GetIDsOfNames, pass the id to Invoke and check the HRESULT, the
 * converted result or the error record. Member numbering is checked too, since scripts hold on to
 * ids. The registry is static, so the fixture empties it before and after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/exception.h"
#include "core/base/format.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/weak_referenced_object.h"
#include "core/scripting/dispatch_wrapper.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "core/scripting/owned_children.h"

namespace quillon {

QUILLON_ENUM(TCallFlag, cfOne, cfTwo)
using TCallFlags = TSet<TCallFlag>;

// Public methods of every shape the wrapper converts, and one published property.
class TCallProbe : public TWeakReferencedObject, public TObject {
  QUILLON_CLASS(TCallProbe, TObject)
 public:
  void NoParams() { ++Calls; }
  int32_t Sum(int32_t a, int32_t b) { return a + b; }
  double Half(double value) { return value / 2; }
  bool Flip(bool value) { return !value; }
  int32_t Twice(int32_t value) { return value * 2; }
  // Returns a set, a type for which the wrapper hands scripts Null instead of a value.
  TCallFlags Flags() { return TCallFlags{cfTwo}; }
  void Fail() { throw EListError("native failure"); }
  // Free and FreeInstance are declared like the other methods, so the wrapper has to refuse them
  // by name; scripts must not end an object's life that way.
  void Free() { ++Calls; }
  void FreeInstance() { ++Calls; }

  std::string FName = "probe";
  int32_t Calls = 0;
};

QUILLON_IMPLEMENT_CLASS(TCallProbe) {
  // Exposes the methods to scripts through the class declaration, which is why no test here
  // registers them one by one.
  c.Attribute(std::make_shared<ExposeMethodsAttribute>(true, true, true, ""));
  c.Method("NoParams", &TCallProbe::NoParams);
  c.Method("Sum", &TCallProbe::Sum);
  c.Method("Half", &TCallProbe::Half);
  c.Method("Flip", &TCallProbe::Flip);
  c.Method("Twice", &TCallProbe::Twice);
  c.Method("Flags", &TCallProbe::Flags);
  c.Method("Fail", &TCallProbe::Fail);
  c.Method("Free", &TCallProbe::Free);
  c.Method("FreeInstance", &TCallProbe::FreeInstance);
  c.Property("Name", &TCallProbe::FName);
}

// Three members and two named children.
class TChildProbe : public TWeakReferencedObject, public TObject {
  QUILLON_CLASS(TChildProbe, TObject)
 public:
  std::string FName;
};

QUILLON_IMPLEMENT_CLASS(TChildProbe) { c.Property("Name", &TChildProbe::FName); }

class TParentProbe : public TWeakReferencedObject, public TObject, public IOwnedChildren {
  QUILLON_CLASS(TParentProbe, TObject)
 public:
  int32_t GetChildCount() override { return int32_t(Children.size()); }
  std::string GetChildName(int32_t index) override { return Children.at(std::size_t(index))->FName; }
  // The error text carries the zero-based position, so a test can tell from it which index the
  // wrapper worked out from a member id.
  std::shared_ptr<IInterface> GetChild(int32_t index) override {
    if (index < 0 || std::size_t(index) >= Children.size()) {
      throw EListError(Format("List index out of bounds (%d)", {index}));
    }
    return Children[std::size_t(index)];
  }

  int32_t A = 1, B = 2, C = 3;
  std::vector<std::shared_ptr<TChildProbe>> Children;
};

QUILLON_IMPLEMENT_CLASS(TParentProbe) {
  c.Property("A", &TParentProbe::A);
  c.Property("B", &TParentProbe::B);
  c.Property("C", &TParentProbe::C);
}

// Two default indexed properties.
class TIndexedProbe : public TWeakReferencedObject, public TObject {
  QUILLON_CLASS(TIndexedProbe, TObject)
};

QUILLON_IMPLEMENT_CLASS(TIndexedProbe) {}

namespace {

// Builds texts that reveal its own state: the number of reads so far and the last value put. Two
// reads through different routes show consecutive numbers only if both reach the same accessor
// instance.
class TItemsAccessor : public TIndexedPropertyAccessor {
 public:
  explicit TItemsAccessor(std::string prefix) : prefix_(std::move(prefix)) {}
  void SetValue(const std::shared_ptr<IInterface>&, const TVariant& index, const TVariant& value) override {
    last_ = index.ToString() + "=" + value.ToString();
  }
  TVariant GetValue(const std::shared_ptr<IInterface>&, const TVariant& index) override {
    ++reads_;
    // After a put of x at index 3, a third read at index 1 gives "item " + "1" + "#" + "3" +
    // "3=x", that is "item 1#33=x".
    return TVariant(prefix_ + index.ToString() + "#" + std::to_string(reads_) + last_);
  }
  bool IsDefault() override { return true; }

 private:
  std::string prefix_;
  std::string last_;
  int reads_ = 0;
};

class DispatchWrapperInvokeTest : public ::testing::Test {
 protected:
  void SetUp() override { TDispatchWrapperRegistry::Cleanup(); }
  void TearDown() override { TDispatchWrapperRegistry::Cleanup(); }

  std::shared_ptr<IDispatch> Wrap(const std::shared_ptr<IInterface>& object) {
    return TDispatchWrapperRegistry::GetDispatchWrapper(object);
  }
  // A failed lookup turns into DISPID_UNKNOWN, so Call passes that id on to Invoke instead of
  // stopping at the name.
  static DISPID Id(IDispatch& object, const std::string& name) {
    std::vector<DISPID> ids;
    return Succeeded(object.GetIDsOfNames({name}, ids)) ? ids.front() : DISPID_UNKNOWN;
  }
  static HRESULT Call(IDispatch& object, const std::string& name, std::vector<TVariant> args, TVariant* result = nullptr,
                      TExcepInfo* info = nullptr) {
    TDispParams params;
    // IDispatch expects arguments last to first. Call takes them in reading order and reverses
    // them here: Sum with 2, 40 is sent as 40, 2.
    params.Args.assign(args.rbegin(), args.rend());
    // Gives Invoke a place to write to when the caller does not want the result.
    TVariant ignored;
    return object.Invoke(Id(object, name), DISPATCH_METHOD, params, result ? result : &ignored, info);
  }

  std::shared_ptr<TCallProbe> probe_ = std::make_shared<TCallProbe>();
};

TEST_F(DispatchWrapperInvokeTest, NamesThatAreRefusedOrNeverListed) {
  auto object = Wrap(probe_);
  std::vector<DISPID> ids;
  EXPECT_EQ(object->GetIDsOfNames({"Free"}, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(object->GetIDsOfNames({"FreeInstance"}, ids), DISP_E_UNKNOWNNAME);
  // An empty name list is an invalid argument, not an unknown name.
  EXPECT_EQ(object->GetIDsOfNames({}, ids), E_INVALIDARG);
  // The second name would be a parameter name in Automation; the wrapper does not resolve those,
  // and the whole lookup fails.
  EXPECT_EQ(object->GetIDsOfNames({"Sum", "a"}, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(object->GetMemberKind(Id(*object, "Sum")), TDispatchMemberKind::Method);
  EXPECT_EQ(object->GetMemberKind(Id(*object, "Name")), TDispatchMemberKind::Property);
  EXPECT_EQ(object->GetMemberKind(500), TDispatchMemberKind::Unknown);
}

struct ArgumentCase {
  const char* method;
  std::vector<TVariant> args;
  HRESULT expected;
};

// Takes the fixture and adds the parameter interface to it, so the table cases can use Wrap, Call
// and probe_ like the other tests.
class ArgumentCheck : public DispatchWrapperInvokeTest, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(ArgumentCheck, ArgumentsAreCheckedByTheirDeclaredType) {
  auto object = Wrap(probe_);
  EXPECT_EQ(Call(*object, GetParam().method, GetParam().args), GetParam().expected);
}

// A double parameter refuses the integer 5 but takes 5.0, while an integer parameter takes bytes,
// booleans and references and refuses the text "5". One argument too few for Sum gives
// DISP_E_BADPARAMCOUNT, but none at all gives DISP_E_EXCEPTION; callers see two different codes.
INSTANTIATE_TEST_SUITE_P(
    Table, ArgumentCheck,
    ::testing::Values(ArgumentCase{"Half", {TVariant(5)}, DISP_E_TYPEMISMATCH},
                      ArgumentCase{"Half", {TVariant(5.0)}, S_OK},
                      ArgumentCase{"Flip", {TVariant(true)}, S_OK},
                      ArgumentCase{"Twice", {TVariant("5")}, DISP_E_TYPEMISMATCH},
                      ArgumentCase{"Twice", {TVariant::FromLongWord(5)}, S_OK},
                      ArgumentCase{"Twice", {TVariant::FromByte(5)}, S_OK},
                      ArgumentCase{"Twice", {TVariant(true)}, S_OK},
                      ArgumentCase{"Twice", {TVariant::ByRef(std::make_shared<TVariant>(5))}, S_OK},
                      ArgumentCase{"NoParams", {TVariant(1)}, DISP_E_BADPARAMCOUNT},
                      ArgumentCase{"Sum", {TVariant(1)}, DISP_E_BADPARAMCOUNT},
                      ArgumentCase{"Sum", {}, DISP_E_EXCEPTION}));

TEST_F(DispatchWrapperInvokeTest, ResultsTakeTheirAutomationKinds) {
  auto object = Wrap(probe_);
  TVariant result;
  ASSERT_EQ(Call(*object, "Sum", {TVariant(2), TVariant(40)}, &result), S_OK);
  EXPECT_EQ(result.VarType(), varInteger);
  EXPECT_EQ(result.ToInteger(), 42);
  ASSERT_EQ(Call(*object, "Half", {TVariant(5.0)}, &result), S_OK);
  EXPECT_DOUBLE_EQ(result.ToDouble(), 2.5);
  ASSERT_EQ(Call(*object, "Flip", {TVariant(false)}, &result), S_OK);
  EXPECT_EQ(result.VarType(), varBoolean);
  EXPECT_TRUE(result.ToBoolean());
  ASSERT_EQ(Call(*object, "Flags", {}, &result), S_OK);
  // The call itself succeeds, and the Null overwrites the boolean left in result by the call to
  // Flip.
  EXPECT_TRUE(result.IsNull());
  ASSERT_EQ(Call(*object, "NoParams", {}, &result), S_OK);
  EXPECT_TRUE(result.IsNull());
  // Of the methods called here NoParams alone counts, so 1 shows that it ran exactly once.
  EXPECT_EQ(probe_->Calls, 1);
}

TEST_F(DispatchWrapperInvokeTest, NativeErrorsBecomeExceptionRecords) {
  auto object = Wrap(probe_);
  TExcepInfo info;
  EXPECT_EQ(Call(*object, "Fail", {}, nullptr, &info), DISP_E_EXCEPTION);
  // The class name of the native exception travels as the source and its message as the
  // description, so a script can tell the kinds of error apart.
  EXPECT_EQ(info.wCode, 9999);
  EXPECT_EQ(info.bstrDescription, "native failure");
  EXPECT_EQ(info.bstrSource, "EListError");
}

TEST_F(DispatchWrapperInvokeTest, AnIntegerPutOnAStringPropertyReadsBackAsText) {
  auto object = Wrap(probe_);
  // The put converts the integer to the property's string type. Reading back as "name" also shows
  // that lookup ignores case.
  DispatchPut(*object, "Name", TVariant(42));
  EXPECT_EQ(probe_->FName, "42");
  EXPECT_EQ(DispatchGet(*object, "name").ToString(), "42");
}

TEST_F(DispatchWrapperInvokeTest, ChildrenAreNumberedAfterAGapAndReachedByPosition) {
  auto parent = std::make_shared<TParentProbe>();
  for (const char* name : {"First", "Second"}) {
    auto child = std::make_shared<TChildProbe>();
    child->FName = name;
    parent->Children.push_back(child);
  }
  auto object = Wrap(parent);
  // The members A, B and C take ids 1 to 3, 4 stays unused, and children start at 5. The position
  // of a child is its id minus 5: id 6 is position 1, "Second".
  EXPECT_EQ(Id(*object, "A"), 1);
  EXPECT_EQ(Id(*object, "C"), 3);
  EXPECT_EQ(Id(*object, "first"), 5);
  EXPECT_EQ(Id(*object, "Second"), 6);
  TVariant result;
  ASSERT_EQ(object->Invoke(6, DISPATCH_PROPERTYGET, {}, &result, nullptr), S_OK);
  // A child comes back as a scriptable object of its own, so its Name can be read through
  // IDispatch again.
  auto child = Supports<IDispatch>(result.ToDispatch());
  ASSERT_TRUE(child);
  EXPECT_EQ(DispatchGet(*child, "Name").ToString(), "Second");
  TExcepInfo info;
  // Id 7 means position 2, one past the last child, and GetChild throws. Id 4 in the gap is no
  // child at all and fails as a missing member, without an exception.
  EXPECT_EQ(object->Invoke(7, DISPATCH_PROPERTYGET, {}, &result, &info), DISP_E_EXCEPTION);
  EXPECT_EQ(info.bstrDescription, "List index out of bounds (2)");
  EXPECT_EQ(object->Invoke(4, DISPATCH_PROPERTYGET, {}, &result, nullptr), DISP_E_MEMBERNOTFOUND);
}

TEST_F(DispatchWrapperInvokeTest, TheFirstDefaultIndexedPropertyIsTheObjectsValue) {
  const TClassInfo& cls = TIndexedProbe::StaticClass();
  // Registration order matters: both accessors claim to be the default, and the first one gets
  // DISPID_VALUE while the second is numbered as an ordinary member.
  TDispatchWrapperRegistry::RegisterIndexedPropertyAccessor(cls, "Items", [] {
    return std::make_unique<TItemsAccessor>("item ");
  });
  TDispatchWrapperRegistry::RegisterIndexedPropertyAccessor(cls, "Others", [] {
    return std::make_unique<TItemsAccessor>("other ");
  });
  auto indexed = std::make_shared<TIndexedProbe>();
  auto object = Wrap(indexed);
  EXPECT_EQ(Id(*object, "Items"), DISPID_VALUE);
  EXPECT_EQ(Id(*object, "Others"), 1);
  TDispParams two;
  two.Args = {TVariant(2)};
  TVariant byObject, byName;
  TExcepInfo info;
  // Both flags together are what a script sends for object(2), when it cannot know whether it
  // calls a method or reads a property.
  ASSERT_EQ(object->Invoke(DISPID_VALUE, DISPATCH_METHOD | DISPATCH_PROPERTYGET, two, &byObject, &info), S_OK)
      << info.bstrDescription;
  ASSERT_EQ(object->Invoke(Id(*object, "items"), DISPATCH_PROPERTYGET, two, &byName, nullptr), S_OK);
  // The counts 1 and 2 prove that the access by object and the access by name share one accessor.
  EXPECT_EQ(byObject.ToString(), "item 2#1");
  EXPECT_EQ(byName.ToString(), "item 2#2");
  DispatchPut(*object, "Items", TVariant("x"), {TVariant(3)});
  EXPECT_EQ(DispatchGet(*object, "Items", {TVariant(1)}).ToString(), "item 1#33=x");
  TVariant result;
  // An indexed property cannot be read without an index, and a put that brings a value but no
  // index fails with E_FAIL.
  EXPECT_EQ(object->Invoke(1, DISPATCH_PROPERTYGET, {}, &result, nullptr), DISP_E_MEMBERNOTFOUND);
  TDispParams valueOnly;
  valueOnly.Args = {TVariant(1)};
  EXPECT_EQ(object->Invoke(1, DISPATCH_PROPERTYPUT, valueOnly, nullptr, nullptr), E_FAIL);
}

TEST_F(DispatchWrapperInvokeTest, WrappersOverOneClassShareTheirNumbering) {
  auto a = Wrap(probe_);
  // Wraps a second object of the same class; equal ids mean that an id found on one instance can
  // be used on another.
  auto b = Wrap(std::make_shared<TCallProbe>());
  for (const char* name : {"NoParams", "Sum", "Half", "Name"}) EXPECT_EQ(Id(*a, name), Id(*b, name)) << name;
}

}  // namespace
}  // namespace quillon

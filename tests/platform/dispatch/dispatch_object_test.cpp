/*
 * Drives the dispatch base class through a small subclass that records what it is handed. Calls
 * enter through Invoke, as an automation client makes them, or through the DispatchCall and
 * DispatchPut helpers. The base turns the arguments round, follows references and picks one of the
 * subclass's overrides, then turns its answer or exception into a result code. The helpers turn a
 * failing code back into a C++ exception.
 */
#include "platform/dispatch/dispatch_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/base/names.h"

namespace quillon {
namespace {

// Records what reaches the subclass so the tests see the base's routing.
class TRecordingObject : public TDispatchObject {
 public:
  // These fields hold what the latest call passed to the overrides, after the base has prepared
  // it.
  std::vector<TVariant> lastArgs;
  TVariant lastValue;
  std::vector<TVariant> lastIndex;

 protected:
  // SameText ignores case, which is why the tests find 201 under "join" and 202 under "ITEM".
  DISPID GetIDOfName(std::string_view name) override {
    if (SameText(name, "Join")) return 201;
    if (SameText(name, "Item")) return 202;
    if (SameText(name, "Fail")) return 203;
    if (SameText(name, "StdFail")) return 204;
    if (SameText(name, "Throw")) return 205;
    return DISPID_UNKNOWN;
  }
  // Recording comes first, so the arguments are kept even when the call throws or is refused.
  // Returning false means the member is not served, which Invoke reports as E_FAIL.
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override {
    lastArgs = args;
    // The three throws differ in kind: an exception of this code base, a standard one, and a plain
    // int that carries no text.
    if (id == 203) throw EConvertError("cannot convert");
    if (id == 204) throw std::out_of_range("index 7");
    if (id == 205) throw 42;
    if (id != 201) return false;
    std::string joined;
    for (const TVariant& a : args) joined += a.ToString();
    result = TVariant(joined);
    return true;
  }
  // Accepts a put to Item alone; for other ids the false becomes E_FAIL, although value and index
  // are recorded all the same.
  bool InvokePropertyPut(DISPID id, const TVariant& value, const std::vector<TVariant>& index) override {
    lastValue = value;
    lastIndex = index;
    return id == 202;
  }
};

TEST(DispatchObjectTest, NameLookupStopsAtTheFirstUnknownName) {
  TRecordingObject object;
  std::vector<DISPID> ids;
  EXPECT_EQ(object.GetIDsOfNames({"join", "nosuch", "item"}, ids), DISP_E_UNKNOWNNAME);
  // The entry for "item" is left unchecked, since lookup stops at "nosuch" and promises nothing
  // about later names.
  ASSERT_GE(ids.size(), 2u);
  EXPECT_EQ(ids[0], 201);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
  // An empty list of names is refused as well, not treated as a success with nothing to do.
  EXPECT_EQ(object.GetIDsOfNames({}, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(object.GetIDsOfNames({"ITEM"}, ids), S_OK);
  EXPECT_EQ(ids[0], 202);
}

TEST(DispatchObjectTest, MethodArgumentsArriveInSourceOrder) {
  TRecordingObject object;
  EXPECT_EQ(DispatchCall(object, "Join", {TVariant("a"), TVariant("b"), TVariant(3)}).ToString(), "ab3");
  TDispParams params;
  // Invoke expects the last argument first and the base reverses the list, so the subclass joins
  // "first" and "last" in that order. DispatchCall takes its list in source order.
  params.Args = {TVariant("last"), TVariant("first")};  // automation order
  TVariant result;
  EXPECT_EQ(object.Invoke(201, DISPATCH_METHOD, params, &result, nullptr), S_OK);
  EXPECT_EQ(result.ToString(), "firstlast");
}

TEST(DispatchObjectTest, IndexedPutSeparatesValueAndIndex) {
  TRecordingObject object;
  DispatchPut(object, "Item", TVariant("text"), {TVariant(3)});
  EXPECT_EQ(object.lastValue.ToString(), "text");
  ASSERT_EQ(object.lastIndex.size(), 1u);
  EXPECT_EQ(object.lastIndex[0].ToInteger(), 3);
}

TEST(DispatchObjectTest, ResultCodesOfRefusedAndFailedCalls) {
  TRecordingObject object;
  TDispParams none;
  TDispParams one;
  one.Args = {TVariant(1)};
  TVariant result;
  TExcepInfo info;
  struct Case {
    DISPID id;
    std::uint16_t flags;
    const TDispParams* params;
    HRESULT expected;
  };
  // Item is known but InvokeMethodOrGet returns false for it, so the get fails with E_FAIL and not
  // with member not found. Join is refused in the same way by InvokePropertyPut.
  const Case cases[] = {
      {DISPID_UNKNOWN, DISPATCH_METHOD, &none, DISP_E_MEMBERNOTFOUND},
      {201, 16, &none, DISP_E_MEMBERNOTFOUND},                    // no such flag
      {202, DISPATCH_PROPERTYGET, &none, E_FAIL},                 // the subclass does not serve it
      {201, DISPATCH_PROPERTYPUT, &one, E_FAIL},                  // put refused
      {202, DISPATCH_PROPERTYPUT | DISPATCH_METHOD, &one, S_OK},  // put flags may carry the method bit
      {203, DISPATCH_METHOD, &none, DISP_E_EXCEPTION},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(object.Invoke(c.id, c.flags, *c.params, &result, &info), c.expected) << c.id << " " << c.flags;
  }
  // All rows share info; the details come from the row with id 203, the one member here that
  // throws.
  EXPECT_EQ(info.wCode, 9999);
  EXPECT_EQ(info.bstrDescription, "cannot convert");
  EXPECT_EQ(info.bstrSource, "EConvertError");
}

TEST(DispatchObjectTest, NativeCallersGetTheMemberErrorAsException) {
  TRecordingObject object;
  try {
    DispatchCall(object, "Fail");
    FAIL() << "no exception";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.ErrorCode(), DISP_E_EXCEPTION);
    EXPECT_EQ(e.Message(), "cannot convert");
    EXPECT_EQ(e.Source(), "EConvertError");
  }
  // An unknown name throws when called, but merely looking up its id reports DISPID_UNKNOWN
  // without throwing.
  EXPECT_THROW(DispatchCall(object, "Missing"), EOleException);
  EXPECT_EQ(DispatchIdOfName(object, "Missing"), DISPID_UNKNOWN);
}

TEST(DispatchObjectTest, NothingThrownEscapesIntoTheCaller) {
  TRecordingObject object;
  TVariant result;
  TExcepInfo info;
  EXPECT_EQ(object.Invoke(204, DISPATCH_METHOD, {}, &result, &info), DISP_E_EXCEPTION);
  EXPECT_EQ(info.wCode, 9999);
  EXPECT_EQ(info.bstrDescription, "index 7");
  // A standard exception gives its what() text as description, under the general source name
  // "Exception".
  EXPECT_EQ(info.bstrSource, "Exception");
  // An int has no message to pass on, so the result is E_UNEXPECTED instead of DISP_E_EXCEPTION.
  EXPECT_EQ(object.Invoke(205, DISPATCH_METHOD, {}, &result, &info), E_UNEXPECTED);
}

TEST(DispatchObjectTest, ArgumentsByReferenceAreReadThroughAndNotWritten) {
  TRecordingObject object;
  auto cell = std::make_shared<TVariant>(TVariant("cell"));
  TDispParams params;
  params.Args = {TVariant::ByRef(cell)};
  TVariant result;
  ASSERT_EQ(object.Invoke(201, DISPATCH_METHOD, params, &result, nullptr), S_OK);
  EXPECT_EQ(result.ToString(), "cell");
  ASSERT_EQ(object.lastArgs.size(), 1u);
  // The recorded type is that of the string in the cell: the reference was resolved before the
  // subclass saw it.
  EXPECT_EQ(object.lastArgs[0].VarType(), varUString);
  EXPECT_EQ(cell->ToString(), "cell");
  // In automation order the value of a put comes first and the index 3 after it.
  params.Args = {TVariant::ByRef(cell), TVariant(3)};
  ASSERT_EQ(object.Invoke(202, DISPATCH_PROPERTYPUT, params, nullptr, nullptr), S_OK);
  EXPECT_EQ(object.lastValue.VarType(), varUString);
}

TEST(DispatchObjectTest, MembersArePropertiesUnlessASubclassSaysOtherwise) {
  TRecordingObject object;
  // TRecordingObject does not override GetMemberKind, so the base answers, and it calls even the
  // method Join a property.
  EXPECT_EQ(object.GetMemberKind(201), TDispatchMemberKind::Property);
  EXPECT_EQ(object.GetMemberKind(DISPID_UNKNOWN), TDispatchMemberKind::Unknown);
}

}  // namespace
}  // namespace quillon

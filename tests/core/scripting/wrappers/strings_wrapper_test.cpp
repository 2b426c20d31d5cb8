/*
 * Checks the script object of string lists: its default member, name and value access, forwarded
 * methods, errors, ownership and registration. A list can belong to a script, through a
 * TScriptStringList handle owned by its script object, or to a native object such as TListHolder,
 * whose property is only lent out. NewList() gives a test both the script object and the native
 * list behind it, so a change made on one side can be checked on the other. RegisterWrappers must
 * run after the registry is emptied, as SetUp does.
 */
#include "core/scripting/wrappers/strings_wrapper.h"

#include <gtest/gtest.h>

#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/weak_referenced_object.h"
#include "core/ioc/core_ioc.h"
#include "core/scripting/core_scripting_service.h"
#include "core/scripting/dispatch_wrapper_data.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "core/scripting/wrappers/script_string_lists.h"

namespace quillon {

// A native object holding a string list property, as actions do.
class TListHolder : public TWeakReferencedObject, public TObject {
  QUILLON_CLASS(TListHolder, TObject)

 public:
  TStringList FLines;
  const TStringList& GetLines() const { return FLines; }
};

// Only a const getter is registered, yet a put to Lines still works: it fills the existing FLines
// with the new lines, as a later test shows.
QUILLON_IMPLEMENT_CLASS(TListHolder) { c.Property("Lines", &TListHolder::GetLines); }

namespace {

std::shared_ptr<IDispatch> AsDispatch(const TVariant& value) { return Supports<IDispatch>(value.ToDispatch()); }

// A call of the object itself (its default member) with one argument.
TVariant CallDefault(IDispatch& object, const TVariant& index) {
  TVariant result;
  // Both flags are passed because a script's object(index) may mean a call or a read. The argument
  // has no name, and the id DISPID_VALUE stands for the object itself.
  const HRESULT hr = object.Invoke(DISPID_VALUE, DISPATCH_METHOD | DISPATCH_PROPERTYGET, TDispParams{{index}, {}},
                                   &result, nullptr);
  EXPECT_EQ(hr, S_OK);
  return result;
}

void PutDefault(IDispatch& object, const TVariant& index, const TVariant& value) {
  // The assigned value comes first in the argument vector, the index after it (reversed order).
  const HRESULT hr = object.Invoke(DISPID_VALUE, DISPATCH_PROPERTYPUT, TDispParams{{value, index}, {}}, nullptr, nullptr);
  EXPECT_EQ(hr, S_OK);
}

class StringsWrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TCoreIoC::ReleaseSingletons();
    TDispatchWrapperRegistry::Cleanup();
    // Registered after both are emptied, because a second registration in the same container
    // raises an exception; the wrappers then go into the empty registry.
    RegisterCoreScriptingService();
    RegisterWrappers();
  }
  void TearDown() override {
    TDispatchWrapperRegistry::Cleanup();
    TCoreIoC::ReleaseSingletons();
  }
  // A list of a script and its script object.
  std::shared_ptr<IDispatch> NewList(std::shared_ptr<TStringList>& list) {
    // The script object owns the handle, since true is passed below, while list lets the test look
    // at the same lines from the native side.
    auto handle = std::make_shared<TScriptStringList>();
    list = handle->AcquireList();
    return AsDispatch(CoreScriptingService()->GetDispatchWrapper(handle, true));
  }
};

TEST_F(StringsWrapperTest, DefaultMemberAndStringsReachTheSameLine) {
  std::shared_ptr<TStringList> list;
  auto object = NewList(list);
  list->SetText("first\nsecond\n");
  ASSERT_TRUE(object);
  // Strings shares the id of the default member, so object(0) and object.Strings(0) run the same
  // code.
  EXPECT_EQ(DispatchIdOfName(*object, "strings"), DISPID_VALUE);
  EXPECT_EQ(CallDefault(*object, TVariant(0)).ToString(), "first");
  EXPECT_EQ(DispatchGet(*object, "Strings", {TVariant(0)}).ToString(), "first");

  PutDefault(*object, TVariant(0), TVariant("one"));
  EXPECT_EQ(list->Strings(0), "one");
  DispatchPut(*object, "Strings", TVariant("uno"), {TVariant(0)});
  EXPECT_EQ(list->Strings(0), "uno");
  EXPECT_EQ(list->Count(), 2);
}

TEST_F(StringsWrapperTest, NameValueAccessors) {
  std::shared_ptr<TStringList> list;
  auto object = NewList(list);
  list->Add("a=1");
  EXPECT_EQ(DispatchGet(*object, "Values", {TVariant("a")}).ToString(), "1");
  // The integer 2 is converted to text before it is stored, which turns the line "a=1" into "a=2".
  DispatchPut(*object, "Values", TVariant(2), {TVariant("a")});
  EXPECT_EQ(list->Strings(0), "a=2");

  EXPECT_EQ(DispatchGet(*object, "Names", {TVariant(0)}).ToString(), "a");
  // A put to Names returns without an error but leaves the line as it was.
  DispatchPut(*object, "Names", TVariant("b"), {TVariant(0)});
  EXPECT_EQ(list->Strings(0), "a=2");

  EXPECT_EQ(DispatchGet(*object, "ValueFromIndex", {TVariant(0)}).ToString(), "2");
  // Only the part after the equals sign is replaced, so the name a survives.
  DispatchPut(*object, "ValueFromIndex", TVariant("3"), {TVariant(0)});
  EXPECT_EQ(list->Strings(0), "a=3");
}

TEST_F(StringsWrapperTest, MethodsAndPropertiesForwardToTheList) {
  std::shared_ptr<TStringList> list;
  auto object = NewList(list);
  DispatchCall(*object, "Add", {TVariant("x")});
  // Inserting at 0 moves x to position 1, and the next Add puts k=v at 2. The positions expected
  // below follow from this order: w, x, k=v.
  DispatchCall(*object, "Insert", {TVariant(0), TVariant("w")});
  DispatchCall(*object, "Add", {TVariant("k=v")});
  EXPECT_EQ(DispatchGet(*object, "Count").ToInteger(), 3);
  EXPECT_EQ(DispatchCall(*object, "IndexOf", {TVariant("x")}).ToInteger(), 1);
  EXPECT_EQ(DispatchCall(*object, "IndexOf", {TVariant("none")}).ToInteger(), -1);
  EXPECT_EQ(DispatchCall(*object, "IndexOfName", {TVariant("k")}).ToInteger(), 2);
  EXPECT_EQ(DispatchGet(*object, "CommaText").ToString(), "w,x,k=v");
  DispatchPut(*object, "Delimiter", TVariant(";"));
  EXPECT_EQ(DispatchGet(*object, "DelimitedText").ToString(), "w;x;k=v");
  // The line break also ends the last line, hence the trailing bar in "w|x|k=v|". It applies when
  // text is assigned too, so "p|q" below splits into two lines.
  DispatchPut(*object, "LineBreak", TVariant("|"));
  EXPECT_EQ(DispatchGet(*object, "Text").ToString(), "w|x|k=v|");
  DispatchCall(*object, "Delete", {TVariant(0)});
  EXPECT_EQ(list->Strings(0), "x");
  DispatchPut(*object, "Text", TVariant("p|q"));
  EXPECT_EQ(list->Count(), 2);
  DispatchCall(*object, "Clear");
  EXPECT_EQ(list->Count(), 0);
  // Only the wrapper's own members: none of the list's reflected ones.
  EXPECT_EQ(DispatchIdOfName(*object, "ClassName"), DISPID_UNKNOWN);
  EXPECT_EQ(DispatchIdOfName(*object, "CreateWrapper"), DISPID_UNKNOWN);
}

TEST_F(StringsWrapperTest, AnIndexOutsideTheListIsAScriptError) {
  std::shared_ptr<TStringList> list;
  auto object = NewList(list);
  TVariant result;
  TExcepInfo info;
  // The list is empty, so 3 is out of range. The native exception must not leave Invoke; it
  // becomes DISP_E_EXCEPTION with its message in info.
  EXPECT_EQ(object->Invoke(DISPID_VALUE, DISPATCH_METHOD | DISPATCH_PROPERTYGET, TDispParams{{TVariant(3)}, {}},
                           &result, &info),
            DISP_E_EXCEPTION);
  EXPECT_FALSE(info.bstrDescription.empty());
}

TEST_F(StringsWrapperTest, AListMadeThroughTheClassObjectIsFreedWithItsScriptObject) {
  // Scripts know the class by its reflected name, TStringList, which differs from its C++ name.
  EXPECT_EQ(TScriptStringList::StaticClass().Name(), "TStringList");
  auto classObject = TDispatchWrapperRegistry::GetClassDispatchWrapper(TScriptStringList::StaticClass());
  ASSERT_TRUE(classObject);
  std::weak_ptr<TStringList> watch;
  {
    // The inner block ends the life of made and handle, the strong references taken here, so that
    // the check after it sees whether anything else holds the list.
    auto made = AsDispatch(DispatchCall(*classObject, "Create"));
    ASSERT_TRUE(made);
    DispatchCall(*made, "Add", {TVariant("line")});
    auto handle = std::dynamic_pointer_cast<TStrings>(TDispatchWrapperRegistry::ObjectFromVar(TVariant::FromDispatch(made)));
    ASSERT_TRUE(handle);
    // The pointer from AcquireList is gone after this statement, so the list still being alive on
    // the next line shows that the handle keeps it.
    watch = handle->AcquireList();
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(CallDefault(*made, TVariant(0)).ToString(), "line");
  }
  EXPECT_TRUE(watch.expired());
  // The base class is registered too, but it makes no lists.
  auto base = TDispatchWrapperRegistry::GetClassDispatchWrapper(TStrings::StaticClass());
  ASSERT_TRUE(base);
  // A script can therefore reach the base class object but has no Create on it to call.
  EXPECT_EQ(DispatchIdOfName(*base, "Create"), DISPID_UNKNOWN);
}

TEST_F(StringsWrapperTest, AListPropertyAnswersItsScriptObjectWithoutGivingItAway) {
  auto holder = std::make_shared<TListHolder>();
  holder->FLines.SetText("a=1\nb=2\n");
  auto object = AsDispatch(CoreScriptingService()->GetDispatchWrapper(holder));
  ASSERT_TRUE(object);
  TVariant lines = DispatchGet(*object, "Lines");
  ASSERT_EQ(lines.VarType(), varDispatch);
  auto list = AsDispatch(lines);
  EXPECT_EQ(CallDefault(*list, TVariant(1)).ToString(), "b=2");
  DispatchPut(*list, "Values", TVariant("9"), {TVariant("a")});
  EXPECT_EQ(holder->FLines.Strings(0), "a=9");
  // Both list and lines refer to the script object, so both must be released before the check that
  // the holder's lines are untouched.
  list.reset();
  lines = TVariant();
  EXPECT_EQ(holder->FLines.Count(), 2);

  // A text still assigns the lines; so does another list's script object.
  DispatchPut(*object, "Lines", TVariant("x\ny"));
  EXPECT_EQ(holder->FLines.Count(), 2);
  std::shared_ptr<TStringList> other;
  auto otherObject = NewList(other);
  other->Add("z");
  // The lines are copied into FLines, replacing x and y; the holder does not take over the other
  // list.
  DispatchPut(*object, "Lines", TVariant::FromDispatch(otherObject));
  EXPECT_EQ(holder->FLines.Text(), "z\n");

  // The list's script object never keeps the holder's list alive on its own.
  auto kept = AsDispatch(DispatchGet(*object, "Lines"));
  object.reset();
  holder.reset();
  // With the holder gone its list is gone too, and the script object that remains raises an error
  // instead of reading it.
  EXPECT_THROW(DispatchGet(*kept, "Count"), EOleException);
}

TEST_F(StringsWrapperTest, RegisteringTwiceRegistersOnce) {
  // SetUp has already registered the wrappers once, so these calls are the second and third time.
  RegisterWrappers();
  RegisterWrappers();
  auto table = TDispatchWrapperData::GetMemberListForClass(TStrings_Wrapper::StaticClass());
  int strings = 0;
  for (const auto& member : table->Members) {
    // Empty entries in the member table are skipped before the alias is read.
    if (member && member->Alias == "Strings") ++strings;
  }
  EXPECT_EQ(strings, 1);
  int constructible = 0;
  for (const TClassInfo* cls : TDispatchWrapperData::RegisteredClasses()) {
    if (cls == &TScriptStringList::StaticClass() || cls == &TStrings::StaticClass()) ++constructible;
  }
  // Each of the two classes has to appear exactly once; a repeated registration would raise this
  // number.
  EXPECT_EQ(constructible, 2);
}

}  // namespace
}  // namespace quillon

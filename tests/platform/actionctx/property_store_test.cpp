#include "platform/actionctx/property_store.h"

#include <gtest/gtest.h>

#include "core/base/datetime.h"
#include "platform/actionctx/strings_object.h"

namespace quillon {
namespace {

std::shared_ptr<IPropertyStore> StoreWith(std::initializer_list<std::tuple<const char*, int, TVariant>> props) {
  auto store = NewPropertyStore();
  auto builder = Supports<IPropertyStoreBuilder>(store);
  for (const auto& [name, type, initial] : props) builder->AddProperty(name, type, initial);
  return store;
}

TEST(PropertyStoreTest, KeepsPropertiesInOrderWithTypedAccess) {
  auto store = StoreWith({{"Text", pstString, TVariant("hello")},
                          {"Count", pstInteger, TVariant("42")},
                          {"Flag", pstBoolean, TVariant(true)},
                          {"Ratio", pstDouble, TVariant(1.5)},
                          {"When", pstDateTime, TVariant::FromDate(EncodeDate(2024, 2, 29))}});
  ASSERT_EQ(store->Count(), 5);
  EXPECT_EQ(store->GetProperty(0)->GetName(), "Text");
  EXPECT_EQ(store->GetProperty(4)->GetType(), pstDateTime);
  EXPECT_EQ(store->IndexOf("count"), 1);
  EXPECT_EQ(store->FindProperty("COUNT")->GetAsInteger(), 42);
  EXPECT_TRUE(store->FindProperty("Flag")->GetAsBoolean());
  EXPECT_DOUBLE_EQ(store->FindProperty("Ratio")->GetAsDouble(), 1.5);
  EXPECT_DOUBLE_EQ(store->FindProperty("When")->GetAsDateTime(), EncodeDate(2024, 2, 29));
  EXPECT_EQ(store->FindProperty("Missing"), nullptr);
  EXPECT_EQ(store->IndexOf("Missing"), -1);
  EXPECT_THROW(store->GetProperty(5), EListError);

  auto count = store->FindProperty("Count");
  count->SetAsInteger(-7);
  EXPECT_EQ(count->GetAsString(), "-7");
  EXPECT_EQ(count->GetValue().VarType(), varInteger);
  count->SetAsString("not a number");  // text is stored as given; the typed read refuses it
  EXPECT_THROW(count->GetAsInteger(), EConvertError);
  EXPECT_EQ(count->GetValue().ToString(), "not a number");
}

TEST(PropertyStoreTest, RefusesBadDefinitionsWithoutAddingAnything) {
  auto store = StoreWith({{"A", pstString, TVariant("x")}});
  auto builder = Supports<IPropertyStoreBuilder>(store);
  EXPECT_THROW(builder->AddProperty("a", pstString, TVariant()), EArgumentException);
  EXPECT_THROW(builder->AddProperty("", pstString, TVariant()), EArgumentException);
  EXPECT_THROW(builder->AddProperty("B", 6, TVariant()), EArgumentException);
  EXPECT_THROW(builder->AddProperty("C", pstInteger, TVariant("twelve")), EConvertError);
  EXPECT_EQ(store->Count(), 1);
  builder->AddProperty("D", pstInteger, TVariant(""));  // an empty default reads as zero
  EXPECT_EQ(store->FindProperty("D")->GetAsInteger(), 0);
  builder->RemoveAll();
  EXPECT_EQ(store->Count(), 0);
}

TEST(PropertyStoreTest, ScriptsReadAndWritePropertiesByName) {
  auto store = StoreWith({{"Name", pstString, TVariant("a")}, {"Size", pstInteger, TVariant(1)}});
  EXPECT_EQ(DispatchGet(*store, "name").ToString(), "a");
  DispatchPut(*store, "Size", TVariant(12));
  EXPECT_EQ(store->FindProperty("Size")->GetAsInteger(), 12);
  EXPECT_EQ(DispatchGet(*store, "Count").ToInteger(), 2);
  // A value that is no value of the type reaches the script as an error, nothing stored.
  EXPECT_THROW(DispatchPut(*store, "Size", TVariant("big")), EOleException);
  EXPECT_EQ(store->FindProperty("Size")->GetAsInteger(), 12);
  EXPECT_THROW(DispatchGet(*store, "Nothing"), EOleException);
}

TEST(StringsObjectTest, ListOperationsAndScriptMembers) {
  auto strings = NewStringsObject();
  strings->Add("One");
  strings->Add("Two");
  EXPECT_EQ(strings->IndexOf("two"), 1);
  EXPECT_EQ(strings->Get(0), "One");
  EXPECT_THROW(strings->Get(2), EListError);
  DispatchCall(*strings, "Add", {TVariant("Three")});
  EXPECT_EQ(DispatchGet(*strings, "Count").ToInteger(), 3);
  EXPECT_EQ(DispatchGet(*strings, "Item", {TVariant(2)}).ToString(), "Three");
  DispatchPut(*strings, "Text", TVariant("a\nb"));
  EXPECT_EQ(strings->Count(), 2);
  EXPECT_THROW(DispatchCall(*strings, "Delete", {TVariant(9)}), EOleException);
  strings->Clear();
  EXPECT_EQ(strings->GetText(), "");
}

}  // namespace
}  // namespace quillon

/*
 * Reads native class descriptions the way managed code does: a class handle gives a class info,
 * which gives collections of methods and properties, whose items give names, types and further
 * class handles. Results come back through out parameters beside a status code. Methods are
 * registered with the dispatch registry in SetUp, while the properties come from the class
 * declarations without any registration.
 */
#include "core/dotnet/bridge/native_class_info.h"

#include <gtest/gtest.h>

#include "core/base/reflection/class_builder.h"
#include "core/base/weak_referenced_object.h"
#include "core/dotnet/bridge/bridge_collection.h"
#include "core/dotnet/bridge/dotnet_wrapper_factory.h"
#include "core/scripting/class_handles.h"
#include "core/scripting/dispatch_wrapper_registry.h"

namespace quillon {

// One method and no properties: it is the result class of Part and the case of an empty property
// collection.
class TBridgedPart : public TWeakReferencedObject, public TObject {
  QUILLON_CLASS(TBridgedPart, TObject)
 public:
  void Reset() {}
};
QUILLON_IMPLEMENT_CLASS(TBridgedPart) { c.Method("Reset", &TBridgedPart::Reset); }

class TBridged : public TWeakReferencedObject, public TObject {
  QUILLON_CLASS(TBridged, TObject)
 public:
  void Clear() {}
  // The non-const reference makes Index a parameter that goes both in and out.
  std::shared_ptr<TBridgedPart> Part(int32_t&) { return std::make_shared<TBridgedPart>(); }
  std::string Name;
  // A const getter with no setter beside it, so the property can be read but not set.
  int32_t Size() const { return 0; }
};
QUILLON_IMPLEMENT_CLASS(TBridged) {
  c.Method("Clear", &TBridged::Clear);
  // C++ reflection has no parameter names, so the name is given here.
  c.Method("Part", &TBridged::Part).Params({"Index"});
  c.Property("Name", &TBridged::Name);
  c.Property("Size", &TBridged::Size);
}

namespace {

// Gives null when the item does not support T. A failed GetItem is reported without ending the
// test, so callers assert on the result before they use it.
template <class T>
std::shared_ptr<T> Item(IReadOnlyCollection& collection, int32_t index) {
  TVariant item;
  EXPECT_EQ(collection.GetItem(index, item), S_OK);
  return Supports<T>(item.ToDispatch());
}

std::string Name(INativeMethodInfo& method) {
  std::string name;
  method.Get_Name(name);
  return name;
}

class NativeClassInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears whatever earlier tests registered, so the method counts depend on these three
    // registrations alone.
    TDispatchWrapperRegistry::Cleanup();
    TDispatchWrapperRegistry::RegisterMethod(TBridged::StaticClass(), "Clear", "");
    TDispatchWrapperRegistry::RegisterMethod(TBridged::StaticClass(), "Part", "");
    TDispatchWrapperRegistry::RegisterMethod(TBridgedPart::StaticClass(), "Reset", "");
  }
  void TearDown() override { TDispatchWrapperRegistry::Cleanup(); }
};

TEST_F(NativeClassInfoTest, MethodsCarryTheirResultsAndParameters) {
  auto info = GetNativeClassInfo(TClassHandles::HandleOf(TBridged::StaticClass()));
  std::string className;
  EXPECT_EQ(info->Get_ClassName(className), S_OK);
  EXPECT_EQ(className, "TBridged");
  std::shared_ptr<IReadOnlyCollection> methods;
  ASSERT_EQ(info->Get_Methods(methods), S_OK);
  int32_t count = 0;
  methods->Get_Count(count);
  ASSERT_EQ(count, 2);

  auto clear = Item<INativeMethodInfo>(*methods, 0);
  ASSERT_TRUE(clear);
  EXPECT_EQ(Name(*clear), "Clear");
  // Both start with values no correct answer has, so a getter that leaves its out parameter
  // untouched is caught. A method without a result must give an empty type name and handle 0.
  std::string resultType = "unset";
  TClassHandle resultClass = 99;
  clear->Get_ResultTypeName(resultType);
  clear->Get_ResultClassAddr(resultClass);
  EXPECT_EQ(resultType, "");
  EXPECT_EQ(resultClass, 0u);

  auto part = Item<INativeMethodInfo>(*methods, 1);
  part->Get_ResultTypeName(resultType);
  part->Get_ResultClassAddr(resultClass);
  EXPECT_EQ(resultType, "TBridgedPart");
  EXPECT_EQ(resultClass, TClassHandles::HandleOf(TBridgedPart::StaticClass()));
  // The handle also leads back to the very same class object, so managed code can go on from a
  // result to its class.
  EXPECT_EQ(TClassHandles::ClassOf(resultClass), &TBridgedPart::StaticClass());
  std::shared_ptr<IReadOnlyCollection> params;
  part->Get_Parameters(params);
  auto index = Item<INativeParameterInfo>(*params, 0);
  ASSERT_TRUE(index);
  VARIANT_BOOL in = 0, out = 0;
  index->Get_InParam(in);
  index->Get_OutParam(out);
  EXPECT_EQ(in, VARIANT_TRUE);
  EXPECT_EQ(out, VARIANT_TRUE);
  std::string typeName;
  index->Get_TypeName(typeName);
  EXPECT_EQ(typeName, "Int32");

  TVariant item;
  // With two methods the valid indexes are 0 and 1. One past the end and a negative index give a
  // status, not an exception.
  EXPECT_EQ(methods->GetItem(2, item), E_UNEXPECTED);
  EXPECT_EQ(methods->GetItem(-1, item), E_UNEXPECTED);
}

TEST_F(NativeClassInfoTest, PropertiesComeInDeclarationOrderWithTheirAccess) {
  auto info = GetNativeClassInfo(TClassHandles::HandleOf(TBridged::StaticClass()));
  std::shared_ptr<IReadOnlyCollection> properties;
  info->Get_Properties(properties);
  int32_t count = 0;
  properties->Get_Count(count);
  ASSERT_EQ(count, 2);
  auto name = Item<INativePropertyInfo>(*properties, 0);
  auto size = Item<INativePropertyInfo>(*properties, 1);
  std::string text;
  name->Get_Name(text);
  EXPECT_EQ(text, "Name");
  name->Get_TypeName(text);
  EXPECT_EQ(text, "String");
  // Starting from 0 proves that CanGet is written; CanSet is expected to be false in any case.
  VARIANT_BOOL canGet = 0, canSet = 0;
  size->Get_CanGet(canGet);
  size->Get_CanSet(canSet);
  EXPECT_EQ(canGet, VARIANT_TRUE);
  EXPECT_EQ(canSet, VARIANT_FALSE);
  // Preset to 7, so the 0 for a property that holds no object must come from the getter.
  TClassHandle handle = 7;
  size->Get_ClassAddr(handle);
  EXPECT_EQ(handle, 0u);
}

TEST_F(NativeClassInfoTest, AClassWithoutPropertiesHasAnEmptyCollection) {
  auto info = GetNativeClassInfo(TClassHandles::HandleOf(TBridgedPart::StaticClass()));
  std::shared_ptr<IReadOnlyCollection> properties;
  info->Get_Properties(properties);
  // The collection itself exists even when it is empty, and the preset -1 shows that the count was
  // really written.
  int32_t count = -1;
  properties->Get_Count(count);
  EXPECT_EQ(count, 0);
  TVariant item;
  EXPECT_EQ(properties->GetItem(0, item), E_UNEXPECTED);
}

// Handle 0 and a handle that was not given out both end in a status code and leave info empty. The
// same factory still answers for a known handle afterwards.
TEST_F(NativeClassInfoTest, AnUnknownHandleFailsForManagedCode) {
  TNativeClassInfoFactory factory;
  std::shared_ptr<INativeClassInfo> info;
  EXPECT_EQ(factory.GetNativeClassInfo(0, info), E_UNEXPECTED);
  EXPECT_EQ(factory.GetNativeClassInfo(0x7FFFFFF0u, info), E_UNEXPECTED);
  EXPECT_FALSE(info);
  EXPECT_EQ(factory.GetNativeClassInfo(TClassHandles::HandleOf(TBridged::StaticClass()), info), S_OK);
  EXPECT_TRUE(info);
}

}  // namespace
}  // namespace quillon

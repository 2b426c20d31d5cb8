/*
 * Exercises property sets whose properties come from a definition registered at run time instead
 * of from a class of their own. The fixture registers the six-property "Build Info.Main"
 * definition, and the registry then creates sets filled with its defaults. The tests reach the
 * same stored values by name, through a writer and reader pair, and through IDispatch. The order
 * of the definition's rows matters throughout, because it fixes the property list, the order of
 * writing and the script ids.
 */
#include "core/variables/propertysets/custom_property_set.h"

#include "core/serialization/serialization_registry.h"
#include "core/variables/propertysets/property_set_fixture.h"
#include "platform/actionctx/strings_object.h"
#include "platform/dispatch/dispatch.h"

namespace quillon::testing_propertysets {
namespace {

class CustomPropertySetTest : public PropertySetTest {
 protected:
  void SetUp() override {
    // The base step comes first because it releases the singletons, which would discard a
    // definition registered earlier.
    PropertySetTest::SetUp();
    TPropertySetServices::TypeRegistry()->RegisterUserPropertySetType(BuildInfoDef());
  }
};

// Keeps the written properties in call order, so a test can address them by their position in the
// definition.
class TRecordingWriter : public ICustomPropertyWriter {
 public:
  std::vector<std::tuple<std::string, TCustomPropType, std::string>> written;
  void WriteProperty(const std::string& name, TCustomPropType kind, const std::string& value) override {
    written.emplace_back(name, kind, value);
  }
};

TEST_F(CustomPropertySetTest, TakesItsPropertiesFromThePackageDefinition) {
  // The type is found in any case, but the set reports the spelling under which it was registered.
  auto set = Create("build info.main", "Build");
  ASSERT_TRUE(set);
  EXPECT_EQ(set->TypeName(), "Build Info.Main");
  EXPECT_EQ(set->GetPropertyList(), "Branch,Notes,Number,Official,Built,Weight");
  EXPECT_EQ(set->GetPropertyListEx(true), set->GetPropertyList());
  EXPECT_EQ(set->Get_GetMemberNames()->Count(), 6);
  EXPECT_EQ(set->GetPropertyAsString("number", true), "7");
  EXPECT_TRUE(set->HasProperty("WEIGHT"));
  EXPECT_EQ(set->ToString(), "");
  auto store = Supports<IPropertySetPrivate>(set)->GetPropertyStore();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->FindProperty("Notes")->GetType(), pstStrings);
  EXPECT_EQ(store->FindProperty("Official")->GetType(), pstBoolean);
}

TEST_F(CustomPropertySetTest, MissingNamesFailWithTheSetName) {
  auto set = Create("Build Info.Main", "Build");
  // With false as the last argument a missing name is tolerated: the read gives an empty string
  // and the write is dropped. With true both throw, as the loop shows.
  EXPECT_EQ(set->GetPropertyAsString("Colour", false), "");
  set->SetPropertyAsString("Colour", "red", false);
  // The unary plus turns each lambda into a plain function pointer, giving the braced list a
  // single element type.
  for (auto attempt : {+[](IPropertySet& s) { s.GetPropertyAsString("Colour", true); },
                       +[](IPropertySet& s) { s.SetPropertyAsString("Colour", "red", true); }}) {
    try {
      attempt(*set);
      FAIL() << "no exception";
    } catch (const EPropertySetException& e) {
      EXPECT_EQ(e.Message(), "Property :Colour not found on PropertySet : Build");
    }
  }
  // The excluded list does not apply to package-defined sets.
  set->Get_ExcludedProperties()->Add("Branch");
  EXPECT_EQ(set->GetPropertyAsString("Branch", false), "main");
}

TEST_F(CustomPropertySetTest, CanAcceptValueByStoredType) {
  // The type name is reported even for a refused value: "1.5" for Number gives false and
  // "Integer". It stays empty only for a property that does not exist.
  struct Case {
    const char* property;
    const char* value;
    bool accepted;
    const char* typeName;
  };
  const Case cases[] = {
      {"Branch", "anything", true, "String"},
      {"Notes", "line one\nline two", true, "String"},
      {"Number", "12", true, "Integer"},
      {"Number", "1.5", false, "Integer"},
      {"Official", "", true, "Boolean"},
      {"Official", "yes please", false, "Boolean"},
      {"Built", "2024-02-29", true, "DateTime"},
      {"Built", "someday", false, "DateTime"},
      {"Weight", "2.25", true, "Float"},
      {"Weight", "heavy", false, "Float"},
      {"Missing", "1", false, ""},
  };
  auto set = Create("Build Info.Main");
  for (const Case& c : cases) {
    // Declared inside the loop so that the Missing case does not see the name left by the case
    // before it.
    std::string typeName;
    EXPECT_EQ(set->CanAcceptValue(c.property, c.value, typeName), c.accepted) << c.property << " " << c.value;
    EXPECT_EQ(typeName, c.typeName) << c.property;
  }
}

TEST_F(CustomPropertySetTest, WritesItsStoreAndReadsValuesBack) {
  auto set = Create("Build Info.Main");
  // This reference points into the object owned by set, so set must live as long as custom is
  // used.
  auto& custom = dynamic_cast<TKWCustomPropertySetObject&>(*Supports<IPropertySetPrivate>(set)->GetImplementation());
  // The name is the type name in lower case without blanks and dots, behind a fixed prefix. The
  // registry maps it back to the one class that serves package-defined types.
  EXPECT_EQ(custom.GetSerializeAs(), "propertyset.buildinfomain");
  EXPECT_EQ(TSerializationRegistry::FindClass("propertyset.buildinfomain"), &TKWCustomPropertySetObject::StaticClass());
  set->SetPropertyAsString("Official", "True", true);
  TRecordingWriter writer;
  custom.WriteProperties(writer);
  // An assertion that stops the test, because the indexes below need all six entries. They follow
  // the definition: Branch is 0, Notes 1, Number 2 and Official 3.
  ASSERT_EQ(writer.written.size(), 6u);
  // Notes is written although its value is empty.
  EXPECT_EQ(writer.written[1], std::make_tuple(std::string("Notes"), ptStrings, std::string()));
  EXPECT_EQ(writer.written[3], std::make_tuple(std::string("Official"), ptBoolean, std::string("True")));

  // A reader first names the type, which brings the properties, then applies the values.
  auto read = std::make_shared<TKWCustomPropertySetObject>();
  TKWCustomPropertySetObject::StaticClass().FindProperty("CustomPropertySetTypeName")->SetStr(*read, "Build Info.Main");
  for (const auto& [name, kind, value] : writer.written) read->UpdateProperty(name, value);
  // A name outside the definition is ignored without an error and does not become a property.
  read->UpdateProperty("Unknown", "ignored");
  EXPECT_EQ(read->GetPropertyAsString("Official", true), "True");
  EXPECT_EQ(read->GetPropertyList(), set->GetPropertyList());
  EXPECT_FALSE(read->HasProperty("Unknown"));
}

TEST_F(CustomPropertySetTest, ATypeTheRegistryDoesNotKnowHasNoProperties) {
  auto set = std::make_shared<TKWCustomPropertySetObject>();
  // The unknown name is kept and still yields a serialization name, so only the properties are
  // absent.
  set->SetTypeName("Not Registered");
  EXPECT_EQ(set->TypeName(), "Not Registered");
  EXPECT_EQ(set->GetPropertyList(), "");
  EXPECT_EQ(set->GetSerializeAs(), "propertyset.notregistered");
}

TEST_F(CustomPropertySetTest, ADefaultThatIsNoValueOfItsTypeIsReported) {
  using P = TKWUserActionPropertyType;
  // Registering this definition succeeds. The default "many" is checked against ptInteger only
  // when a set is created, which is why the registration stands outside the try block.
  auto bad = std::make_shared<TFakeSetDef>("Broken", std::vector<TFakeSetDef::Row>{{"Count", "many", P::ptInteger}});
  TPropertySetServices::TypeRegistry()->RegisterUserPropertySetType(bad);
  try {
    Create("Broken");
    FAIL() << "no exception";
  } catch (const EPropertySetException& e) {
    EXPECT_EQ(e.Message(), "Invalid default value 'many' of property Count in property set type Broken");
  }
}

TEST_F(CustomPropertySetTest, ScriptObjectServesTheStoreByFixedIds) {
  auto set = Create("Build Info.Main");
  auto object = Supports<IDispatch>(set->GetObject().ToDispatch());
  ASSERT_TRUE(object);
  // The methods hold the ids 0 to 4, and the properties are numbered from 10 in definition order,
  // so Weight as the sixth gets 15. Names match in any case.
  const std::pair<const char*, DISPID> ids[] = {{"HasProperty", 0},
                                                {"getPropertyAsString", 1},
                                                {"SETPROPERTYASSTRING", 2},
                                                {"GetPropertyList", 3},
                                                {"TypeName", 4},
                                                {"Branch", 10},
                                                {"weight", 15}};
  for (const auto& [name, id] : ids) EXPECT_EQ(DispatchIdOfName(*object, name), id) << name;
  EXPECT_EQ(DispatchIdOfName(*object, "Colour"), DISPID_UNKNOWN);

  EXPECT_TRUE(DispatchCall(*object, "HasProperty", {TVariant("number")}).ToBoolean());
  EXPECT_EQ(DispatchCall(*object, "GetPropertyList").ToString(), "Branch,Notes,Number,Official,Built,Weight");
  EXPECT_EQ(DispatchCall(*object, "TypeName").ToString(), "Build Info.Main");
  DispatchCall(*object, "SetPropertyAsString", {TVariant("Branch"), TVariant("release")});
  EXPECT_EQ(DispatchGet(*object, "Branch").ToString(), "release");
  // The default is the text "7", yet a script receives a real integer.
  EXPECT_EQ(DispatchGet(*object, "Number").VarType(), varInteger);
  // The boolean is stored as the text "True", which is what the string interface then returns.
  DispatchPut(*object, "Official", TVariant(true));
  EXPECT_EQ(set->GetPropertyAsString("Official", true), "True");
  try {
    DispatchCall(*object, "GetPropertyAsString", {TVariant("Colour")});
    FAIL() << "no exception";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message(), "Property :Colour not found");
  }
  // A value that is no value of the property's type is refused and nothing is stored.
  EXPECT_THROW(DispatchPut(*object, "Number", TVariant("lots")), EOleException);
  EXPECT_EQ(set->GetPropertyAsString("Number", true), "7");
  TDispParams put;
  // Weight has the last id, 15, so 16 belongs to no property. Calling Invoke directly exposes the
  // result code.
  put.Args = {TVariant(1)};
  EXPECT_EQ(object->Invoke(16, DISPATCH_PROPERTYPUT, put, nullptr, nullptr), E_FAIL);
}

}  // namespace
}  // namespace quillon::testing_propertysets

/*
 * Exercises the Win32 and .Net version property sets through their text interface, the script
 * dispatch interface and, after a reset, the fields of the object itself. Sets are created by type
 * name, written as text and read back, which shows the values that are derived on the way: joined
 * numbers, a linked product version and linked file numbers. Other tests fix what happens to
 * unknown, excluded and badly typed input, and the last one uses a single set from two threads.
 */
#include "core/variables/propertysets/version_property_sets.h"

#include <thread>

#include "core/base/convert.h"

#include "core/variables/propertysets/property_set_fixture.h"
#include "platform/actionctx/strings_object.h"
#include "platform/dispatch/dispatch.h"

namespace quillon::testing_propertysets {
namespace {

using VersionSetTest = PropertySetTest;

// Writes the values in list order. A name the set does not know is ignored even with the flag
// true, so a misspelt name here shows up only in a later expectation.
void SetAll(IPropertySet& set, std::initializer_list<std::pair<const char*, const char*>> values) {
  for (const auto& [name, value] : values) set.SetPropertyAsString(name, value, true);
}

TEST_F(VersionSetTest, VersionNumbersJoinWithDots) {
  auto win32 = Create("Win32 Version Numbers");
  SetAll(*win32, {{"MajorVersion", "1"}, {"MinorVersion", "2"}, {"ReleaseVersion", "3"}, {"BuildVersion", "4"}});
  EXPECT_EQ(win32->ToString(), "1.2.3.4");
  // The type is found whatever the case of its name, while TypeName below gives back its own
  // spelling.
  auto dotnet = Create(".net assembly numbers");
  // The third and fourth numbers differ between the types: Win32 joins release then build, .Net
  // joins build then revision. BuildVersion is therefore last in the set above and third in this
  // one.
  SetAll(*dotnet, {{"MajorVersion", "1"}, {"minorversion", "2"}, {"BuildVersion", "3"}, {"RevisionVersion", "4"}});
  EXPECT_EQ(dotnet->ToString(), "1.2.3.4");
  EXPECT_EQ(win32->Get_Category(), "PropertySetObject");
  EXPECT_EQ(dotnet->TypeName(), ".Net Assembly Numbers");
}

TEST_F(VersionSetTest, ProductVersionFollowsTheNumbersWhileLinked) {
  auto info = Create("Win32 Version Info");
  SetAll(*info, {{"MajorVersion", "5"}, {"MinorVersion", "1"}, {"ProductVersion", "five"}});
  EXPECT_EQ(info->GetPropertyAsString("ProductVersion", true), "5.1.0.0");
  info->SetPropertyAsString("LinkProductVersion", "False", true);
  EXPECT_EQ(info->GetPropertyAsString("ProductVersion", true), "five");
}

TEST_F(VersionSetTest, AssemblyNumbersCarryTheFileNumbersOnlyWhileLinked) {
  auto info = Create(".Net Assembly Info");
  info->SetPropertyAsString("MajorVersion", "5", true);
  EXPECT_EQ(info->GetPropertyAsString("FileMajorVersion", true), "5");
  info->SetPropertyAsString("LinkFileVersion", "False", true);
  // The file number was copied when MajorVersion was written, not worked out on reading. With the
  // link off this write changes only the assembly number, so FileMajorVersion stays at 5.
  info->SetPropertyAsString("MajorVersion", "6", true);
  EXPECT_EQ(info->GetPropertyAsString("FileMajorVersion", true), "5");
  info->SetPropertyAsString("FileMajorVersion", "9", true);
  EXPECT_EQ(info->GetPropertyAsString("MajorVersion", true), "6");
}

TEST_F(VersionSetTest, UnknownNamesRaiseOnlyWhenAsked) {
  auto set = Create("Win32 Version Numbers");
  // With the flag false an unknown name reads as empty text, so a caller who needs to tell it from
  // an empty value has to pass true or ask HasProperty.
  EXPECT_EQ(set->GetPropertyAsString("Colour", false), "");
  try {
    set->GetPropertyAsString("Colour", true);
    FAIL() << "no exception";
  } catch (const EPropertySetException& e) {
    EXPECT_EQ(e.Message(), "Object does not have a property named : Colour");
  }
  set->SetPropertyAsString("Colour", "red", true);  // ignored, whatever the flag
  EXPECT_FALSE(set->HasProperty("Colour"));
}

TEST_F(VersionSetTest, ExcludedNamesDisappearAndRaiseEvenWithoutTheFlag) {
  auto set = Create("Win32 Version Numbers");
  set->SetPropertyAsString("MajorVersion", "3", true);
  // Exclusion ignores case, as the lower-case query below shows, and it takes the name out of both
  // the text list and the member names.
  set->Get_ExcludedProperties()->Add("MajorVersion");
  EXPECT_FALSE(set->HasProperty("majorversion"));
  EXPECT_EQ(set->GetPropertyList().find("MajorVersion"), std::string::npos);
  EXPECT_EQ(set->Get_GetMemberNames()->IndexOf("MajorVersion"), -1);
  try {
    set->GetPropertyAsString("MajorVersion", false);
    FAIL() << "no exception";
  } catch (const EPropertySetException& e) {
    EXPECT_EQ(e.Message(), "Property MajorVersion is excluded from this property set.");
  }
  // Writing an excluded name is dropped without an exception, unlike reading it. The 3 stored
  // before the exclusion survives and still counts in ToString, hence 3.0.0.0.
  set->SetPropertyAsString("MajorVersion", "8", true);
  EXPECT_EQ(set->ToString(), "3.0.0.0");
  // Starts with a text so that the check below proves the type name is cleared on refusal, not
  // merely left untouched.
  std::string typeName = "stale";
  EXPECT_FALSE(set->CanAcceptValue("MajorVersion", "1", typeName));
  EXPECT_EQ(typeName, "");
}

TEST_F(VersionSetTest, PropertyListsAreSortedAndOptionsCanBeLeftOut) {
  auto win32 = Create("Win32 Version Numbers");
  EXPECT_EQ(win32->GetPropertyList(),
            "AutoUpdateFileVersionString,AutoUpdateProductVersionString,BuildVersion,LinkProductVersion,"
            "MajorVersion,MinorVersion,Name,ReleaseVersion");
  EXPECT_EQ(win32->GetPropertyListEx(false), win32->GetPropertyList());
  // Passing true drops the two AutoUpdate names and LinkProductVersion, which takes the eight
  // names down to five. The .Net set below still lists LinkFileVersion with the same argument.
  EXPECT_EQ(win32->GetPropertyListEx(true), "BuildVersion,MajorVersion,MinorVersion,Name,ReleaseVersion");
  auto dotnet = Create(".Net Assembly Numbers");
  EXPECT_NE(dotnet->GetPropertyListEx(true).find("LinkFileVersion"), std::string::npos);
  auto members = win32->Get_GetMemberNames();
  // Each name ends with a line break, the last one included.
  EXPECT_EQ(members->GetText(),
            "AutoUpdateFileVersionString\nAutoUpdateProductVersionString\nBuildVersion\n"
            "LinkProductVersion\nMajorVersion\nMinorVersion\nName\nReleaseVersion\n");
}

TEST_F(VersionSetTest, FlagAliasesAndTheirHiddenNames) {
  auto info = Create("Win32 Version Info");
  EXPECT_EQ(info->GetPropertyAlias("filetypedll"), "DLL");
  EXPECT_EQ(info->GetPropertyAlias("FileFlagPreRelease"), "PreReleaseBuild");
  EXPECT_EQ(info->GetPropertyAlias("CompanyName"), "CompanyName");
  // The hidden names are the aliases, so the flags themselves stay listed.
  EXPECT_NE(info->GetPropertyList().find("FileTypeDLL"), std::string::npos);
  // The comma matters: "DLL" alone would also match the end of FileTypeDLL, while ",DLL" matches
  // only an entry that begins with it.
  EXPECT_EQ(info->GetPropertyList().find(",DLL"), std::string::npos);
}

TEST_F(VersionSetTest, CanAcceptValueChecksTheTextAgainstThePropertyType) {
  struct Case {
    const char* type;
    const char* property;
    const char* value;
    bool accepted;
    const char* typeName;
  };
  // Empty text is accepted for Boolean and String but not for Integer. The type name is reported
  // even when the value is refused, and is empty only where the property does not exist.
  const Case cases[] = {
      {"Win32 Version Numbers", "MajorVersion", "12", true, "Integer"},
      {"Win32 Version Numbers", "MajorVersion", "1.5", false, "Integer"},
      {"Win32 Version Numbers", "MajorVersion", "", false, "Integer"},
      {"Win32 Version Numbers", "LinkProductVersion", "", true, "Boolean"},
      {"Win32 Version Numbers", "LinkProductVersion", "true", true, "Boolean"},
      {"Win32 Version Numbers", "LinkProductVersion", "maybe", false, "Boolean"},
      {"Win32 Version Info", "CompanyName", "Anything at all", true, "String"},
      {"Win32 Version Info", "FileSubType", "x", false, "Integer"},
      {"Win32 Version Info", "Missing", "1", false, ""},
      {".Net Assembly Info", "Title", "", true, "String"},
  };
  for (const Case& c : cases) {
    std::string typeName;
    EXPECT_EQ(Create(c.type)->CanAcceptValue(c.property, c.value, typeName), c.accepted) << c.property << c.value;
    EXPECT_EQ(typeName, c.typeName) << c.property << " " << c.value;
  }
}

TEST_F(VersionSetTest, ResetRestoresTheResetValues) {
  auto info = Create("Win32 Version Info");
  // The values differ from the ones expected after the reset, so a field that Reset skips is
  // noticed. ProductVersionString and SpecialBuildDetails are the two that must keep their text.
  SetAll(*info, {{"MajorVersion", "4"},
                 {"LinkProductVersion", "False"},
                 {"CompanyName", "Acme"},
                 {"ProductVersion", "x"},
                 {"ProductVersionString", "kept"},
                 {"SpecialBuildDetails", "kept too"},
                 {"FileFlagDebug", "True"},
                 {"FileSubType", "3"},
                 {"IncludeCompileDate", "False"}});
  info->Reset();
  // Looks at the fields directly because the text interface would hide one of them: with the link
  // back on, ProductVersion reads as the joined numbers even when its own text is empty. The cast
  // throws if the set is of another class.
  auto& set = dynamic_cast<TKWWin32VersionInfoPropertySet&>(*Supports<IPropertySetPrivate>(info)->GetImplementation());
  EXPECT_EQ(set.MajorVersion, 0);
  EXPECT_TRUE(set.LinkProductVersion);
  EXPECT_EQ(set.CompanyName, "");
  EXPECT_EQ(set.ProductVersion, "");
  EXPECT_EQ(set.ProductVersionString, "kept");
  EXPECT_EQ(set.SpecialBuildDetails, "kept too");
  EXPECT_FALSE(set.FileFlagDebug);
  EXPECT_EQ(set.FileSubType, 0);
  EXPECT_TRUE(set.IncludeCompileDate);
  EXPECT_EQ(Supports<IPropertySetPrivate>(info)->GetPropertyStore(), nullptr);
}

TEST_F(VersionSetTest, BadTextsLeaveFlagsAlone) {
  auto set = Create("Win32 Version Numbers");
  // The text is refused silently, even with the flag true, and the flag keeps the True it had from
  // creation.
  set->SetPropertyAsString("LinkProductVersion", "maybe", true);
  EXPECT_EQ(set->GetPropertyAsString("LinkProductVersion", true), "True");
}

TEST_F(VersionSetTest, ScriptsReachValuesAndTheTextOperations) {
  auto set = Create("Win32 Version Numbers", "Versions");
  // From here on members are reached by name through the dispatch interface, as a script does,
  // while the set pointer checks the effect on the same object.
  auto object = Supports<IDispatch>(set->GetObject().ToDispatch());
  ASSERT_TRUE(object);
  DispatchPut(*object, "MajorVersion", TVariant(7));
  EXPECT_EQ(set->ToString(), "7.0.0.0");
  EXPECT_EQ(DispatchCall(*object, "GetPropertyAsString", {TVariant("majorversion"), TVariant(true)}).ToString(), "7");
  DispatchCall(*object, "SetPropertyAsString", {TVariant("MinorVersion"), TVariant("2"), TVariant(true)});
  EXPECT_TRUE(DispatchCall(*object, "HasProperty", {TVariant("MinorVersion")}).ToBoolean());
  EXPECT_EQ(DispatchCall(*object, "TypeName").ToString(), "Win32 Version Numbers");
  EXPECT_EQ(DispatchGet(*object, "Name").ToString(), "Versions");
  // Values that do not fit the property are refused and nothing is stored.
  EXPECT_THROW(DispatchPut(*object, "MajorVersion", TVariant(int64_t(1) << 33)), EOleException);
  EXPECT_THROW(DispatchPut(*object, "MajorVersion", TVariant("seven")), EOleException);
  EXPECT_THROW(DispatchPut(*object, "MajorVersion", TVariant()), EOleException);
  EXPECT_EQ(set->ToString(), "7.2.0.0");
  // A failing text operation reaches the script as its error message.
  try {
    DispatchCall(*object, "GetPropertyAsString", {TVariant("Nope"), TVariant(true)});
    FAIL() << "no exception";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message(), "Object does not have a property named : Nope");
    // The exception class changes on the way out to EOleException, so the source is where a script
    // can still see which class was raised.
    EXPECT_EQ(e.Source(), "EPropertySetException");
  }
}

}  // namespace
}  // namespace quillon::testing_propertysets

namespace quillon::testing_propertysets {
namespace {

// Actions on worker threads share a project's sets: text operations must not race.
TEST_F(VersionSetTest, ConcurrentTextOperationsOnOneSet) {
  auto set = Create("Win32 Version Info", "Shared");
  std::thread writer([&] {
    for (int i = 0; i < 500; ++i) {
      set->SetPropertyAsString("MajorVersion", IntToStr(i), true);
      set->SetPropertyAsString("CompanyName", "Company " + IntToStr(i), true);
      set->Set_Name("Shared " + IntToStr(i % 3));
    }
  });
  for (int i = 0; i < 500; ++i) {
    EXPECT_FALSE(set->GetPropertyAsString("ProductVersion", true).empty());
    set->GetPropertyAsString("CompanyName", true);
    set->Get_Name();
    set->ToString();
  }
  // The writer uses the set and must end before the set goes away. Joining first also makes the
  // last value certain: the loop stops after i = 499.
  writer.join();
  EXPECT_EQ(set->GetPropertyAsString("MajorVersion", true), "499");
}

}  // namespace
}  // namespace quillon::testing_propertysets

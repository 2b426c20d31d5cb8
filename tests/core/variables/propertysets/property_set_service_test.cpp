/*
 * Checks the type registry, the service that finds property sets in a project, the lists it
 * returns and the design-time service. The fixture builds two object lists: the project's own and
 * that of the including project. Listing covers only the own project, while lookups by name or
 * index continue into the including one when the service was given it. Scripts reach the same
 * calls through IDispatch. The type definition has to be registered before the fixture creates a
 * set from it.
 */
#include "core/variables/propertysets/property_set_service.h"

#include "core/base/string_list.h"
#include "core/variables/propertysets/property_set_design.h"
#include "core/variables/propertysets/property_set_fixture.h"
#include "core/variables/propertysets/version_property_sets.h"
#include "platform/dispatch/dispatch.h"

namespace quillon::testing_propertysets {
namespace {

class PropertySetServiceTest : public PropertySetTest {
 protected:
  void SetUp() override {
    PropertySetTest::SetUp();
    TPropertySetServices::TypeRegistry()->RegisterUserPropertySetType(BuildInfoDef());
    own_ = std::make_shared<TFakeObjectList>();
    // The property sets here have the indexes 0 to 3: FileNumbers, Assembly, FileInfo and Build.
    // The object called "Shared" is no property set and takes no index.
    own_->objects = {Create("Win32 Version Numbers", "FileNumbers"), std::make_shared<TOtherObject>("Shared"),
                     Create(".Net Assembly Info", "Assembly"), Create("Win32 Version Info", "FileInfo"),
                     Create("Build Info.Main", "Build")};
    root_ = std::make_shared<TFakeObjectList>();
    // These continue the numbering after the own sets, so "Shared" is 4 and "RootOnly" is 5.
    root_->objects = {Create("Win32 Version Numbers", "Shared"), Create(".Net Assembly Numbers", "RootOnly")};
  }

  static std::vector<std::string> Names(IPropertySetList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.PropertySets(i)->Get_Name());
    return names;
  }

  std::shared_ptr<TFakeObjectList> own_;
  std::shared_ptr<TFakeObjectList> root_;
};

TEST_F(PropertySetServiceTest, RegistryKnowsEachTypeOnceInRegistrationOrder) {
  auto registry = TPropertySetServices::TypeRegistry();
  // The three registrations that follow repeat known names: the same class again, another class
  // under a name in capitals, and an empty definition in another case. None of them may add a name
  // or replace an entry.
  RegisterPropertySetClass<TKWDotNetVersionInfoPropertySetObject>(*registry);
  registry->RegisterPropertySetClass(TKWDotNetVersionNumberPropertySetObject::StaticClass(), "WIN32 VERSION INFO");
  registry->RegisterUserPropertySetType(
      std::make_shared<TFakeSetDef>("build info.MAIN", std::vector<TFakeSetDef::Row>{}));
  TStringList names;
  // Must disappear, since the registry overwrites the list it is given.
  names.Add("stale");
  registry->GetPropertySetTypeNames(names);
  EXPECT_EQ(names.CommaText(),
            "\"Win32 Version Numbers\",\"Win32 Version Info\",\".Net Assembly Numbers\",\".Net Assembly Info\","
            "\"Build Info.Main\"");
  // The first registration stands: the created set is still a version-info set.
  auto set = registry->CreatePropertySet("win32 version info");
  ASSERT_TRUE(set);
  EXPECT_EQ(set->TypeName(), "Win32 Version Info");
  // Reading this property with the raise flag set shows that the version-info class still serves
  // the name, not the class registered second.
  EXPECT_EQ(set->GetPropertyAsString("IncludeCompileDate", true), "True");
  EXPECT_EQ(registry->CreatePropertySet("No Such Type"), nullptr);
  // A type backed by a class has no definition, so the answer is null. The next line expects six
  // properties, which shows that the later empty definition was not taken.
  EXPECT_EQ(registry->GetUserPropertySetDef("Win32 Version Info"), nullptr);
  EXPECT_EQ(registry->GetUserPropertySetDef("BUILD INFO.MAIN")->GetPropertyCount(), 6);
}

TEST_F(PropertySetServiceTest, ListsTheProjectsOwnSetsFilteredByType) {
  TKWPropertySetServiceImpl service(own_, root_, root_);
  struct Case {
    std::string filter;
    std::vector<std::string> expected;
  };
  // A filter is a comma-separated list of type names, quoted or bare, matched in any case and with
  // surrounding blanks ignored. Results keep the project's order: the fifth filter names Build
  // Info.Main first, yet FileInfo precedes Build. An empty filter admits every property set, but
  // not the file set.
  const Case cases[] = {
      {"", {"FileNumbers", "Assembly", "FileInfo", "Build"}},
      {GetWin32PropertySetsStrs(), {"FileNumbers", "FileInfo"}},
      {GetDotNetPropertySetStrs(), {"Assembly"}},
      {"build info.main", {"Build"}},
      {" \"Build Info.Main\" , Win32 Version Info", {"FileInfo", "Build"}},
      {"Unknown Type", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Names(*service.GetPropertySetList(c.filter)), c.expected) << c.filter;
  EXPECT_EQ(GetWin32PropertySetsStrs(), "\"Win32 Version Numbers\",\"Win32 Version Info\"");
  EXPECT_EQ(GetDotNetPropertySetStrs(), "\".Net Assembly Numbers\",\".Net Assembly Info\"");
}

TEST_F(PropertySetServiceTest, FindsByNameAndIndexAcrossTheIncludingProject) {
  TKWPropertySetServiceImpl proxy(own_, root_, root_);
  EXPECT_EQ(proxy.GetPropertySetByName("fileinfo")->TypeName(), "Win32 Version Info");
  // A file set called "Shared" in the own project does not hide the including project's set.
  EXPECT_EQ(proxy.GetPropertySetByName("Shared")->TypeName(), "Win32 Version Numbers");
  EXPECT_EQ(proxy.GetPropertySetByName("Nothing"), nullptr);
  // Four own sets come first, then "Shared" at 4, which leaves 5 for this one.
  EXPECT_EQ(proxy.GetPropertySetIndex("rootonly"), 5);
  EXPECT_EQ(proxy.GetPropertySetIndex("Build"), 3);
  EXPECT_EQ(proxy.GetPropertySetIndex("Nothing"), -1);
  EXPECT_EQ(proxy.GetPropertySetByIndex(5)->Get_Name(), "RootOnly");
  // There are six sets in total, so 6 is the first index past the end. The service answers null
  // here, whereas a list throws.
  EXPECT_EQ(proxy.GetPropertySetByIndex(6), nullptr);
  EXPECT_EQ(proxy.GetPropertySetByIndex(-1), nullptr);

  // Built without an including project, the service searches its own objects only.
  TKWPropertySetServiceImpl own(own_);
  EXPECT_EQ(own.GetPropertySetByName("RootOnly"), nullptr);
  EXPECT_EQ(own.GetPropertySetIndex("RootOnly"), -1);
}

TEST_F(PropertySetServiceTest, ListFindsNamesInAnyCaseAndRefusesBadIndexes) {
  TKWPropertySetServiceImpl service(own_);
  auto list = service.GetPropertySetList("");
  EXPECT_EQ(list->FindPropertySetByName("ASSEMBLY")->TypeName(), ".Net Assembly Info");
  EXPECT_EQ(list->FindPropertySetByName("Shared"), nullptr);
  // The list holds four sets, so the valid indexes are 0 to 3.
  EXPECT_THROW(list->PropertySets(4), EListError);
  EXPECT_THROW(list->PropertySets(-1), EListError);
}

TEST_F(PropertySetServiceTest, ScriptsUseTheServiceAndItsLists) {
  auto service = std::make_shared<TKWPropertySetServiceImpl>(own_, root_, root_);
  const std::pair<const char*, DISPID> ids[] = {{"getpropertysetlist", 101},
                                                {"GetPropertySetByName", 102},
                                                {"GETPROPERTYSETINDEX", 103},
                                                {"GetPropertySetByIndex", 104}};
  for (const auto& [name, id] : ids) EXPECT_EQ(DispatchIdOfName(*service, name), id);
  EXPECT_EQ(DispatchIdOfName(*service, "Count"), DISPID_UNKNOWN);

  EXPECT_EQ(DispatchCall(*service, "GetPropertySetIndex", {TVariant("RootOnly")}).ToInteger(), 5);
  auto found =
      Supports<IDispatch>(DispatchCall(*service, "GetPropertySetByName", {TVariant("FileNumbers")}).ToDispatch());
  ASSERT_TRUE(found);
  EXPECT_EQ(DispatchCall(*found, "TypeName").ToString(), "Win32 Version Numbers");
  // A script gets a Null variant for an unknown name, not an error.
  EXPECT_TRUE(DispatchCall(*service, "GetPropertySetByName", {TVariant("Nothing")}).IsNull());

  auto list = Supports<IDispatch>(DispatchCall(*service, "GetPropertySetList", {TVariant("")}).ToDispatch());
  ASSERT_TRUE(list);
  EXPECT_EQ(DispatchIdOfName(*list, "count"), 201);
  EXPECT_EQ(DispatchIdOfName(*list, "FindPropertySetByName"), 202);
  EXPECT_EQ(DispatchIdOfName(*list, "PropertySets"), 203);
  EXPECT_EQ(DispatchGet(*list, "Count").ToInteger(), 4);
  // Index 3 is Build, whose Number property is then read by name as on any script object.
  auto build = Supports<IDispatch>(DispatchCall(*list, "PropertySets", {TVariant(3)}).ToDispatch());
  EXPECT_EQ(DispatchGet(*build, "Number").ToInteger(), 7);
  // The list error reaches a script caller as EOleException.
  EXPECT_THROW(DispatchCall(*list, "PropertySets", {TVariant(9)}), EOleException);
}

// Plays the editor's part: it serves the objects of one project and remembers which category was
// asked for.
class TFakeDesignServices : public IProjectObjectDesignService {
 public:
  // Must be set before GetObjectList is called, which dereferences it without a check.
  std::shared_ptr<TFakeObjectList> edited;
  std::string askedCategory;
  std::shared_ptr<IProjectObject> GetRegisteredObject(const std::string&, const std::string&) override {
    return nullptr;
  }
  std::shared_ptr<IProjectObjectList> GetObjectList(const std::string& category) override {
    askedCategory = category;
    // Each call builds a new list, but the objects in it are shared with the edited project, not
    // copied.
    auto matching = std::make_shared<TFakeObjectList>();
    for (const auto& o : edited->objects) {
      if (SameText(o->Get_Category(), category)) matching->objects.push_back(o);
    }
    return matching;
  }
};

TEST_F(PropertySetServiceTest, DesignServiceListsTheEditedProjectOnlyInTheEditor) {
  RegisterPropertySetDesignTypes();
  auto design = TPropertySetServices::DesignService();
  // With no editor services installed the result is an empty list and not null, so callers can use
  // it directly.
  EXPECT_EQ(design->GetPropertySetList("")->Count(), 0);

  auto editor = std::make_shared<TFakeDesignServices>();
  editor->edited = own_;
  SetKWProjectObjectDesignServices(editor);
  EXPECT_EQ(Names(*design->GetPropertySetList(GetDotNetPropertySetStrs())), std::vector<std::string>{"Assembly"});
  // The design service leaves the choice by category to the editor and applies the type filter to
  // what comes back.
  EXPECT_EQ(editor->askedCategory, "PropertySetObject");
  auto asScript = Supports<IDispatch>(design);
  // The id differs from the 101 that the project's service uses for the same name, so ids must be
  // looked up per object.
  EXPECT_EQ(DispatchIdOfName(*asScript, "getpropertysetlist"), 200);
  auto list = Supports<IDispatch>(DispatchCall(*asScript, "GetPropertySetList", {TVariant("")}).ToDispatch());
  EXPECT_EQ(DispatchGet(*list, "Count").ToInteger(), 4);
  // The editor services are held globally, so they are removed to keep later tests from finding
  // this project.
  SetKWProjectObjectDesignServices(nullptr);
}

}  // namespace
}  // namespace quillon::testing_propertysets

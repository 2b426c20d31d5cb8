/*
 * Tests the project object that wraps an XML document, the registry of such classes, and the
 * service that lists the edited project's XML objects by type. The service gets its objects from
 * an editor, played here by TEditedProject and installed through a global setter. The fixture
 * registers the types anew for every test and takes the editor out again afterwards.
 */
#include "core/project/xml_object.h"

#include <gtest/gtest.h>

#include "core/base/reflection/class_info.h"
#include "core/base/string_list.h"
#include "core/ioc/core_ioc.h"
#include "core/project/project_object_list_impl.h"
#include "core/project/xml_object_registry.h"
#include "core/serialization/serialization_registry.h"
#include "core/xml/xml_document.h"

namespace quillon {
namespace {

std::shared_ptr<TKWXMLObject> NewXMLObject(const std::string& name) {
  auto object = std::make_shared<TKWXMLObject>();
  object->SetName(name);
  return object;
}

// Stands in for an editor: the edited project's objects, whatever category is asked for.
class TEditedProject : public IProjectObjectDesignService {
 public:
  std::shared_ptr<TKWProjectObjectList> objects = std::make_shared<TKWProjectObjectList>();
  std::shared_ptr<IProjectObject> GetRegisteredObject(const std::string& name, const std::string& category) override {
    return objects->GetObjectByName(name, category);
  }
  std::shared_ptr<IProjectObjectList> GetObjectList(const std::string& category) override {
    // Each call builds a new list around the same object pointers, taking those whose category
    // equals the asked one exactly. Adding to the returned list leaves the project's own list as
    // it was.
    auto list = std::make_shared<TKWProjectObjectList>();
    for (int i = 0; i < objects->GetCount(); ++i) {
      auto object = objects->ProjectObjects(i);
      if (object->Get_Category() == category) list->AddObject(object);
    }
    return list;
  }
};

class XMLObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Release comes before registration, so that each test starts from registrations of its own.
    TCoreIoC::ReleaseSingletons();
    RegisterXMLObjectServices();
    RegisterXMLObjectTypes();
  }
  void TearDown() override {
    // The installed editor is global state; left in place, it would supply its objects to the next
    // test, which may expect none.
    SetKWProjectObjectDesignServices(nullptr);
    TCoreIoC::ReleaseSingletons();
  }
};

TEST_F(XMLObjectTest, AnXMLObjectIsAProjectObjectThatStoresOnlyItsName) {
  auto object = NewXMLObject("Config");
  EXPECT_EQ(object->Get_Category(), "XMLObject");
  EXPECT_EQ(object->TypeName(), "BaseXMLObject");
  EXPECT_EQ(object->GetObject(), object);
  auto document = std::make_shared<TXmlDocument>();
  object->SetXMLObject(document);
  object->SetSourceFile("/data/config.xml");
  object->Reset();  // keeps the document
  EXPECT_EQ(object->GetXMLObject(), document);

  const TClassInfo& cls = TKWXMLObject::StaticClass();
  EXPECT_NE(cls.FindProperty("Name"), nullptr);
  // The source file and document were set above, yet neither is a property of the class, so
  // serialization through properties stores the name alone.
  EXPECT_EQ(cls.FindProperty("SourceFile"), nullptr);
  EXPECT_EQ(cls.FindProperty("XMLObject"), nullptr);
  // The serialization name "xmldoc" is separate from the type name "BaseXMLObject"; each registry
  // is asked with its own.
  EXPECT_EQ(TSerializationRegistry::FindClass("xmldoc"), &cls);
}

TEST_F(XMLObjectTest, RegisteringAClassTwiceKeepsOneEntry) {
  // SetUp has already registered the types, so this call is the repeat that must not add a second
  // entry.
  TXMLObjectTypeRegistry::RegisterXMLObjectClass(TKWXMLObject::StaticClass());
  TStringList names;
  // The list starts with an entry so that the check below tells replacing from appending.
  names.Add("stale");
  TXMLObjectTypeRegistry::GetClassList(names);
  EXPECT_EQ(names.CommaText(), "BaseXMLObject");
  EXPECT_EQ(TXMLObjectTypeRegistry::GetClass("basexmlobject"), &TKWXMLObject::StaticClass());
  EXPECT_EQ(TXMLObjectTypeRegistry::GetClass("Other"), nullptr);
}

TEST_F(XMLObjectTest, TheEditedProjectsXMLObjectsAreListedByType) {
  // Without an editor the result is an empty list and not null, so callers may use it unchecked.
  EXPECT_EQ(TXMLObjectDesignService::GetXMLObjectList("")->GetCount(), 0);  // no editor

  auto editor = std::make_shared<TEditedProject>();
  auto first = NewXMLObject("First");
  editor->objects->AddObject(first);
  editor->objects->AddObject(NewXMLObject("Second"));
  SetKWProjectObjectDesignServices(editor);

  // An empty type filter means all types.
  auto all = TXMLObjectDesignService::GetXMLObjectList("");
  ASSERT_EQ(all->GetCount(), 2);
  EXPECT_EQ(all->GetXMLObject(0), first);
  EXPECT_EQ(all->FindXMLObjectByName("SECOND")->GetName(), "Second");
  EXPECT_EQ(all->GetXMLObject(2), nullptr);
  // The filter is a comma-separated list and one match is enough: "Other" fits nothing,
  // "BaseXMLObject" fits both objects.
  EXPECT_EQ(TXMLObjectDesignService::GetXMLObjectList("Other,BaseXMLObject")->GetCount(), 2);
  EXPECT_EQ(TXMLObjectDesignService::GetXMLObjectList("OtherType")->GetCount(), 0);
}

}  // namespace
}  // namespace quillon

#include "core/project/formats/format_test_objects.h"

#include <gtest/gtest.h>

#include "core/base/reflection/class_builder.h"
#include "core/serialization/serialization_registry.h"

namespace quillon::testing {

void TFmtCustom::UpdateProperty(const std::string& name, const std::string& value) {
  if (name.rfind("refuse", 0) == 0) throw Exception("no such member here");
  values[name] = value;
}

bool TFmtCustom::HasProperty(const std::string& name) const { return name != "unknown"; }

void TFmtCustom::WriteProperties(ICustomPropertyWriter& writer) {
  for (const auto& [name, value] : values) {
    auto kind = kinds.find(name);
    writer.WriteProperty(name, kind == kinds.end() ? ptString : kind->second, value);
  }
}

QUILLON_IMPLEMENT_CLASS(TFmtList) {
  c.Property("Name", &TFmtList::Name);
  c.Property("Description", &TFmtList::Description);
  c.Property("Password", &TFmtList::Password).SerializeEncrypted("listkey");
  c.Property("Secret", &TFmtList::Secret).SerializeEncrypted();
  c.Property("Script", &TFmtList::Script).TypeName("TScriptProperty");
  c.Property("Enabled", &TFmtList::Enabled).Default(true);
  c.Property("Flag", &TFmtList::Flag);
  c.Property("Count", &TFmtList::Count).Default(0);
  c.Property("Number", &TFmtList::Number);
  c.Property("Ratio", &TFmtList::Ratio);
  c.Property("Mode", &TFmtList::Mode).Default(fmFirst);
  c.Property("Notes", &TFmtList::Notes);
}

void TFmtList::GetChildren(const TSerializeChildProc& proc) {
  for (const auto& child : children) proc(child);
}

void TFmtList::AddChildObject(const std::shared_ptr<ISerializable>& child) { children.push_back(child); }

QUILLON_IMPLEMENT_CLASS(TFmtOrder) {
  c.Property("Zeta", &TFmtOrder::Zeta);
  c.Property("alpha", &TFmtOrder::alpha);
  c.Property("Beta", &TFmtOrder::Beta);
}

QUILLON_IMPLEMENT_CLASS(TFmtProject) {
  c.Property("Title", &TFmtProject::Title);
  c.Property(
      "CryptoLevel", [](const TFmtProject& p) { return int(p.GetCryptoAlgorithm()); },
      [](TFmtProject& p, int level) {
        p.SetCryptoAlgorithm(level == 1 ? TCryptoAlgorithm::AES256 : TCryptoAlgorithm::Blowfish);
      })
      .Default(0);
}

void TFmtProject::GetChildren(const TSerializeChildProc& proc) {
  for (const auto& child : children) proc(child);
}

void TFmtProject::AddChildObject(const std::shared_ptr<ISerializable>& child) { children.push_back(child); }

bool RegisterFormatTestObjects() {
  // Registering again changes nothing, and registers anew in a registry emptied meanwhile.
  TSerializationRegistry::RegisterClass<TFmtList>("fmtlist");
  TSerializationRegistry::RegisterClass<TFmtOrder>("fmtorder");
  TSerializationRegistry::RegisterClass<TFmtProject>("project");
  return TSerializationRegistry::FindClass("project") == &TFmtProject::StaticClass();
}

std::shared_ptr<TFmtProject> MakeFormatTestProject() {
  auto project = std::make_shared<TFmtProject>();
  project->Title = "Nightly build";
  auto first = std::make_shared<TFmtList>();
  first->Name = "Default";
  first->Description = "first line\r\nsecond \"quoted\" line\r\nx=y+z>w";
  first->Password = "p@ss word";
  first->Secret = "hidden";
  first->Script = "Sub Main\r\n  Log \"a b\"\r\nEnd Sub";
  first->Enabled = false;
  first->Count = 3;
  first->Ratio = 2.5;
  first->Mode = fmThird;
  first->Notes.SetText("one\r\ntwo\r\n");
  first->values["extra"] = "custom value";
  auto nested = std::make_shared<TFmtList>();
  nested->Name = "End";
  nested->Description = "back\\slash";
  first->children.push_back(nested);
  auto second = std::make_shared<TFmtList>();
  second->Name = "begin";
  project->children = {first, second};
  return project;
}

TEST(FormatTestObjects, RegisterUnderTheirNames) {
  ASSERT_TRUE(RegisterFormatTestObjects());
  EXPECT_EQ(TSerializationRegistry::FindClass("FmtList"), &TFmtList::StaticClass());
  EXPECT_EQ(GetSerializeName(*MakeFormatTestProject()), "project");
}

}  // namespace quillon::testing

// A small object model for the project-format fuzz targets: a project and an item class with
// text, enciphered, script, number, Boolean and list properties, custom members and children.
// Each fuzz program includes this once.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../tests/core/project/fake_project.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/serialization/serializable_object.h"
#include "core/serialization/serialization_registry.h"

namespace fuzzing {

using namespace quillon;

// Both classes here keep their children as shared ISerializable pointers and declare their
// properties in a QUILLON_IMPLEMENT_CLASS block; RegisterFuzzObjects must run before a reader is
// asked to build either. An item also keeps free-form name and value pairs in a map, beside the
// declared properties.
class TFuzzItem : public TSerializableObject, public ICustomPropertyObject {
  QUILLON_CLASS(TFuzzItem, TSerializableObject)

 public:
  void GetChildren(const TSerializeChildProc& proc) override {
    for (const auto& child : children) proc(child);
  }
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override { children.push_back(child); }
  // A name given twice keeps only its last value.
  void UpdateProperty(const std::string& name, const std::string& value) override { custom[name] = value; }
  // Claims any name but "other", whether or not custom holds it, so both answers can occur.
  bool HasProperty(const std::string& name) const override { return name != "other"; }
  void WriteProperties(ICustomPropertyWriter& writer) override {
    // The map yields names in sorted order, so the order written does not depend on the order
    // read.
    for (const auto& [name, value] : custom) writer.WriteProperty(name, ptString, value);
  }

  std::string Name, Secret, Script;
  // The starting values of Enabled and Count match the Default() calls below; change them
  // together.
  bool Enabled = true;
  int Count = 0;
  double Ratio = 0;
  TStringList Lines;
  std::map<std::string, std::string> custom;
  std::vector<std::shared_ptr<ISerializable>> children;
};

QUILLON_IMPLEMENT_CLASS(TFuzzItem) {
  c.Property("Name", &TFuzzItem::Name);
  c.Property("Secret", &TFuzzItem::Secret).SerializeEncrypted("key");
  c.Property("Script", &TFuzzItem::Script).TypeName("TScriptProperty");
  c.Property("Enabled", &TFuzzItem::Enabled).Default(true);
  c.Property("Count", &TFuzzItem::Count).Default(0);
  c.Property("Ratio", &TFuzzItem::Ratio);
  c.Property("Lines", &TFuzzItem::Lines);
}

class TFuzzProject : public TSerializableObject, public testing::FakeProject {
  QUILLON_CLASS(TFuzzProject, TSerializableObject)

 public:
  void GetChildren(const TSerializeChildProc& proc) override {
    for (const auto& child : children) proc(child);
  }
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override { children.push_back(child); }

  std::vector<std::shared_ptr<ISerializable>> children;
};

QUILLON_IMPLEMENT_CLASS(TFuzzProject) {
  // Computed from the project's algorithm rather than a field. Level 1 selects AES256 and any
  // other number Blowfish, so 7 is not kept as 7.
  c.Property(
      "CryptoLevel", [](const TFuzzProject& p) { return int(p.GetCryptoAlgorithm()); },
      [](TFuzzProject& p, int level) {
        p.SetCryptoAlgorithm(level == 1 ? TCryptoAlgorithm::AES256 : TCryptoAlgorithm::Blowfish);
      })
      .Default(0);
}

inline void RegisterFuzzObjects() {
  // The static initializer runs once, so calling this for every input registers the classes a
  // single time.
  static const bool once = [] {
    TSerializationRegistry::RegisterClass<TFuzzProject>("project");
    TSerializationRegistry::RegisterClass<TFuzzItem>("item");
    return true;
  }();
  (void)once;
}

}  // namespace fuzzing

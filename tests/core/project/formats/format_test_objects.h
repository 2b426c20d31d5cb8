// Small serializable classes for the project-format tests: a project, a list that nests and
// carries every kind of property, and custom members. Registered under names the engine does
// not use, except the project, which only the format suites register.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/base/reflection/enum_info.h"
#include "core/base/string_list.h"
#include "core/contracts/project_interface.h"
#include "core/project/fake_project.h"
#include "core/serialization/serializable_object.h"

namespace quillon::testing {

QUILLON_ENUM(TFmtMode, fmFirst, fmSecond, fmThird)

// Members "as.<name>" land here; a name starting with "refuse" raises.
class TFmtCustom : public ICustomPropertyObject {
 public:
  void UpdateProperty(const std::string& name, const std::string& value) override;
  bool HasProperty(const std::string& name) const override;
  void WriteProperties(ICustomPropertyWriter& writer) override;

  std::map<std::string, std::string> values;
  std::map<std::string, TCustomPropType> kinds;
};

class TFmtList : public TSerializableObject, public TFmtCustom {
  QUILLON_CLASS(TFmtList, TSerializableObject)

 public:
  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;
  void Loaded() override { ++loadedCount; }

  std::string Name;
  std::string Description;
  std::string Password;  // enciphered with a key
  std::string Secret;    // enciphered without one
  std::string Script;
  bool Enabled = true;
  bool Flag = false;  // no declared default
  int Count = 0;
  int Number = 0;  // no declared default
  double Ratio = 0.0;
  TFmtMode Mode = fmFirst;
  TStringList Notes;
  std::vector<std::shared_ptr<ISerializable>> children;
  int loadedCount = 0;
};

// Properties Zeta, alpha and Beta, to check the written order.
class TFmtOrder : public TSerializableObject {
  QUILLON_CLASS(TFmtOrder, TSerializableObject)

 public:
  std::string Zeta, alpha, Beta;
};

class TFmtProject : public TSerializableObject, public FakeProject {
  QUILLON_CLASS(TFmtProject, TSerializableObject)

 public:
  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;
  void Loaded() override { ++loadedCount; }

  std::string Title;
  std::vector<std::shared_ptr<ISerializable>> children;
  int loadedCount = 0;
};

// Registers the classes; false when another class already holds the name "project".
bool RegisterFormatTestObjects();

// A project with two lists, the first holding a nested list, with values that need quoting,
// escaping, several lines and encipherment.
std::shared_ptr<TFmtProject> MakeFormatTestProject();

}  // namespace quillon::testing

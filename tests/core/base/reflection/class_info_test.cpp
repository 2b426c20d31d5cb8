#include "core/base/reflection/class_builder.h"

#include <gtest/gtest.h>

#include "core/base/exception.h"

namespace quillon {
namespace {

QUILLON_ENUM(TProbeColour, pcRed, pcGreen, pcBlue)
using TProbeColours = TSet<TProbeColour>;

class TProbeBase : public TObject {
  QUILLON_CLASS(TProbeBase, TObject)
 public:
  std::string FName;
  int32_t FCount = 0;
  bool FEnabled = true;
  std::function<void()> FOnChange;
};

QUILLON_IMPLEMENT_CLASS(TProbeBase) {
  c.Property("Name", &TProbeBase::FName);
  c.Property("Count", &TProbeBase::FCount).Default(0);
  c.Property("Enabled", &TProbeBase::FEnabled).Default(true).SerializeIfForced();
  c.Property("OnChange", &TProbeBase::FOnChange);
}

class TProbe : public TProbeBase {
  QUILLON_CLASS(TProbe, TProbeBase)
 public:
  const std::string& GetScript() const { return script_; }
  void SetScript(const std::string& s) { script_ = s; }
  double Ratio = 0.5;
  TProbeColour Colour = pcGreen;
  TProbeColours Colours;
  int64_t Big = 0;
  bool IsCountStored() const { return FCount != 7; }

 private:
  std::string script_;
};

QUILLON_IMPLEMENT_CLASS(TProbe) {
  c.SerializeAs("probe");
  c.SerializeAsAlias("oldprobe");
  c.SerializeClassAlias("TKWProbe");
  c.Property("Script", &TProbe::GetScript, &TProbe::SetScript).TypeName("TScriptProperty");
  c.Property("Ratio", &TProbe::Ratio);
  c.Property("Colour", &TProbe::Colour).Default(pcGreen);
  c.Property("Colours", &TProbe::Colours);
  c.Property("Big", &TProbe::Big);
  c.Property("ReadOnly", [](const TProbe& p) { return p.FName + "!"; });
  // Redeclared to change where it is stored; the nearest declaration wins.
  c.Property("Count", &TProbe::FCount).Stored(&TProbe::IsCountStored);
  c.Property("Secret", &TProbe::FName).SerializeEncrypted("key").Public();
}

TEST(ClassInfo, KindsAndTypeNamesAreDeduced) {
  const TClassInfo& info = TProbe::StaticClass();
  struct Row {
    const char* name;
    TTypeKind kind;
    const char* typeName;
  };
  const Row rows[] = {
      {"Name", TTypeKind::tkUString, "string"},          {"Count", TTypeKind::tkInteger, "Integer"},
      {"Enabled", TTypeKind::tkEnumeration, "Boolean"},  {"OnChange", TTypeKind::tkMethod, "TNotifyEvent"},
      {"Script", TTypeKind::tkUString, "TScriptProperty"}, {"Ratio", TTypeKind::tkFloat, "Double"},
      {"Colour", TTypeKind::tkEnumeration, "TProbeColour"}, {"Colours", TTypeKind::tkSet, "set of TProbeColour"},
      {"Big", TTypeKind::tkInt64, "Int64"},
  };
  for (const Row& row : rows) {
    const TPropertyInfo* p = info.FindProperty(row.name);
    ASSERT_NE(p, nullptr) << row.name;
    EXPECT_EQ(p->Kind(), row.kind) << row.name;
    EXPECT_EQ(p->TypeName(), row.typeName) << row.name;
  }
  EXPECT_EQ(info.FindProperty("colour"), info.FindProperty("COLOUR"));
  EXPECT_EQ(info.FindProperty("Missing"), nullptr);
}

TEST(ClassInfo, AccessorsReadAndWriteThroughTheRoot) {
  TProbe probe;
  TObject& object = probe;
  const TClassInfo& info = object.ClassType();
  EXPECT_EQ(object.ClassName(), "TProbe");
  EXPECT_TRUE(object.InheritsFrom(TProbeBase::StaticClass()));
  EXPECT_FALSE(TProbeBase().InheritsFrom(TProbe::StaticClass()));

  info.FindProperty("Name")->SetStr(object, "alpha");
  info.FindProperty("Script")->SetStr(object, "x = 1");
  info.FindProperty("Colour")->SetOrd(object, pcBlue);
  info.FindProperty("Colours")->SetOrd(object, TProbeColours{pcRed, pcBlue}.Bits());
  info.FindProperty("Enabled")->SetOrd(object, 0);
  info.FindProperty("Ratio")->SetFloat(object, 2.25);
  EXPECT_EQ(probe.FName, "alpha");
  EXPECT_EQ(probe.GetScript(), "x = 1");
  EXPECT_EQ(probe.Colour, pcBlue);
  EXPECT_TRUE(probe.Colours.Contains(pcRed) && !probe.Colours.Contains(pcGreen));
  EXPECT_FALSE(probe.FEnabled);
  EXPECT_EQ(info.FindProperty("Ratio")->GetFloat(object), 2.25);
  EXPECT_EQ(info.FindProperty("ReadOnly")->GetStr(object), "alpha!");
  EXPECT_FALSE(info.FindProperty("ReadOnly")->IsWritable());
  EXPECT_THROW(info.FindProperty("ReadOnly")->SetStr(object, "x"), EArgumentException);
  EXPECT_THROW(info.FindProperty("Name")->GetOrd(object), EArgumentException);
}

// A text field is assigned the caller's value, which may be the field itself; each object keeps
// its own.
TEST(ClassInfo, ATextFieldTakesTheValueGivenEvenItsOwn) {
  const TPropertyInfo& name = *TProbe::StaticClass().FindProperty("Name");
  const std::string text(100, 'x');
  TProbe probe;
  TProbe other;
  name.SetStr(probe, text);
  name.SetStr(probe, probe.FName);
  name.SetStr(other, "y");
  EXPECT_EQ(probe.FName, text);
  EXPECT_EQ(other.FName, "y");
}

TEST(ClassInfo, MarksDefaultsAndStoredPredicates) {
  const TClassInfo& info = TProbe::StaticClass();
  TProbe probe;
  EXPECT_EQ(info.FindProperty("Colour")->Default(), pcGreen);
  EXPECT_FALSE(info.FindProperty("Big")->Default().has_value());
  EXPECT_TRUE(info.FindProperty("Enabled")->SerializeIfForced());
  EXPECT_EQ(info.FindProperty("Secret")->SerializeEncrypted(), std::optional<std::string>("key"));
  EXPECT_FALSE(info.FindProperty("Secret")->IsPublished());
  probe.FCount = 7;
  EXPECT_FALSE(info.FindProperty("Count")->IsStored(probe));
  probe.FCount = 3;
  EXPECT_TRUE(info.FindProperty("Count")->IsStored(probe));
  // The base class keeps its own declaration of Count, stored always.
  probe.FCount = 7;
  EXPECT_TRUE(TProbeBase::StaticClass().FindProperty("Count")->IsStored(probe));
}

TEST(ClassInfo, LookupsInAnyCaseFindTheNearestDeclaration) {
  const TClassInfo& probe = TProbe::StaticClass();
  const TClassInfo& base = TProbeBase::StaticClass();
  const TPropertyInfo* ownCount = nullptr;
  for (const auto& p : probe.OwnProperties()) {
    if (p->Name() == "Count") ownCount = p.get();
  }
  ASSERT_NE(ownCount, nullptr);
  struct Row {
    const char* name;
    const TPropertyInfo* expected;
  };
  const Row rows[] = {
      {"Count", ownCount}, {"count", ownCount}, {"COUNT", ownCount},
      {"OnChange", base.FindProperty("OnChange")}, {"onchange", base.FindProperty("OnChange")},
      {"eNaBlEd", base.FindProperty("Enabled")}, {"secret", probe.OwnProperties().back().get()},
      {"Counts", nullptr}, {"", nullptr},
  };
  for (const Row& row : rows) EXPECT_EQ(probe.FindProperty(row.name), row.expected) << row.name;
  EXPECT_NE(base.FindProperty("count"), ownCount);
  EXPECT_NE(base.FindProperty("OnChange"), nullptr);
}

TEST(ClassInfo, PropertiesListOwnFirstThenAncestorsOncePerName) {
  std::vector<std::string> names;
  for (const TPropertyInfo* p : TProbe::StaticClass().Properties()) names.push_back(p->Name());
  const std::vector<std::string> expected = {"Script", "Ratio", "Colour", "Colours", "Big", "ReadOnly",
                                             "Count", "Secret", "Name", "Enabled", "OnChange"};
  EXPECT_EQ(names, expected);
}

TEST(ClassInfo, ClassAttributesAndFactory) {
  const TClassInfo& info = TProbe::StaticClass();
  EXPECT_EQ(info.SerializeAs(), std::optional<std::string>("probe"));
  EXPECT_EQ(info.SerializeAsAliases(), std::vector<std::string>{"oldprobe"});
  EXPECT_EQ(info.SerializeClassAlias(), std::optional<std::string>("TKWProbe"));
  EXPECT_FALSE(TProbeBase::StaticClass().SerializeAs().has_value());
  ASSERT_TRUE(info.CanCreate());
  std::shared_ptr<TObject> made = info.Create();
  EXPECT_EQ(&made->ClassType(), &info);
  EXPECT_EQ(info.Parent(), &TProbeBase::StaticClass());
}

TEST(EnumInfo, NamesAndOrdinals) {
  const TEnumTypeInfo& info = EnumInfo<TProbeColour>();
  EXPECT_EQ(info.Name(), "TProbeColour");
  EXPECT_EQ(info.Count(), 3);
  EXPECT_EQ(info.NameOf(2), "pcBlue");
  EXPECT_EQ(info.NameOf(3), "");
  EXPECT_EQ(info.OrdinalOf("PCGREEN"), 1);
  EXPECT_FALSE(info.OrdinalOf("pcPurple").has_value());
  EXPECT_TRUE(BooleanTypeInfo().IsBoolean());
  EXPECT_EQ(BooleanTypeInfo().NameOf(1), "True");
}

}  // namespace
}  // namespace quillon

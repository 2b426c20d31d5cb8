/*
 * Tests the registry that maps serialized names, aliases, former class names, enum values, type
 * conversions and proxies to what the program uses now. The registry is static and keeps its
 * entries from one test to the next, so the tests use names of their own, and a class such as
 * TRegTarget may be registered more than once. Lookups ignore case, and a miss gives null, an
 * empty result or the name that was passed in, depending on the query.
 */
#include "core/serialization/serialization_registry.h"

#include <gtest/gtest.h>

#include "core/base/reflection/class_builder.h"
#include "core/base/reflection/property_info.h"

namespace quillon {
namespace {

// Classes of these tests carry names no engine class uses, so the process-wide registry can
// hold them beside the engine's own.
class TRegTarget : public TObject {
  QUILLON_CLASS(TRegTarget, TObject)
};
QUILLON_IMPLEMENT_CLASS(TRegTarget) {
  // SerializeAs and SerializeAsAlias feed the names that FindClass knows, while
  // SerializeClassAlias records a former C++ class name, found through FindClassByClassName and
  // GetClassAlias.
  c.SerializeAs("regtarget");
  c.SerializeAsAlias("regactionlist");
  c.SerializeAsAlias("regactionlist2");
  c.SerializeClassAlias("TKWRegActionList");
}

class TRegLater : public TObject {
  QUILLON_CLASS(TRegLater, TObject)
};
// Declares an alias but no main name, so the name has to be passed to RegisterClass.
QUILLON_IMPLEMENT_CLASS(TRegLater) { c.SerializeAsAlias("reglateralias"); }

class TRegPlain : public TObject {
  QUILLON_CLASS(TRegPlain, TObject)
};
QUILLON_IMPLEMENT_CLASS(TRegPlain) { c.SerializeClassAlias("TRegPlainOld"); }

// Each object supplies its own name through ISerializeAs, so the class builder block below stays
// empty.
class TRegSelfNamed : public TObject, public ISerializeAs {
  QUILLON_CLASS(TRegSelfNamed, TObject)
 public:
  std::string GetSerializeAs() const override { return "Custom.Named"; }
};
QUILLON_IMPLEMENT_CLASS(TRegSelfNamed) {}

class TRegProps : public TObject {
  QUILLON_CLASS(TRegProps, TObject)
 public:
  std::string Name, description;
  bool Enabled = false;
  std::string Extra_;
};
// Declared out of sorted order, with mixed case and an underscore, so that the sorting test has
// something to reorder.
QUILLON_IMPLEMENT_CLASS(TRegProps) {
  c.Property("Name", &TRegProps::Name);
  c.Property("description", &TRegProps::description);
  c.Property("Enabled", &TRegProps::Enabled);
  c.Property("_Under", &TRegProps::Extra_);
}

class TRegA : public TObject {
  QUILLON_CLASS(TRegA, TObject)
};
QUILLON_IMPLEMENT_CLASS(TRegA) {}
class TRegB : public TObject {
  QUILLON_CLASS(TRegB, TObject)
};
QUILLON_IMPLEMENT_CLASS(TRegB) {}
class TRegC : public TObject {
  QUILLON_CLASS(TRegC, TObject)
};
QUILLON_IMPLEMENT_CLASS(TRegC) {}

using R = TSerializationRegistry;

TEST(SerializationRegistry, NamesAliasesAndFormerClassNames) {
  R::RegisterClass<TRegTarget>();
  for (const char* name : {"regtarget", "RegTarget", "REGTARGET", "regactionlist", "RegActionList2"}) {
    EXPECT_EQ(R::FindClass(name), &TRegTarget::StaticClass()) << name;
  }
  EXPECT_EQ(R::FindSerializeName(TRegTarget::StaticClass()), "regtarget");
  EXPECT_EQ(R::FindClassByClassName("TKWRegActionList"), &TRegTarget::StaticClass());
  EXPECT_EQ(R::FindClassByClassName("tregtarget"), &TRegTarget::StaticClass());
  EXPECT_EQ(R::GetClassAlias("tkwregactionlist"), "TRegTarget");
  // An unknown class name comes back unchanged, so a caller can pass a name through without
  // checking first.
  EXPECT_EQ(R::GetClassAlias("Unknown"), "Unknown");
  EXPECT_EQ(R::FindClass("nothing"), nullptr);
}

TEST(SerializationRegistry, FirstClassKeepsATakenName) {
  R::RegisterClass<TRegTarget>();
  // The name is already held by TRegTarget, whatever its case. FindClass goes on returning the
  // first class, yet the later one still reports "regtarget" as its own serialize name.
  R::RegisterClass<TRegLater>("RegTarget");
  EXPECT_EQ(R::FindClass("regtarget"), &TRegTarget::StaticClass());
  EXPECT_EQ(R::FindSerializeName(TRegLater::StaticClass()), "regtarget");
  // The later class's aliases are not added either.
  EXPECT_EQ(R::FindClass("reglateralias"), nullptr);
}

TEST(SerializationRegistry, UnnamedClassIsNotRegisteredButItsFormerNameIs) {
  R::RegisterClass<TRegPlain>();
  EXPECT_EQ(R::FindSerializeName(TRegPlain::StaticClass()), "");
  EXPECT_EQ(R::FindClass("tregplain"), nullptr);
  EXPECT_EQ(R::GetClassAlias("TRegPlainOld"), "TRegPlain");
}

TEST(SerializationRegistry, SelfNamingClassesRegisterUnderTheirClassName) {
  R::RegisterClass<TRegSelfNamed>();
  EXPECT_EQ(R::FindClass("tregselfnamed"), &TRegSelfNamed::StaticClass());
  TRegSelfNamed object;
  // GetSerializeName asks the object, so it differs from the class name under which the registry
  // finds the class.
  EXPECT_EQ(GetSerializeName(object), "Custom.Named");
  TRegPlain plain;
  EXPECT_EQ(GetSerializeName(plain), "");
}

TEST(SerializationRegistry, RegisterClassesRegistersEach) {
  R::RegisterClasses<TRegA, TRegB, TRegC>();
  EXPECT_EQ(R::FindClass("trega"), nullptr);  // unnamed classes stay unknown...
  // The same classes become known once a name is passed in directly, so it was the lack of a name
  // that kept them out.
  R::RegisterClassInfo(TRegA::StaticClass(), "rega", false);
  R::RegisterClassInfo(TRegB::StaticClass(), "regb", false);
  R::RegisterClassInfo(TRegC::StaticClass(), "regc", false);
  EXPECT_EQ(R::FindClass("rega"), &TRegA::StaticClass());
  EXPECT_EQ(R::FindClass("regb"), &TRegB::StaticClass());
  EXPECT_EQ(R::FindClass("regc"), &TRegC::StaticClass());
}

QUILLON_ENUM(TRegStatus, rsReady, rsDone)

TEST(SerializationRegistry, EnumValueAliases) {
  const TEnumTypeInfo& type = EnumInfo<TRegStatus>();
  EXPECT_EQ(R::GetEnumValueAlias(type, "rsOld"), "rsOld");  // no list yet
  R::RegisterEnumValueAlias(type, "rsFinished", "rsDone");
  // An alias registered with an empty value acts like no alias: the lookup below gives back the
  // name asked for.
  R::RegisterEnumValueAlias(type, "rsEmpty", "");
  EXPECT_EQ(R::GetEnumValueAlias(type, "RSFINISHED"), "rsDone");
  EXPECT_EQ(R::GetEnumValueAlias(type, "rsOther"), "rsOther");
  EXPECT_EQ(R::GetEnumValueAlias(type, "rsEmpty"), "rsEmpty");
  // Registering the same old value again replaces its target, unlike class names, where the first
  // registration wins.
  R::RegisterEnumValueAlias(type, "rsFinished", "rsReady");
  EXPECT_EQ(R::GetEnumValueAlias(type, "rsFinished"), "rsReady");
}

TEST(SerializationRegistry, TypeConversions) {
  EXPECT_FALSE(R::GetTypeConvertor("TRegOld", "TRegNew"));
  // Converts one known value and passes others through. The pair of type names is the key, and it
  // is found below in another case.
  R::RegisterTypeConversion("TRegOld", "TRegNew", [](const std::string& v) { return v == "bt1" ? "vt1" : v; });
  auto convert = R::GetTypeConvertor("tregold", "TREGNEW");
  ASSERT_TRUE(convert);
  EXPECT_EQ(convert("bt1"), "vt1");
}

TEST(SerializationRegistry, Proxies) {
  R::RegisterProxy(TRegA::StaticClass(), "RegProxy", "{ID}");
  std::string id;
  EXPECT_EQ(R::FindClass("regproxy", &id), &TRegA::StaticClass());
  EXPECT_EQ(id, "{ID}");
  // Caught by hand instead of with EXPECT_THROW, so that the message text can be checked too. FAIL
  // reports the case where nothing is thrown.
  try {
    R::RegisterProxy(TRegB::StaticClass(), "RegProxy", "{ID2}");
    FAIL() << "a second proxy under one name must be refused";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Serialization type name : RegProxy is already registered!");
  }
  // The id still holds "{ID}" from the proxy found above, so this shows that a failed lookup
  // clears it.
  R::FindClass("nothing", &id);
  EXPECT_EQ(id, "");
}

TEST(SerializationRegistry, PropertyListIsSortedWithLettersFolded) {
  R::RegisterClassInfo(TRegProps::StaticClass(), "regprops", false);
  TRegProps object;
  const TRttiCacheItem& item = GetObjectTypeInfo(object);
  std::vector<std::string> names;
  for (const TPropertyInfo* p : item.props) names.push_back(p->Name());
  // Letters fold to upper case, so "_" (0x5F) sorts after them.
  EXPECT_EQ(names, (std::vector<std::string>{"description", "Enabled", "Name", "_Under"}));
  EXPECT_EQ(item.typeName, "regprops");
  // Compares addresses, not contents: the second call must return the same cached item.
  EXPECT_EQ(&GetObjectTypeInfo(object), &item);  // built once
}

TEST(SerializationRegistry, DefaultFileEncoding) {
  struct Row {
    const char* setting;
    TEncodingType expected;
  };
  // The match on "UTF-8" is exact. The lower-case spelling and the empty setting both give UTF16.
  for (const Row& row : {Row{"UTF-16", UTF16}, Row{"UTF-8", UTF8}, Row{"utf-8", UTF16}, Row{"", UTF16}}) {
    SetFileEncoding(row.setting);
    EXPECT_EQ(GetDefaultFileEncoding(), row.expected) << row.setting;
  }
  // The setting outlives the test, so it is left at UTF-16 for whatever runs next in the process.
  SetFileEncoding("UTF-16");
}

}  // namespace
}  // namespace quillon

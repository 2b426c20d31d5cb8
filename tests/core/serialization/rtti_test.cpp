#include "core/serialization/rtti.h"

#include <gtest/gtest.h>

#include <clocale>

#include "core/base/exception.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "core/serialization/serialization_registry.h"

namespace quillon {
namespace {

QUILLON_ENUM(TRttiMode, rmFast, rmSafe, rmOff)
using TRttiModes = TSet<TRttiMode>;

class TRttiProbe : public TObject {
  QUILLON_CLASS(TRttiProbe, TObject)
 public:
  int32_t Count = 5;
  int64_t Big = 0;
  char16_t Letter = u'a';
  bool Enabled = false;
  TRttiMode Mode = rmFast;
  TRttiModes Modes;
  double Ratio = 0;
  std::string Text;
  TStringList Lines;
  TVariant Value;
  std::function<void()> OnDone;
};

QUILLON_IMPLEMENT_CLASS(TRttiProbe) {
  c.Property("Count", &TRttiProbe::Count);
  c.Property("Big", &TRttiProbe::Big);
  c.Property("Letter", &TRttiProbe::Letter);
  c.Property("Enabled", &TRttiProbe::Enabled);
  c.Property("Mode", &TRttiProbe::Mode);
  c.Property("Modes", &TRttiProbe::Modes);
  c.Property("Ratio", &TRttiProbe::Ratio);
  c.Property("Text", &TRttiProbe::Text);
  c.Property("Lines", &TRttiProbe::Lines);
  c.Property("Value", &TRttiProbe::Value);
  c.Property("OnDone", &TRttiProbe::OnDone);
  c.Property("Hidden", &TRttiProbe::Text).Public();
}

const TPropertyInfo* Prop(const char* name) { return TRttiProbe::StaticClass().FindProperty(name); }

struct Case {
  const char* property;
  const char* written;
  std::string readBack;
};

class RttiRoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(RttiRoundTrip, SetThenGet) {
  TRttiProbe probe;
  probe.Mode = rmSafe;
  probe.Enabled = true;
  SetPropAsString(probe, Prop(GetParam().property), GetParam().written);
  EXPECT_EQ(GetPropAsString(probe, Prop(GetParam().property)), GetParam().readBack);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RttiRoundTrip,
                         ::testing::Values(Case{"Count", "42", "42"}, Case{"Count", "-7", "-7"},
                                           Case{"Count", "forty", "0"},  // no number gives 0
                                           Case{"Big", "9007199254740993", "9007199254740993"},
                                           Case{"Big", "x", "0"}, Case{"Letter", "é!", "é"},
                                           Case{"Letter", "", std::string(1, '\0')},
                                           Case{"Enabled", "False", "False"}, Case{"Enabled", "0", "False"},
                                           Case{"Enabled", "maybe", "True"},  // not a Boolean: unchanged
                                           Case{"Mode", "RMOFF", "rmOff"},
                                           Case{"Mode", "rmPurple", "rmSafe"},  // not a member: unchanged
                                           Case{"Modes", "[rmFast,rmOff]", "[rmFast,rmOff]"},
                                           Case{"Modes", "[]", "[]"}, Case{"Ratio", "1.5", "1.5"},
                                           Case{"Ratio", "NAN", "0"}, Case{"Ratio", "inf", "0"},
                                           Case{"Ratio", "0.1", "0.1"}, Case{"Text", "a b\nc", "a b\nc"},
                                           Case{"Value", "text", "text"}));

TEST(Rtti, BooleanAcceptsTrueWordsAndNumbers) {
  for (const char* text : {"True", "true", "1", "-1"}) {
    TRttiProbe probe;
    SetPropAsString(probe, Prop("Enabled"), text);
    EXPECT_TRUE(probe.Enabled) << text;
  }
}

TEST(Rtti, EnumerationNamesGoThroughValueAliases) {
  TSerializationRegistry::RegisterEnumValueAlias(EnumInfo<TRttiMode>(), "rmNone", "rmOff");
  TRttiProbe probe;
  SetPropAsString(probe, Prop("Mode"), "rmNone");
  EXPECT_EQ(probe.Mode, rmOff);
}

TEST(Rtti, FloatTextThatIsNoNumberRaises) {
  TRttiProbe probe;
  EXPECT_THROW(SetPropAsString(probe, Prop("Ratio"), "abc"), EConvertError);
}

TEST(Rtti, FloatsUseADotWhateverTheProcessLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale installed";
  TRttiProbe probe;
  SetPropAsString(probe, Prop("Ratio"), "1.5");
  EXPECT_EQ(probe.Ratio, 1.5);
  EXPECT_EQ(GetPropAsString(probe, Prop("Ratio")), "1.5");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Rtti, StringListsTakeTextButReadAsNothing) {
  TRttiProbe probe;
  SetPropAsString(probe, Prop("Lines"), "one\r\ntwo");
  EXPECT_EQ(probe.Lines.Count(), 2);
  EXPECT_EQ(probe.Lines[1], "two");
  EXPECT_EQ(GetPropAsString(probe, Prop("Lines")), "");
  EXPECT_EQ(TValueUtils::ValueToString(probe, *Prop("Lines")), probe.Lines.Text());
}

TEST(Rtti, AbsentPropertiesAndEvents) {
  TRttiProbe probe;
  EXPECT_EQ(GetPropAsString(probe, nullptr), "");
  SetPropAsString(probe, nullptr, "x");  // does nothing
  EXPECT_EQ(GetPropAsString(probe, Prop("OnDone")), "");
  EXPECT_THROW(TValueUtils::ValueToString(probe, *Prop("OnDone")), Exception);
  try {
    TValueUtils::ValueToString(probe, *Prop("OnDone"));
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Unable to convert value to string TNotifyEvent");
  }
}

TEST(Rtti, PropertyListLeavesOutEventsAndUnpublished) {
  TRttiProbe probe;
  std::vector<std::string> declared, sorted;
  for (const TPropertyInfo* p : GetPropertyList(probe, false)) declared.push_back(p->Name());
  for (const TPropertyInfo* p : GetPropertyList(probe, true)) sorted.push_back(p->Name());
  EXPECT_EQ(declared, (std::vector<std::string>{"Count", "Big", "Letter", "Enabled", "Mode", "Modes", "Ratio",
                                                "Text", "Lines", "Value"}));
  EXPECT_EQ(sorted, (std::vector<std::string>{"Big", "Count", "Enabled", "Letter", "Lines", "Mode", "Modes",
                                              "Ratio", "Text", "Value"}));
}

TEST(Rtti, BoolTypes) {
  EXPECT_TRUE(IsBoolType(&BooleanTypeInfo()));
  EXPECT_TRUE(IsBoolType(&LongBoolTypeInfo()));
  EXPECT_FALSE(IsBoolType(&EnumInfo<TRttiMode>()));
  EXPECT_FALSE(IsBoolType(nullptr));
}

}  // namespace
}  // namespace quillon

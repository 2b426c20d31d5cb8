#include "core/project/formats/dropped_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/stream.h"
#include "core/project/formats/dsl_reader.h"
#include "core/project/formats/format_test_objects.h"
#include "core/project/formats/property_error_report.h"

namespace quillon {
namespace {

// Each value goes to a list whose other members are sound: what is reported is that value.
struct DroppedCase {
  const char* member;
  const char* value;
  const char* expected;  // empty: the value is taken
};

class DroppedValues : public ::testing::TestWithParam<DroppedCase> {
 protected:
  void SetUp() override {
    if (!testing::RegisterFormatTestObjects()) GTEST_SKIP() << "another class is registered as \"project\"";
    SetPropertyErrorReporter([](const std::string&) {});
    SetDroppedValueListener([this](const TDroppedValue& value) { dropped.push_back(value); });
  }
  void TearDown() override {
    SetDroppedValueListener(nullptr);
    SetPropertyErrorReporter(nullptr);
  }
  static void Load(const std::string& text) {
    TStringStream stream(text);
    TDSLReaderFactory::CreateReader()->LoadFromStream(stream);
  }

  std::vector<TDroppedValue> dropped;
};

TEST_P(DroppedValues, AreToldWithTheirPlace) {
  const DroppedCase& c = GetParam();
  Load(std::string("project\r\nbegin\r\n  fmtlist\r\n  begin\r\n    name = x\r\n    ") + c.member + " = \"" + c.value +
       "\"\r\n  end\r\nend");
  if (std::string(c.expected).empty()) {
    EXPECT_TRUE(dropped.empty()) << dropped.front().Expected;
    return;
  }
  ASSERT_EQ(dropped.size(), 1u);
  const TDroppedValue& value = dropped.front();
  EXPECT_EQ(value.Name, c.member);
  EXPECT_EQ(value.Value, c.value);
  EXPECT_EQ(value.ObjectName, "fmtlist");
  EXPECT_EQ(value.Line, 6);
  EXPECT_EQ(value.Column, 5);
  EXPECT_EQ(value.Expected.rfind(c.expected, 0), 0u) << value.Expected;
  EXPECT_EQ(DroppedValueText(value), std::string(c.member) + " = " + c.value + ": not " + value.Expected +
                                         "; the value is dropped");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DroppedValues,
    ::testing::Values(DroppedCase{"count", "one", "an Integer"}, DroppedCase{"count", "7", ""},
                      DroppedCase{"count", "$1F", ""}, DroppedCase{"count", "", "an Integer"},
                      DroppedCase{"enabled", "nope", "a Boolean (True or False)"},
                      DroppedCase{"enabled", "FALSE", ""}, DroppedCase{"enabled", "0", ""},
                      DroppedCase{"mode", "fmLoud", "a member of TFmtMode ("}, DroppedCase{"mode", "fmThird", ""},
                      DroppedCase{"ratio", "two and a half", "a number"}, DroppedCase{"ratio", "2.5", ""},
                      DroppedCase{"ratio", "NAN", ""}, DroppedCase{"notes", "anything at all", ""}));

// The reader's own listener hears of the values instead of the process's.
TEST(DroppedValueListener, AReadersOwnListenerComesFirst) {
  if (!testing::RegisterFormatTestObjects()) GTEST_SKIP() << "another class is registered as \"project\"";
  int global = 0;
  int own = 0;
  SetDroppedValueListener([&global](const TDroppedValue&) { ++global; });
  TDSLReader reader;
  reader.SetOnDroppedValue([&own](const TDroppedValue&) { ++own; });
  TStringStream stream("project\r\nbegin\r\n  fmtlist\r\n  begin\r\n    count = many\r\n  end\r\nend");
  reader.LoadFromStream(stream);
  SetDroppedValueListener(nullptr);
  EXPECT_EQ(own, 1);
  EXPECT_EQ(global, 0);
}

}  // namespace
}  // namespace quillon

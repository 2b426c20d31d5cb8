#include "core/expr/expression_expander.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/base/exception.h"
#include "core/expr/expansion_budget.h"
#include "core/project/fake_project.h"
#include "engine_fixture.h"
#include "time_zone_pin.h"

namespace quillon {
namespace {

using testing_support::AddVar;
using testing_support::ExpressionFixture;
using testing_support::TimeZone;
using Expander = TExpressionExpander;

class ExpanderTest : public ExpressionFixture {
 protected:
  std::string Expand(const std::string& text, bool raise = true) {
    return Expander::ExpandExpression(nullptr, local, text, raise);
  }
  // The message of the EInvalidExpressionException that expanding text raises.
  std::string Failure(const std::string& text) {
    try {
      Expand(text);
    } catch (const EInvalidExpressionException& e) {
      return e.what();
    }
    return "<no exception>";
  }
};

TEST_F(ExpanderTest, EveryOperationGivesTheEmptyTextForAnEmptyText) {
  const std::vector<std::function<std::string()>> operations = {
      [&] { return Expander::ExpandExpression(nullptr, local, "", guard, true); },
      [&] { return Expander::ExpandExpression(nullptr, local, "", true); },
      [&] { return Expander::ExpandExpressionDefault(nullptr, local, "", guard, true); },
      [&] { return Expander::ExpandExpressionDefault(nullptr, nullptr, "", true); },
      [&] { return Expander::SafeExpandExpression(nullptr, local, "", guard, true); },
      [&] { return Expander::SafeExpandExpression(nullptr, local, "", true); },
      [&] { return Expander::ExpandExpressionWithOptions(Expander::CreateOptions(), nullptr, local, "", true); },
  };
  for (const auto& operation : operations) EXPECT_EQ(operation(), "");
}

TEST_F(ExpanderTest, TheAssertingOperationsNeedANamespace) {
  const std::vector<std::function<std::string()>> operations = {
      [&] { return Expander::ExpandExpression(nullptr, nullptr, "x", true); },
      [&] { return Expander::SafeExpandExpression(nullptr, nullptr, "x", true); },
      [&] { return Expander::ExpandExpressionWithOptions(nullptr, nullptr, nullptr, "x", true); },
  };
  for (const auto& operation : operations) {
    try {
      operation();
      ADD_FAILURE() << "no assertion";
    } catch (const EAssertionFailed& e) {
      EXPECT_STREQ(e.what(), "Need a variable namespace");
    }
  }
  // The default form has no such check: names are simply not found.
  EXPECT_EQ(Expander::ExpandExpressionDefault(nullptr, nullptr, "a %Text%", false), "a Text");
}

TEST_F(ExpanderTest, PasswordsShowOnlyInTheUnsafeForm) {
  EXPECT_EQ(Expander::ExpandExpression(nullptr, local, "pw=%Password%", true), "pw=s3cret");
  EXPECT_EQ(Expander::SafeExpandExpression(nullptr, local, "pw=%Password%", true), "pw=*****");
  EXPECT_EQ(Expander::SafeExpandExpression(nullptr, local, "%Password.Length%", true), "5");
}

// A member chain reads the same mask as the plain reference, so neither tells the value.
TEST_F(ExpanderTest, TheDisplayFormMasksEveryReadOfAPassword) {
  const std::string text = "%Password% and %Password.ToUpper%";
  EXPECT_EQ(Expander::SafeExpandExpression(nullptr, local, text, true), "***** and *****");
  EXPECT_EQ(Expander::ExpandExpression(nullptr, local, text, true), "s3cret and S3CRET");
}

TEST_F(ExpanderTest, ARecursiveVariableRaisesAndLeavesTheGuardEmpty) {
  try {
    Expander::ExpandExpression(nullptr, local, "%Self%", guard, true);
    FAIL() << "no exception";
  } catch (const EInvalidExpressionException& e) {
    EXPECT_STREQ(e.what(), "Recursive Variable reference found : Self");
  }
  EXPECT_EQ(guard->Depth(), 0u);
  EXPECT_EQ(Expander::ExpandExpression(nullptr, local, "%Self%", guard, false), "");
  EXPECT_EQ(guard->Depth(), 0u);
}

TEST_F(ExpanderTest, OptionsLeaveTheNamedFormAsText) {
  auto options = Expander::CreateOptions();
  EXPECT_FALSE(options->GetIgnoreDollarExpressions());
  EXPECT_FALSE(options->GetIgnorePercentExpressions());
  options->SetIgnorePercentExpressions(true);
  EXPECT_EQ(Expander::ExpandExpressionWithOptions(options, nullptr, local, "%Text% $(Text) %%", true),
            "%Text% alpha %%");
  options->SetIgnorePercentExpressions(false);
  options->SetIgnoreDollarExpressions(true);
  EXPECT_EQ(Expander::ExpandExpressionWithOptions(options, nullptr, local, "%Text% $(Text) $$(", true),
            "alpha $(Text) $$(");
  // A variable's own text reads both forms wherever it is used.
  AddVar(*local, "Both", TVariant("%Text%+$(Text)"));
  EXPECT_EQ(Expander::ExpandExpressionWithOptions(options, nullptr, local, "%Both%", true), "alpha+alpha");
}

TEST_F(ExpanderTest, WithoutRaisingFailuresGiveTheBestEffortOrNothing) {
  // After a parse error the text as far as it could be made; after a failure while evaluating,
  // nothing.
  EXPECT_EQ(Expand("a %Missing%", false), "a Missing");
  EXPECT_EQ(Expand("100%", false), "100%");
  EXPECT_EQ(Expand("x %Text.SubString(1,%%)%", false), "");
  EXPECT_EQ(Expand("x %Self% y", false), "");
}

TEST_F(ExpanderTest, NamespacesExpandTheirVariablesThroughTheExpander) {
  auto owner = std::make_shared<testing::FakeProject>("/work/demo.qlp");
  local->SetProject(owner);
  auto variable = AddVar(*local, "Derived", TVariant(""));
  variable->SetDefaultValue("%Text%-%TQ.Name%");
  variable->Reset();
  EXPECT_EQ(variable->GetAsString(), "alpha-/work/demo.qlp");
  EXPECT_EQ(Expander::ExpandExpression(owner, local, "%TQ.Path%", true), "/work/");
  // Defaults read the default texts of the variables referred to.
  project->GetVariable("Text")->SetAsString("changed");
  EXPECT_EQ(Expander::ExpandExpression(nullptr, local, "%Indirect%", true), "changed");
  EXPECT_EQ(Expander::ExpandExpressionDefault(nullptr, local, "%Indirect%", true), "alpha");
}

struct ExpanderValueCase {
  TVariableType type;
  TVariant value;
  std::string text;
  std::string expanded;
};

class ValueFunctionTest : public ExpanderTest, public ::testing::WithParamInterface<ExpanderValueCase> {};

TEST_P(ValueFunctionTest, Expands) {
  const ExpanderValueCase& c = GetParam();
  // Pinned: a zone with daylight time, so that ToUTC and ToLocal show which rule they used.
  TimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  AddVar(*local, "V", c.value, c.type);
  EXPECT_EQ(Expand(c.text), c.expanded) << c.text;
}

const TVariant kWhen = TVariant::FromDate(EncodeDateTime(2024, 7, 4, 13, 5, 9, 0));
const TVariant kWinter = TVariant::FromDate(EncodeDateTime(2024, 1, 31, 23, 30, 0, 0));

INSTANTIATE_TEST_SUITE_P(
    Tables, ValueFunctionTest,
    ::testing::Values(
        // Texts count UTF-16 units from 1.
        ExpanderValueCase{TVariableType::btString, TVariant("héllo €uro 😀!"), "%V.Length%", "14"},
        ExpanderValueCase{TVariableType::btString, TVariant("héllo €uro 😀!"), "%V.SubString(7,4)%", "€uro"},
        ExpanderValueCase{TVariableType::btString, TVariant("héllo €uro 😀!"), "%V.SubString(12,2)%", "😀"},
        ExpanderValueCase{TVariableType::btString, TVariant("abc"), "%V.SubString(0,2)%", "ab"},
        ExpanderValueCase{TVariableType::btString, TVariant("abc"), "%V.SubString(5,2)%|", "|"},
        ExpanderValueCase{TVariableType::btString, TVariant("abc"), "%V.SubString(2,x)%|", "|"},
        ExpanderValueCase{TVariableType::btString, TVariant("héllo €uro"), "%V.Contains(€u)%", "True"},
        ExpanderValueCase{TVariableType::btString, TVariant("héllo"), "%V.Contains(É)%", "False"},
        ExpanderValueCase{TVariableType::btString, TVariant("héllo"), "%V.Contains()%", "False"},
        // Only a to z change case.
        ExpanderValueCase{TVariableType::btString, TVariant("héllo ÿ"), "%V.ToUpper%", "HéLLO ÿ"},
        ExpanderValueCase{TVariableType::btString, TVariant("ÉCOLE"), "%V.ToLower%", "École"},
        ExpanderValueCase{TVariableType::btString, TVariant("  pad "), "[%V.Trim%]", "[pad]"},
        // Round takes halves to the even neighbour.
        ExpanderValueCase{TVariableType::btDouble, TVariant(2.5), "%V.Round%", "2"},
        ExpanderValueCase{TVariableType::btDouble, TVariant(3.5), "%V.Round%", "4"},
        ExpanderValueCase{TVariableType::btDouble, TVariant(-2.5), "%V.Round%", "-2"},
        ExpanderValueCase{TVariableType::btDouble, TVariant(2.5000001), "%V.Round%", "3"},
        ExpanderValueCase{TVariableType::btDouble, TVariant(-7.2), "%V.Floor%/%V.Ceil%", "-8/-7"},
        // Date parts and formats, with the fixed format settings.
        ExpanderValueCase{TVariableType::btDateTime, kWhen, "%V.Day%.%V.Month%.%V.Year%", "4.7.2024"},
        ExpanderValueCase{TVariableType::btDateTime, kWhen, "%V.Hour%:%V.Minute%:%V.Second%", "13:5:9"},
        ExpanderValueCase{TVariableType::btDateTime, kWhen, "%V.Format%", "7/4/2024 1:05:09 PM"},
        ExpanderValueCase{TVariableType::btDateTime, kWhen, "%V.Format('yyyy-mm-dd hh:nn:ss')%", "2024-07-04 13:05:09"},
        ExpanderValueCase{TVariableType::btDateTime, kWhen, "%V.Format(dddd)%, %V.Format('d mmmm')%", "Thursday, 4 July"},
        ExpanderValueCase{TVariableType::btDateTime, kWhen, "%V.ToUTC.Format(hh:nn)%", "11:05"},
        ExpanderValueCase{TVariableType::btDateTime, kWinter, "%V.ToUTC.Format(hh:nn)%", "22:30"},
        ExpanderValueCase{TVariableType::btDateTime, kWinter, "%V.ToLocal.Format('yyyy-mm-dd hh:nn')%", "2024-02-01 00:30"}));

// Settled: expanding the text again without masking would read the same and raise nothing.
TEST_F(ExpanderTest, TheDisplayFormTellsWhetherItSettledTheText) {
  AddVar(*project, "Macro", TVariant("%Text%-made"), TVariableType::btString, "", true);
  AddVar(*local, "ViaPassword", TVariant("[%Password%]"));
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"no references", true},
      {"%Text%/%Unicode%", true},
      {"<%Indirect%>", true},        // nested, still plain
      {"%%Text%%", true},            // escapes only
      {"pw=%Password%", false},      // masked
      {"%ViaPassword%", false},      // masked on the way
      {"%Macro%", false},            // computed when read
      {"%Text.Length%", false},      // the engine's
      {"%Missing%", false},
  };
  for (const auto& [text, settled] : cases) {
    bool told = !settled;
    const std::string shown = Expander::SafeExpandExpression(nullptr, local, text, false, told);
    EXPECT_EQ(told, settled) << text;
    EXPECT_EQ(shown, Expander::SafeExpandExpression(nullptr, local, text, false)) << text;
  }
}

TEST_F(ExpanderTest, GoldenErrors) {
  const std::pair<std::string, std::string> cases[] = {
      {"%Self%", "Recursive Variable reference found : Self"},
      {"<%Ping%>", "Recursive Variable reference found : Ping"},
      // Recovery after the first stops on its closing "%", so the second is reported too.
      {"%X%%Y%",
       "[Expression Error]: Variable\\Object \"X\" does not exist! [%X‸%%Y%]|"
       "[Expression Error]: Variable\\Object \"Y\" does not exist! [%X%%Y‸%]"},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(Failure(text), message) << text;
}

TEST_F(ExpanderTest, VariablesNestedTooDeeplyFailCleanly) {
  // C0 refers to C1, C1 to C2, ...: 256 levels may be read in turn, the 257th fails.
  const int kChain = 300;
  for (int i = 0; i < kChain; ++i)
    AddVar(*local, "C" + std::to_string(i), TVariant("%C" + std::to_string(i + 1) + "%"));
  AddVar(*local, "C" + std::to_string(kChain), TVariant("end"));
  EXPECT_EQ(Expand("%C" + std::to_string(kChain - 255) + "%"), "end");
  EXPECT_EQ(Failure("%C0%"), "Variable values nested more than 256 levels deep at C256");
  EXPECT_EQ(Expand("%C0%", false), "");
}

TEST_F(ExpanderTest, LongMemberChainsAreWorkedOutOnceWithoutDeepRecursion) {
  // 125,000 calls, 1 MB of text: the calls once recursed through each other (a stack overflow)
  // and every member worked the whole chain out again (quadratic time).
  std::string text = "%Text";
  for (int i = 0; i < 125000; ++i) text += ".ToUpper";
  EXPECT_EQ(Expand(text + "%"), "ALPHA");
  EXPECT_EQ(Expand(text + ".ToLower.Length%"), "5");
  EXPECT_EQ(Expand("%Text.ToUpper.SubString(2,3).ToLower.dummy(x)%"), "lphx");
}

// Sets the expansion budget for one test.
class BudgetOf {
 public:
  explicit BudgetOf(std::size_t bytes) { TExpansionBudget::SetLimit(bytes); }
  ~BudgetOf() { TExpansionBudget::Reset(); }
  BudgetOf(const BudgetOf&) = delete;
  BudgetOf& operator=(const BudgetOf&) = delete;
};

TEST_F(ExpanderTest, ExpansionStopsAtItsTextBudget) {
  // B0 is ten bytes and each Bi names the one before twice: %B24% stands for 168 MB.
  AddVar(*local, "B0", TVariant("xxxxxxxxxx"));
  for (int i = 1; i <= 24; ++i) {
    const std::string before = "%B" + std::to_string(i - 1) + "%";
    AddVar(*local, "B" + std::to_string(i), TVariant(before + before));
  }
  const BudgetOf budget(64 * 1024);
  // Every text the references give counts, those on the way included: %B9% costs 50 KiB,
  // %B10% 110 KiB. The error names the reference whose text went beyond.
  EXPECT_EQ(Expand("%B9%").size(), 5120u);
  EXPECT_EQ(Failure("%B10%"), "Expanded text exceeds 65536 bytes at B6");
  EXPECT_EQ(Failure("<%B24%>"), "Expanded text exceeds 65536 bytes at B6");
  EXPECT_EQ(Expand("%B24%", false), "");
  // Each expansion starts with the whole budget again.
  EXPECT_EQ(Expand("%B8%%B8%").size(), 5120u);
  EXPECT_EQ(Expand("%B9%").size(), 5120u);
}

}  // namespace
}  // namespace quillon

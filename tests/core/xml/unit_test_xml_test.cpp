/*
 * Checks the totals and the XML text of unit test runs. GetResultsTotal counts a list of results
 * into a run, and AsXmlString writes the counters as attributes, followed by the results in their
 * order. A run built directly from a list holds the results but leaves its counters at zero.
 */
#include "core/xml/unit_test_xml.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/datetime.h"

namespace quillon {
namespace {

TKWUnitTestResult Result(const std::string& name, bool executed, bool passed, int64_t time) {
  TKWUnitTestResult result;
  result.Name = name;
  result.Executed = executed;
  result.Result = passed;
  result.Time = time;
  return result;
}

TEST(UnitTestXML, AnEmptyRunWritesZeroCountersAndAnEmptyResultsElement) {
  auto run = GetResultsTotal({}, "Empty");
  EXPECT_EQ(run->AsXmlString(),
            "<KWUnitTestRun Name=\"Empty\" TotalRun=\"0\" TotalNotRun=\"0\" TotalPassed=\"0\" TotalFailed=\"0\" "
            "TotalDuration=\"0\"><Results></Results></KWUnitTestRun>");
}

// The duration is 1500 + 250 + 1 = 1751; the 99999 of "c" is left out because it was not executed.
// For the same reason "c" counts as not run and not as failed, although its Result is false.
TEST(UnitTestXML, TotalsCountEveryResultAndSumOnlyExecutedTimes) {
  auto run = GetResultsTotal({Result("a", true, true, 1500), Result("b", true, false, 250),
                              Result("c", false, false, 99999), Result("d", true, true, 1)},
                             "Suite");
  EXPECT_EQ(run->TotalRun, 4);
  EXPECT_EQ(run->TotalPassed, 2);
  EXPECT_EQ(run->TotalFailed, 1);
  EXPECT_EQ(run->TotalNotRun, 1);
  EXPECT_EQ(run->TotalDuration, 1751);
  EXPECT_EQ(run->Results.size(), 4u);
  const std::string xml = run->AsXmlString();
  EXPECT_NE(xml.find("TotalDuration=\"1751\"><Results><KWUnitTestResult Name=\"a\""), std::string::npos) << xml;
  EXPECT_EQ(xml.find("\n"), std::string::npos);
  EXPECT_LT(xml.find("Name=\"c\""), xml.find("Name=\"d\""));
}

TEST(UnitTestXML, ANewRunStartsAtZeroWithItsOwnCopy) {
  TKWArrayOfNUnitTestResult results{Result("a", true, true, 5)};
  TKWUnitTestRun run(results);
  results[0].Name = "changed";
  EXPECT_EQ(run.Results[0].Name, "a");
  EXPECT_EQ(run.TotalRun, 0);
  EXPECT_EQ(run.TotalDuration, 0);
  EXPECT_EQ(run.Name, "");
}

// Times are days with a fraction, so 45292.5 is noon on 2024-01-01. A "]]>" in the message would
// close the CDATA section early and is written as "]>"; the control character, which XML forbids,
// becomes a space.
TEST(UnitTestXML, AResultIsWrittenInItsTemplateWithEscapes) {
  TKWUnitTestResult result = Result("say \"hi\" & <go>", true, false, 42);
  result.Message = "expected ]]> here\x01";
  result.StackTrace = "at Unit.Test";
  result.StartTime = 45292.5;
  result.EndTime = EncodeDate(2024, 1, 1) + (((12 * 60 + 0) * 60 + 1) * 1000 + 250) / 86400000.0;
  EXPECT_EQ(result.AsXmlString(),
            "<KWUnitTestResult Name=\"say &quot;hi&quot; &amp; &lt;go&gt;\" Executed=\"true\" Result=\"false\" "
            "Time=\"42\" StartTime=\"2024-01-01T12:00:00.000\" EndTime=\"2024-01-01T12:00:01.250\"> "
            "<Message><![CDATA[expected ]> here ]]></Message> <StackTrace><![CDATA[at Unit.Test]]></StackTrace>"
            "</KWUnitTestResult>");
}

// 0.1 + 0.2 is slightly more than 0.3 as a double, and the format rounds that away. Twelve digits
// are still written without an exponent.
TEST(UnitTestXML, TheDurationUsesTheGeneralFormat) {
  TKWUnitTestRun run({});
  run.TotalDuration = 0.1 + 0.2;
  EXPECT_NE(run.AsXmlString().find("TotalDuration=\"0.3\""), std::string::npos) << run.AsXmlString();
  run.TotalDuration = 123456789012.0;
  EXPECT_NE(run.AsXmlString().find("TotalDuration=\"123456789012\""), std::string::npos) << run.AsXmlString();
}

}  // namespace
}  // namespace quillon

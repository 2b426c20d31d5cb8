/*
 * Counts up unit test results and turns them into XML text. GetResultsTotal fills a run from a
 * list of results, and the run's XML nests the XML of each result in list order. The text is
 * assembled by formatting, so the names, messages and stack traces have to be escaped on the way
 * in.
 */
#include "core/xml/unit_test_xml.h"

#include "core/base/format.h"
#include "core/xml/xml_text.h"

namespace quillon {
namespace {

// The separators are quoted to be taken literally, and minutes are "nn" because "mm" is the month:
// 14:07:09 and 45 ms gives "T14:07:09.045".
constexpr const char* kTimePattern = "yyyy\"-\"mm\"-\"dd\"T\"hh\":\"nn\":\"ss\".\"zzz";

const char* BoolText(bool value) { return value ? "true" : "false"; }

}  // namespace

std::string TKWUnitTestResult::AsXmlString() const {
  return Format(
      "<KWUnitTestResult Name=\"%s\" Executed=\"%s\" Result=\"%s\" Time=\"%s\" StartTime=\"%s\" EndTime=\"%s\"> "
      "<Message><![CDATA[%s]]></Message> <StackTrace><![CDATA[%s]]></StackTrace></KWUnitTestResult>",
      {EscapeForXML(Name, true, false), BoolText(Executed), BoolText(Result), std::to_string(Time),
       FormatDateTime(kTimePattern, StartTime), FormatDateTime(kTimePattern, EndTime),
       EscapeForXML(Message, false, true), EscapeForXML(StackTrace, false, true)});
}

std::string TKWUnitTestRun::AsXmlString() const {
  std::string xml = Format(
      "<KWUnitTestRun Name=\"%s\" TotalRun=\"%d\" TotalNotRun=\"%d\" TotalPassed=\"%d\" TotalFailed=\"%d\" "
      "TotalDuration=\"%g\"><Results>",
      {EscapeForXML(Name, true, false), TotalRun, TotalNotRun, TotalPassed, TotalFailed, TotalDuration});
  for (const TKWUnitTestResult& result : Results) xml += result.AsXmlString();
  xml += "</Results></KWUnitTestRun>";
  return xml;
}

std::unique_ptr<TKWUnitTestRun> GetResultsTotal(const TKWArrayOfNUnitTestResult& results, const std::string& name) {
  auto run = std::make_unique<TKWUnitTestRun>(results);
  run->Name = name;
  int64_t duration = 0;
  for (const TKWUnitTestResult& result : results) {
    // Time and Result of a test that was not executed are ignored.
    if (!result.Executed) {
      ++run->TotalNotRun;
      continue;
    }
    duration += result.Time;
    if (result.Result) {
      ++run->TotalPassed;
    } else {
      ++run->TotalFailed;
    }
  }
  // Includes the tests not run: 3 passed, 1 failed and 2 not run give 6.
  run->TotalRun = run->TotalPassed + run->TotalFailed + run->TotalNotRun;
  run->TotalDuration = static_cast<double>(duration);
  return run;
}

}  // namespace quillon

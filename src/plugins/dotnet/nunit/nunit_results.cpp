/*
 * Turns an NUnit result file into a list of unit-test results. The file is loaded into an XML
 * document, the caller or the root element's name picks the format, and the matching loader works
 * out when the run started. Both formats then share one pass over the test cases, steered by a
 * small table of functions and the name of the time attribute. That pass keeps a running clock and
 * places each executed case straight after the executed one before it. Unreadable start times and
 * durations do not fail the load: they fall back to the current time and to zero.
 */
#include "plugins/dotnet/nunit/nunit_results.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "core/base/convert.h"
#include "core/base/trim.h"
#include "core/xml/xml_document.h"

namespace quillon {

namespace {

// 24 * 60 * 60 * 1000. A TDateTime counts in days, so milliseconds divided by this give the amount
// to add to one.
constexpr double kMillisecondsPerDay = 86400000.0;

bool ResultFileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// The loaded file, or nothing for a missing file or one that does not parse. Result files are
// only read, and a large run's file is loaded whole, so its tree is built compact.
bool LoadResultFile(const std::string& path, TXmlDocument& document) {
  // Has to come before Load, which is where the tree is built.
  document.SetReadOnly(true);
  return ResultFileExists(path) && document.Load(path);
}

TXmlNode FirstChildElement(TXmlNode parent, std::string_view name) {
  for (TXmlNode child = parent.FirstChild(); child; child = child.NextSibling()) {
    // Looks at direct children only. The empty node returned when none matches tests false, which
    // FailureText relies on.
    if (child.NodeType() == TXmlNodeType::Element && child.NodeName() == name) return child;
  }
  return {};
}

// The text at "failure/<name>": the first such element in document order, trimmed.
std::string FailureText(TXmlNode testCase, std::string_view name) {
  for (TXmlNode failure = testCase.FirstChild(); failure; failure = failure.NextSibling()) {
    if (failure.NodeType() != TXmlNodeType::Element || failure.NodeName() != "failure") continue;
    // A failure element without the wanted child does not end the search; one whose child is
    // present but blank does, and gives an empty text.
    if (TXmlNode found = FirstChildElement(failure, name)) return TrimControlAndBlanks(found.Text());
  }
  return {};
}

TDateTime RunStart(TDateTime given, const std::string& fromRoot) {
  // Callers without a usable stamp pass an empty text, which fails to parse and so ends in the
  // current time.
  if (given != 0) return given;
  TDateTime parsed = 0;
  return nunit_results::ParseRunStart(fromRoot, parsed) ? parsed : Now();
}

// What differs between the formats: how a test case says it ran, passed and took.
struct TCaseReading {
  // Asked first; Passed is called only for a case that ran.
  bool (*Executed)(TXmlNode testCase);
  bool (*Passed)(TXmlNode testCase);
  const char* TimeAttribute;
};

TKWArrayOfNUnitTestResult ReadTestCases(const TXmlDocument& document, TDateTime start, const TCaseReading& reading) {
  const std::vector<TXmlNode> cases = document.AsNode().SelectNodes("//test-case");
  // One entry per case is made up front, so a case that did not run keeps its place in the list,
  // with only its name and Executed assigned.
  TKWArrayOfNUnitTestResult results(cases.size());
  TDateTime clock = start;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const TXmlNode testCase = cases[i];
    TKWUnitTestResult& result = results[i];
    result.Name = testCase.GetAttribute("name");
    result.Executed = reading.Executed(testCase);
    // Skipping here leaves the clock alone. It also keeps Passed from reading "success" on a 2.6
    // case that did not run and may lack the attribute, which would raise.
    if (!result.Executed) continue;
    result.Result = reading.Passed(testCase);
    result.Time = nunit_results::SecondsToMilliseconds(testCase.GetAttribute(reading.TimeAttribute));
    result.StartTime = clock;
    // With durations of 0.5 and 1.25 seconds, the second case starts 500 ms after the run's start
    // and ends at 1750 ms.
    clock += static_cast<double>(result.Time) / kMillisecondsPerDay;
    result.EndTime = clock;
    if (!result.Result) {
      result.Message = FailureText(testCase, "message");
      result.StackTrace = FailureText(testCase, "stack-trace");
    }
  }
  return results;
}

// A missing attribute reads as an empty text, which is no Boolean either.
bool BooleanAttribute(TXmlNode node, std::string_view name) { return StrToBool(node.GetAttribute(name)); }

// A text that is no Boolean raises out of the whole load, so no partial list is returned.
const TCaseReading kVersion26{[](TXmlNode c) { return BooleanAttribute(c, "executed"); },
                              [](TXmlNode c) { return BooleanAttribute(c, "success"); }, "time"};
// Both comparisons are exact and case-sensitive; another text or a missing attribute counts as no.
const TCaseReading kVersion30{[](TXmlNode c) { return c.GetAttribute("runstate") == "Runnable"; },
                              [](TXmlNode c) { return c.GetAttribute("result") == "Passed"; }, "duration"};

// Takes exactly the given number of characters and moves the position only on success. The length
// check comes first so that the pointers stay inside the text.
bool ReadNumber(std::string_view text, std::size_t& at, std::size_t digits, int& value) {
  if (at + digits > text.size()) return false;
  const char* first = text.data() + at;
  const auto [end, error] = std::from_chars(first, first + digits, value);
  if (error != std::errc() || end != first + digits) return false;
  at += digits;
  return true;
}

// Consumes one character if it is among the accepted ones; the end of the text counts as a
// mismatch.
bool Expect(std::string_view text, std::size_t& at, std::string_view accepted) {
  if (at >= text.size() || accepted.find(text[at]) == std::string_view::npos) return false;
  ++at;
  return true;
}

}  // namespace

TKWArrayOfNUnitTestResult TNUnitUtils::LoadNUnitResultsFile(TNUnitVersion version, const std::string& path,
                                                            TDateTime startTime) {
  switch (version) {
    case TNUnitVersion::Version26:
      return LoadNUnitResultFile_Version26(path, startTime);
    case TNUnitVersion::Version30:
      return LoadNUnitResultFile_Version30(path, startTime);
  }
  // Reached by a value cast from outside the enumeration, which matches no case above.
  throw ENUnitError("Invalid NUnit version was passed to LoadNUnitResultsFile.");
}

TKWArrayOfNUnitTestResult TNUnitUtils::LoadNUnitResultsFile(const std::string& path) {
  TXmlDocument document;
  if (!LoadResultFile(path, document)) return {};
  const TXmlNode root = document.DocumentElement();
  // A document without a root also goes to the 2.6 loader, which checks for that itself. The zero
  // start makes either loader look for the time in the root.
  if (!root || root.NodeName() == "test-results") return LoadNUnitResultFile_Version26(document, 0);
  if (root.NodeName() == "test-run") return LoadNUnitResultFile_Version30(document, 0);
  throw ENUnitError(
      "The root node in the NUnit file is not either \"test-result\" or \"test-run\" for NUnit version 2.6 or 3.0 "
      "respectively.");
}

TKWArrayOfNUnitTestResult TNUnitUtils::LoadNUnitResultFile_Version26(const std::string& path, TDateTime startTime) {
  TXmlDocument document;
  if (!LoadResultFile(path, document)) return {};
  return LoadNUnitResultFile_Version26(document, startTime);
}

TKWArrayOfNUnitTestResult TNUnitUtils::LoadNUnitResultFile_Version26(const TXmlDocument& document,
                                                                     TDateTime startTime) {
  const TXmlNode root = document.DocumentElement();
  std::string stamp;
  // A date without a time (or the reverse) is no start the run can be laid out from.
  if (root && root.HasAttribute("date") && root.HasAttribute("time")) {
    stamp = root.GetAttribute("date") + " " + root.GetAttribute("time");
  }
  return ReadTestCases(document, RunStart(startTime, stamp), kVersion26);
}

TKWArrayOfNUnitTestResult TNUnitUtils::LoadNUnitResultFile_Version30(const std::string& path, TDateTime startTime) {
  TXmlDocument document;
  if (!LoadResultFile(path, document)) return {};
  return LoadNUnitResultFile_Version30(document, startTime);
}

TKWArrayOfNUnitTestResult TNUnitUtils::LoadNUnitResultFile_Version30(const TXmlDocument& document,
                                                                     TDateTime startTime) {
  const TXmlNode root = document.DocumentElement();
  const std::string stamp = root ? root.GetAttribute("start-time") : std::string();
  return ReadTestCases(document, RunStart(startTime, stamp), kVersion30);
}

namespace nunit_results {

int64_t SecondsToMilliseconds(const std::string& text) {
  double seconds = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, seconds);
  // from_chars accepts "inf" and "nan", hence the finite test. Trailing characters, as in "1.25s",
  // leave the parse short of the end and give 0.
  if (text.empty() || error != std::errc() || at != end || !std::isfinite(seconds) || seconds < 0) return 0;
  // "1.25" becomes 1250; "0.0126" becomes 12.6 and rounds to 13.
  const double milliseconds = std::nearbyint(seconds * 1000.0);
  // Casting a double that does not fit int64_t is undefined behaviour, so the limit is checked
  // first, at half the maximum to leave headroom.
  if (milliseconds > static_cast<double>(std::numeric_limits<int64_t>::max() / 2)) return 0;
  return static_cast<int64_t>(milliseconds);
}

bool ParseRunStart(const std::string& text, TDateTime& value) {
  std::size_t at = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // Every step moves the position for the next, so the order of the chain is the format itself.
  // Each separator is checked on its own, so the two date separators may differ.
  if (!ReadNumber(text, at, 4, year) || !Expect(text, at, "-/") || !ReadNumber(text, at, 2, month) ||
      !Expect(text, at, "-/") || !ReadNumber(text, at, 2, day) || !Expect(text, at, " T") ||
      !ReadNumber(text, at, 2, hour) || !Expect(text, at, ":") || !ReadNumber(text, at, 2, minute) ||
      !Expect(text, at, ":") || !ReadNumber(text, at, 2, second)) {
    return false;
  }
  int millisecond = 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    int scale = 100;
    const std::size_t digits = at;
    // The scale falls from 100 to 10, 1 and then 0, so digits after the third are consumed but add
    // nothing: ".5" gives 500 and ".1234567" gives 100 + 20 + 3 = 123.
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, scale /= 10) {
      millisecond += (text[at] - '0') * scale;
    }
    if (at == digits) return false;
  }
  const bool utc = at < text.size() && text[at] == 'Z';
  if (utc) ++at;
  TDateTime whole = 0;
  // Anything left over, such as a numeric zone offset, is refused here, as is a date that cannot
  // be encoded; the caller's value is then untouched.
  if (at != text.size() || !TryEncodeDateTime(year, month, day, hour, minute, second, 0, whole)) return false;
  // The conversion to local time runs on whole seconds; the milliseconds are added after it.
  if (utc) whole = UnixToDateTime(DateTimeToUnix(whole, true), false);
  value = whole + millisecond / kMillisecondsPerDay;
  return true;
}

}  // namespace nunit_results

}  // namespace quillon

// The readers of the result files the NUnit console runners write (2.6: root "test-results",
// 3.0: root "test-run"): one unit-test result per test case, in document order, with start and
// end times laid out from the run's start.
#pragma once

#include <string>

#include "core/base/datetime.h"
#include "core/base/exception.h"
#include "core/base/reflection/enum_info.h"
#include "core/xml/unit_test_xml.h"

namespace quillon {

class TXmlDocument;

QUILLON_ENUM_CLASS(TNUnitVersion, Version26, Version30)

QUILLON_DECLARE_EXCEPTION(ENUnitError, Exception);

class TNUnitUtils {
 public:
  // A missing file, or one that is not XML, gives no results. Raises ENUnitError for a
  // version outside the enumeration, and EConvertError for a 2.6 Boolean that is not one.
  static TKWArrayOfNUnitTestResult LoadNUnitResultsFile(TNUnitVersion version, const std::string& path,
                                                        TDateTime startTime);
  // The format told by the root element, the start time taken from the file; a root of another
  // name raises ENUnitError.
  static TKWArrayOfNUnitTestResult LoadNUnitResultsFile(const std::string& path);

  // A zero start time is read from the root, or is the current time when the root has none.
  static TKWArrayOfNUnitTestResult LoadNUnitResultFile_Version26(const std::string& path, TDateTime startTime);
  static TKWArrayOfNUnitTestResult LoadNUnitResultFile_Version26(const TXmlDocument& document, TDateTime startTime);
  static TKWArrayOfNUnitTestResult LoadNUnitResultFile_Version30(const std::string& path, TDateTime startTime);
  static TKWArrayOfNUnitTestResult LoadNUnitResultFile_Version30(const TXmlDocument& document, TDateTime startTime);
};

namespace nunit_results {

// Seconds as NUnit writes them ("1.25", whatever the locale) in whole milliseconds, halves to
// the even neighbour; 0 for a text that is no finite, non-negative number in range.
int64_t SecondsToMilliseconds(const std::string& text);
// "yyyy-mm-dd hh:nn:ss" (or with "/"), optionally with a "T" between, a fraction and a final
// "Z" that makes it UTC (answered in local time). False for anything else.
bool ParseRunStart(const std::string& text, TDateTime& value);

}  // namespace nunit_results

}  // namespace quillon

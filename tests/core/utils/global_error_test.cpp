#include "core/utils/global_error.h"

#include <gtest/gtest.h>

#include "core/base/exception.h"

namespace quillon {
namespace {

struct Collector {
  std::string text;
  static void Report(void* data, const std::string& text) { static_cast<Collector*>(data)->text += text + ";"; }
  static void Other(void* data, const std::string& text) { static_cast<Collector*>(data)->text += "other:" + text; }
};

std::string Trace(bool a, bool b, bool c) { return std::string(a ? "A" : "a") + (b ? "B" : "b") + (c ? "C" : "c"); }

class GlobalErrorTest : public ::testing::Test {
 protected:
  void TearDown() override {
    RemoveGlobalErrorReportingProcedure({&Collector::Report, nullptr});
    RemoveGlobalErrorReportingProcedure({&Collector::Other, nullptr});
    AssignStackTraceProc(nullptr);
  }
};

TEST_F(GlobalErrorTest, SinkReceivesReportsUntilRemoved) {
  try {
    ReportGlobalError("lost");
    FAIL() << "no exception";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Unable to report global error : lost");
  }
  Collector first, second;
  AssignGlobalErrorReportingProcedure({&Collector::Report, &first});
  ReportGlobalError("one");
  // A second registration replaces the first.
  AssignGlobalErrorReportingProcedure({&Collector::Report, &second});
  ReportGlobalError("two");
  EXPECT_EQ(first.text, "one;");
  EXPECT_EQ(second.text, "two;");
  // Only the same routine removes it; which object it is bound to does not matter.
  RemoveGlobalErrorReportingProcedure({&Collector::Other, &second});
  ReportGlobalError("three");
  EXPECT_EQ(second.text, "two;three;");
  RemoveGlobalErrorReportingProcedure({&Collector::Report, &first});
  EXPECT_THROW(ReportGlobalError("four"), Exception);
}

TEST_F(GlobalErrorTest, StackTraceComesFromTheRegisteredProvider) {
  EXPECT_EQ(GetStackTrace(true, false, true), "");
  AssignStackTraceProc(&Trace);
  EXPECT_EQ(GetStackTrace(true, false, true), "AbC");
}

}  // namespace
}  // namespace quillon

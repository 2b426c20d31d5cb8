/*
 * Checks that the process-wide logger is one shared TNullLogger, which takes a message holding a
 * format specifier without arguments.
 */
#include "core/utils/diagnostics.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(Diagnostics, ProcessLoggerIsOneInertNullLogger) {
  const auto& log = TDiagnostics::Log();
  ASSERT_NE(log, nullptr);
  EXPECT_NE(dynamic_cast<TNullLogger*>(log.get()), nullptr);
  EXPECT_EQ(log, TDiagnostics::Log());
  log->Log("anything, %s included");
}

}  // namespace
}  // namespace quillon

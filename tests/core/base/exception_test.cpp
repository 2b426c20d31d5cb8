/*
 * Pins down the text ExceptionMessage returns: the bare message for an engine exception, and
 * what() for a standard one.
 */
#include "core/base/exception.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quillon {
namespace {

TEST(ExceptionMessage, AnEngineExceptionGivesItsMessageWithoutTheClassName) {
  const EConvertError error("'x' is not a valid integer value");
  EXPECT_EQ(ExceptionMessage(error), "'x' is not a valid integer value");
}

TEST(ExceptionMessage, AnEngineExceptionKeepsItsWholeMessageBeyondANullCharacter) {
  // The explicit length matters: built from the literal alone, the string would end at the null.
  const Exception error(std::string("a\0b", 3));
  EXPECT_EQ(ExceptionMessage(error), std::string("a\0b", 3));
}

TEST(ExceptionMessage, AnyOtherExceptionGivesWhat) {
  EXPECT_EQ(ExceptionMessage(std::runtime_error("disk full")), "disk full");
}

}  // namespace
}  // namespace quillon

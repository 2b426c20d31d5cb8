/*
 * Checks how error numbers become messages: the system's text alone, that text joined to an
 * operation and a quoted path, and the joined text thrown as an exception of the caller's chosen
 * class.
 */
#include "core/base/errno_text.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "core/base/exception.h"

namespace quillon {
namespace {

TEST(ErrnoText, IsTheSystemsTextForTheNumber) {
  EXPECT_EQ(ErrnoText(ENOENT), "No such file or directory");
  EXPECT_EQ(ErrnoText(EEXIST), "File exists");
  EXPECT_EQ(ErrnoText(99999), "Unknown error 99999");
}

TEST(ErrnoText, FileErrorNamesTheOperationThePathAndTheReason) {
  EXPECT_EQ(FileErrorText("Cannot open file", "/tmp/a b.txt", EACCES),
            "Cannot open file \"/tmp/a b.txt\". Permission denied");
  // The optional last argument replaces the default ". " between path and reason.
  EXPECT_EQ(FileErrorText("Cannot lock", "x", ENOENT, ": "), "Cannot lock \"x\": No such file or directory");
}

TEST(ErrnoText, FileErrorWritesOutTheControlCharactersOfThePath) {
  // Written raw, the newline would let a file name pose as a separate line of output.
  EXPECT_EQ(FileErrorText("Cannot open file", "x\n  Success: forged", ENOENT),
            "Cannot open file \"x\\n  Success: forged\". No such file or directory");
  EXPECT_EQ(FileErrorText("Cannot open file", "e\x1B[31m", ENOENT),
            "Cannot open file \"e\\x1B[31m\". No such file or directory");
}

TEST(ErrnoText, ThrowFileErrorRaisesTheClassAskedFor) {
  try {
    // The template argument picks the exception class, and the handler below catches just that
    // one.
    ThrowFileError<EStreamError>("Cannot read file", "f", ENOENT);
    FAIL();
  } catch (const EStreamError& e) {
    EXPECT_EQ(e.Message(), "Cannot read file \"f\". No such file or directory");
  }
}

}  // namespace
}  // namespace quillon

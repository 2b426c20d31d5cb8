/*
 * Checks that a memory stream built from another stream takes the whole source, although that
 * stands at 6, starts at 0 and leaves the source's position alone.
 */
#include "core/utils/quillon_memory_stream.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(QuillonMemoryStream, CopiesTheWholeSourceAndKeepsItsPosition) {
  TStringStream source("hello world");
  source.SetPosition(6);
  TQuillonMemoryStream copy(source);
  EXPECT_EQ(copy.Size(), 11);
  EXPECT_EQ(copy.Position(), 0);
  EXPECT_EQ(source.Position(), 6);
  std::string bytes(11, '\0');
  copy.ReadBuffer(bytes.data(), bytes.size());
  EXPECT_EQ(bytes, "hello world");
}

}  // namespace
}  // namespace quillon

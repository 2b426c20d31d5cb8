/*
 * Checks a file stream that holds a window of the file in memory, comparing what the stream
 * reports with what is on disk after each step. Small writes wait in the window until a flush, a
 * change of size or the end of the stream's life. Size and reads must take account of that waiting
 * data.
 */
#include "core/utils/buffered_file_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

using testing::TempFolder;

TEST(BufferedFileStream, SmallTransfersStayInTheWindowLargeOnesGoStraightToTheFile) {
  TempFolder temp;
  const std::string file = temp / "b.bin";
  // With a window of 16 bytes, the 20-byte write below cannot fit and the 4-byte write can.
  TBufferedFileStream stream(file, fmCreate, 16);
  const std::string twenty = "abcdefghijklmnopqrst";
  stream.WriteBuffer(twenty.data(), twenty.size());
  EXPECT_EQ(TempFolder::Read(file), twenty);  // straight to the file

  stream.WriteBuffer("WXYZ", 4);
  EXPECT_EQ(TempFolder::Read(file), twenty);  // still in the window
  EXPECT_EQ(stream.Size(), 24);
  // Steps back over the four waiting bytes, which must be readable although the file does not have
  // them yet.
  stream.Seek(-4, soCurrent);
  char back[4];
  stream.ReadBuffer(back, 4);
  EXPECT_EQ(std::string(back, 4), "WXYZ");

  stream.SetPosition(2);
  stream.WriteBuffer("12", 2);
  stream.Seek(0, soEnd);
  stream.WriteBuffer("!", 1);
  stream.FlushBuffer();
  EXPECT_EQ(TempFolder::Read(file), "ab12efghijklmnopqrstWXYZ!");

  stream.SetSize(3);
  // The position was 25, past the new end, and is drawn back to it.
  EXPECT_EQ(stream.Position(), 3);
  EXPECT_EQ(TempFolder::Read(file), "ab1");
}

TEST(BufferedFileStream, ReadsAcrossWindows) {
  TempFolder temp;
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>('a' + i % 26);
  const std::string file = temp.Write("r.bin", bytes);
  TBufferedFileStream stream(file, fmOpenRead, 64);
  std::string read;
  // 7 does not divide the window of 64, so some reads straddle two windows; the last one is short,
  // with 6 bytes.
  char piece[7];
  for (std::size_t n; (n = stream.Read(piece, sizeof piece)) > 0;) read.append(piece, n);
  EXPECT_EQ(read, bytes);
  EXPECT_EQ(stream.Position(), 1000);
}

TEST(BufferedFileStream, AGapPastTheEndIsZeros) {
  TempFolder temp;
  const std::string file = temp / "g.bin";
  {
    TBufferedFileStream stream(file, fmCreate, 64);
    stream.WriteBuffer("ab", 2);
    stream.SetPosition(5);
    stream.WriteBuffer("c", 1);
  }
  // Offsets 2 to 4 were never written. The explicit length keeps the zero bytes in the expected
  // string.
  EXPECT_EQ(TempFolder::Read(file), std::string("ab\0\0\0c", 6));
}

}  // namespace
}  // namespace quillon

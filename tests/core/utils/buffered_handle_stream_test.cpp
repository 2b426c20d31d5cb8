/*
 * Checks a stream that reads and writes through one page in memory, over a file it opens by name
 * or over a descriptor passed in. A changed page reaches the file on Commit, when another page is
 * needed or when the stream is destroyed, so several tests end the stream's scope before they look
 * at the file. Positions, sizes and reads have to include what is still in the page.
 */
#include "core/utils/buffered_handle_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "core/utils/os_error.h"
#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

using testing::TempFolder;

// The letters repeat every 26 bytes, which divides neither 1024 nor 3072, so a page taken from the
// neighbouring offset shows different letters.
std::string Pattern(std::size_t length) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) bytes[i] = char('a' + i % 26);
  return bytes;
}

TEST(BufferedHandleStream, PageSizes) {
  TempFolder temp;
  const std::string file = temp.Write("p.bin", "x");
  // Each pair is the size asked for and the size in effect: rounded up to a multiple of 1024, so
  // 1025 gives 2048, and limited to 32768.
  const std::pair<std::size_t, std::size_t> cases[] = {{1, 1024}, {1000, 1024}, {1024, 1024}, {1025, 2048},
                                                       {3000, 3072}, {100000, 32768}};
  for (const auto& [asked, page] : cases) {
    TpsBufferedFileStream stream(file, fmOpenRead, asked);
    EXPECT_EQ(stream.PageSize(), page) << asked;
  }
}

// Writes and reads that cross pages, at page sizes that are and are not powers of two, agree
// with a plain copy of the bytes kept beside them.
TEST(BufferedHandleStream, TransfersAcrossPagesMatchAModel) {
  for (std::size_t pageSize : {1024, 3072}) {
    TempFolder temp;
    const std::string file = temp.Write("m.bin", Pattern(5000));
    std::string model = Pattern(5000);
    {
      TpsBufferedFileStream stream(file, fmOpenReadWrite, pageSize);
      EXPECT_EQ(stream.Size(), 5000);
      // The writes in turn stay in one page, cross offset 1024, run over several pages and past
      // the old end (3070 + 2100 = 5170), overwrite inside, grow the stream to 12020, and cross
      // 6144, which is a page border at both page sizes.
      const struct {
        int64_t at;
        std::size_t length;
      } writes[] = {{0, 3}, {1020, 10}, {3070, 2100}, {4990, 30}, {5020, 7000}, {6143, 2}};
      for (const auto& w : writes) {
        // Digits stand out from the letters of the pattern, so written and original bytes cannot
        // be confused.
        const std::string bytes(w.length, char('0' + w.at % 10));
        stream.SetPosition(w.at);
        stream.WriteBuffer(bytes.data(), bytes.size());
        if (model.size() < w.at + w.length) model.resize(w.at + w.length);
        model.replace(std::size_t(w.at), w.length, bytes);
        EXPECT_EQ(stream.Size(), int64_t(model.size()));
      }
      for (int64_t at : {int64_t(0), int64_t(1000), int64_t(3071), int64_t(9000)}) {
        stream.SetPosition(at);
        std::string back(model.size() - std::size_t(at), '\0');
        // Asks for 50 bytes more than remain: the read must come back short and not fail.
        EXPECT_EQ(stream.Read(back.data(), back.size() + 50), back.size());
        EXPECT_EQ(back, model.substr(std::size_t(at))) << pageSize << " at " << at;
      }
    }
    // Compared only after the stream is gone, since its last changed page may not have been
    // written before.
    EXPECT_EQ(TempFolder::Read(file), model) << pageSize;
  }
}

TEST(BufferedHandleStream, SeekingStaysInsideTheStream) {
  TempFolder temp;
  const std::string file = temp.Write("s.bin", Pattern(10));
  TpsBufferedFileStream stream(file, fmOpenReadWrite, 1000);
  EXPECT_EQ(stream.Seek(0, soEnd), 10);
  EXPECT_EQ(stream.Seek(-4, soCurrent), 6);
  // A refused seek must leave the position alone; it is still 6 after the three failures, and the
  // next byte read is "g", the seventh letter.
  EXPECT_THROW(stream.Seek(1, soEnd), EOSError);
  EXPECT_THROW(stream.Seek(-1, soBeginning), EOSError);
  EXPECT_THROW(stream.Seek(0, TSeekOrigin(3)), EOSError);  // in the enum's range, named by no origin
  EXPECT_EQ(stream.Position(), 6);
  char c;
  EXPECT_EQ(stream.Read(&c, 1), 1u);
  EXPECT_EQ(c, 'g');
  stream.Seek(0, soEnd);
  EXPECT_EQ(stream.Read(&c, 1), 0u);
}

TEST(BufferedHandleStream, SetSizeCutsAndGrows) {
  TempFolder temp;
  const std::string file = temp.Write("z.bin", Pattern(3000));
  {
    TpsBufferedFileStream stream(file, fmOpenReadWrite, 1024);
    stream.SetPosition(2000);
    stream.WriteBuffer("XY", 2);  // dirty page, then cut inside it
    // Offsets 2000 and 1500 lie in the same page, 1024 to 2047, so the cut has to drop part of a
    // page that is waiting to be written.
    stream.SetSize(1500);
    EXPECT_EQ(stream.Position(), 1500);
    // Writing at the start makes the stream leave the page that was cut.
    stream.SetPosition(0);
    stream.WriteBuffer("Q", 1);
    stream.SetSize(1600);
    // From 1499, 101 bytes reach exactly to 1600: the last byte kept, then 100 bytes of growth
    // that must be zeros and not the old letters.
    stream.SetPosition(1499);
    char tail[101];
    EXPECT_EQ(stream.Read(tail, sizeof tail), sizeof tail);
    EXPECT_EQ(tail[0], Pattern(1500)[1499]);
    EXPECT_EQ(std::string(tail + 1, 100), std::string(100, '\0'));
  }
  std::string expected = "Q" + Pattern(1500).substr(1) + std::string(100, '\0');
  EXPECT_EQ(TempFolder::Read(file), expected);  // the cut bytes never come back
}

TEST(BufferedHandleStream, CommitWritesTheDirtyPage) {
  TempFolder temp;
  const std::string file = temp / "c.bin";
  TpsBufferedFileStream stream(file, fmCreate, 1024);
  EXPECT_EQ(stream.Size(), 0);
  stream.WriteBuffer("hello", 5);
  // Five bytes do not fill the page, so nothing is on disk until Commit.
  EXPECT_EQ(TempFolder::Read(file), "");
  stream.Commit();
  EXPECT_EQ(TempFolder::Read(file), "hello");
}

TEST(BufferedHandleStream, HandleStaysTheCallers) {
  TempFolder temp;
  const std::string file = temp.Write("h.bin", "abc");
  const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  {
    // The stream borrows the descriptor: its destructor writes the page out but must not close it.
    TpsBufferedHandleStream stream(fd, 1024);
    stream.Seek(0, soEnd);
    stream.WriteBuffer("d", 1);
  }
  EXPECT_EQ(::lseek(fd, 0, SEEK_END), 4);  // still open, and the page reached the file
  ::close(fd);
  EXPECT_EQ(TempFolder::Read(file), "abcd");
}

TEST(BufferedHandleStream, OpenFailuresNameTheFile) {
  TempFolder temp;
  const std::string missing = temp / "missing.bin";
  try {
    TpsBufferedFileStream stream(missing, fmOpenRead, 1024);
    // Ends the test without throwing, so the handler below does not see it.
    FAIL() << "opened a missing file";
  } catch (const EOSError& e) {
    // The error must carry the system's code as well as the path, so a caller can tell a missing
    // file from other failures.
    EXPECT_EQ(e.ErrorCode(), ENOENT);
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos);
  }
}

}  // namespace
}  // namespace quillon

/*
 * Runs one shared set of cases against memory, string and file streams, then checks what is
 * particular to each. The parameterised cases get a fresh, empty stream from Make, so each of them
 * runs once per kind. The file cases prepare or inspect the disk with ReadAll and WriteAll, which
 * do not go through the stream classes and so give an independent view of the bytes. Failures are
 * compared as text: StreamErrorOf turns a thrown EStreamError into its message.
 */
#include "core/base/stream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "core/base/exception.h"
#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

using testing::TempFolder;

// A file that cannot be opened gives an empty string, so an expected empty result would not tell a
// missing file from an empty one.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& data) {
  // The temporary ofstream dies at the end of the statement, which flushes and closes the file
  // before the caller opens it again.
  std::ofstream(path, std::ios::binary) << data;
}

// When nothing is thrown, the fallback text comes back and fails the comparison with the expected
// message. Exceptions of other types pass through and fail the test.
std::string StreamErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EStreamError& e) {
    return e.Message();
  }
  return "no EStreamError";
}

// Every kind of stream keeps the same contract; each case makes an empty stream.
struct StreamKind {
  // Becomes the last part of the test name, so it must be unique and hold only characters that
  // GoogleTest accepts there.
  const char* name;
  std::function<std::unique_ptr<TStream>(const TempFolder&)> make;
};

class StreamContractTest : public ::testing::TestWithParam<StreamKind> {
 protected:
  // Call it once per case: the file kind opens the same name with fmCreate, so a second call would
  // truncate the file behind the first stream.
  std::unique_ptr<TStream> Make() { return GetParam().make(folder_); }
  // Belongs to the fixture, so it outlives the stream that a case holds in a local variable.
  TempFolder folder_;
};

TEST_P(StreamContractTest, WritesReadsAndSeeksBinaryData) {
  auto stream = Make();
  std::string bytes;
  // All 256 byte values, with zero and the line-break characters among them, would expose any text
  // translation or stop at a NUL. The four bytes added next bring the size to 260.
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  bytes += "\r\n\n\r";
  stream->WriteBuffer(bytes.data(), bytes.size());
  EXPECT_EQ(stream->Size(), 260);
  EXPECT_EQ(stream->Position(), 260);

  std::string back(bytes.size(), '\0');
  EXPECT_EQ(stream->Seek(0, soBeginning), 0);
  stream->ReadBuffer(back.data(), back.size());
  EXPECT_EQ(back, bytes);

  char c = 0;
  EXPECT_EQ(stream->Read(&c, 1), 0u);  // at the end
  // 260 - 4 = 256 is the first of the four added bytes, a carriage return. One step further, 257
  // is the line feed read below.
  EXPECT_EQ(stream->Seek(-4, soEnd), 256);
  EXPECT_EQ(stream->Seek(1, soCurrent), 257);
  stream->ReadBuffer(&c, 1);
  EXPECT_EQ(c, '\n');
  // In the first 256 bytes each value equals its offset, so offset 65 holds 'A'.
  stream->SetPosition(65);
  stream->ReadBuffer(&c, 1);
  EXPECT_EQ(c, 'A');
  EXPECT_EQ(stream->Position(), 66);
}

TEST_P(StreamContractTest, ReadsShortAtTheEndAndReadBufferRefuses) {
  auto stream = Make();
  stream->WriteBuffer("abc", 3);
  stream->SetPosition(1);
  char buffer[8] = {};
  EXPECT_EQ(stream->Read(buffer, sizeof buffer), 2u);
  EXPECT_EQ(std::string(buffer), "bc");
  stream->SetPosition(1);
  // Read may return fewer bytes than asked, but ReadBuffer takes the full count or raises: only
  // two bytes remain for the three wanted.
  EXPECT_EQ(StreamErrorOf([&] { stream->ReadBuffer(buffer, 3); }), "Stream read error");
}

TEST_P(StreamContractTest, WritingPastTheEndFillsTheGapWithZeros) {
  auto stream = Make();
  stream->WriteBuffer("ab", 2);
  // Seeking beyond the end is allowed and does not grow the stream; only the write that follows
  // does. One byte at offset 5 makes the size 6 and leaves offsets 2 to 4 as the gap.
  EXPECT_EQ(stream->Seek(5, soBeginning), 5);
  EXPECT_EQ(stream->Size(), 2);
  stream->WriteBuffer("z", 1);
  EXPECT_EQ(stream->Size(), 6);
  // Filled with 'x' so that bytes left unread cannot pass for the expected zeros.
  std::string back(6, 'x');
  stream->SetPosition(0);
  stream->ReadBuffer(back.data(), 6);
  // The length is explicit because the literal alone would end at its first NUL.
  EXPECT_EQ(back, std::string("ab\0\0\0z", 6));
}

TEST_P(StreamContractTest, SetSizeTruncatesAndExtends) {
  auto stream = Make();
  stream->WriteBuffer("abcdef", 6);
  stream->SetSize(3);
  EXPECT_EQ(stream->Size(), 3);
  EXPECT_EQ(stream->Position(), 3);  // moved back to the new end
  stream->SetPosition(1);
  // Growing again must give zeros and not bring back the "de" cut off above, and a position inside
  // the stream stays where it was.
  stream->SetSize(5);
  EXPECT_EQ(stream->Position(), 1);
  std::string back(5, 'x');
  stream->SetPosition(0);
  stream->ReadBuffer(back.data(), 5);
  EXPECT_EQ(back, std::string("abc\0\0", 5));
  EXPECT_EQ(StreamErrorOf([&] { stream->SetSize(-1); }), "Stream size cannot be negative");
}

TEST_P(StreamContractTest, RefusesPositionsBeforeTheStart) {
  auto stream = Make();
  stream->WriteBuffer("abc", 3);
  EXPECT_EQ(StreamErrorOf([&] { stream->Seek(-1, soBeginning); }), "Seek before the beginning of the stream");
  EXPECT_EQ(StreamErrorOf([&] { stream->Seek(-4, soEnd); }), "Seek before the beginning of the stream");
  // A refused seek leaves the position alone: still 3, after the write.
  EXPECT_EQ(stream->Position(), 3);
}

TEST_P(StreamContractTest, CopiesFromAnotherStream) {
  TStringStream source("0123456789");
  // Starts away from zero so that a count of 0 has to rewind: without that, the copy would give 3
  // bytes and not 10.
  source.SetPosition(7);
  auto target = Make();
  EXPECT_EQ(target->CopyFrom(source, 0), 10);  // 0: all of it, from the start
  source.SetPosition(2);
  // A positive count copies from the source's current position, here "234", and the target goes on
  // after its first ten bytes.
  EXPECT_EQ(target->CopyFrom(source, 3), 3);
  EXPECT_EQ(target->Size(), 13);
  std::string back(13, 'x');
  target->SetPosition(0);
  target->ReadBuffer(back.data(), 13);
  EXPECT_EQ(back, "0123456789234");
  source.SetPosition(8);
  // Only "89" is left after offset 8, so a copy of five bytes raises and does not end short.
  EXPECT_EQ(StreamErrorOf([&] { target->CopyFrom(source, 5); }), "Stream read error");
}

TEST_P(StreamContractTest, CopiesMoreThanOneBuffer) {
  std::string big(200000, '\0');
  // The pattern repeats every 251 bytes, which does not line up with power-of-two block sizes, so
  // a block that is lost, repeated or swapped shows in the comparison.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 % 251);
  TStringStream source(big);
  auto target = Make();
  EXPECT_EQ(target->CopyFrom(source, -1), 200000);
  TStringStream back;
  // The target stands at its end after the copy, so this also needs the rewind that a count of 0
  // brings.
  EXPECT_EQ(back.CopyFrom(*target, 0), 200000);
  EXPECT_EQ(back.DataString(), big);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StreamContractTest,
    ::testing::Values(
        StreamKind{"Memory", [](const TempFolder&) { return std::make_unique<TMemoryStream>(); }},
        StreamKind{"String", [](const TempFolder&) { return std::make_unique<TStringStream>(); }},
        StreamKind{"File",
                   [](const TempFolder& folder) {
                     // fmCreate gives the file kind the empty start that the other two have by
                     // construction.
                     return std::make_unique<TFileStream>((folder / "contract.bin"), fmCreate);
                   }}),
    [](const ::testing::TestParamInfo<StreamKind>& info) { return std::string(info.param.name); });

class FileStreamTest : public ::testing::Test {
 protected:
  TempFolder folder_;
};

TEST_F(FileStreamTest, CreateTruncatesAndOpenKeepsContent) {
  const std::string path = (folder_ / "data.bin");
  // The old text is longer than the new, so a missing truncation would leave a visible tail.
  WriteAll(path, "old content");
  {
    // Each inner block closes its stream before ReadAll looks at the file.
    TFileStream stream(path, fmCreate);
    EXPECT_EQ(stream.Size(), 0);
    stream.WriteBuffer("new", 3);
    EXPECT_EQ(stream.FileName(), path);
  }
  EXPECT_EQ(ReadAll(path), "new");
  {
    TFileStream stream(path, fmOpenWrite);
    EXPECT_EQ(stream.Size(), 3);
    stream.Seek(0, soEnd);
    stream.WriteBuffer("er", 2);
  }
  EXPECT_EQ(ReadAll(path), "newer");
  {
    // Reading and writing share one position: the read takes 'n' at 0, so the write replaces the
    // byte at 1.
    TFileStream stream(path, fmOpenReadWrite);
    char c;
    stream.ReadBuffer(&c, 1);
    stream.WriteBuffer("E", 1);
  }
  EXPECT_EQ(ReadAll(path), "nEwer");
  TFileStream reader(path, fmOpenRead);
  std::string back(5, 'x');
  reader.ReadBuffer(back.data(), 5);
  EXPECT_EQ(back, "nEwer");
}

TEST_F(FileStreamTest, ErrorsNameTheFileAndTheReason) {
  const std::string missing = (folder_ / "missing.txt");
  const std::string inMissingFolder = (folder_ / "no/such/folder.txt");
  const std::string folder = (folder_ / "");
  // The length of 3 keeps the NUL inside the name.
  const std::string withNul = (folder_ / std::string("a\0b", 3));
  struct Case {
    std::string path;
    TFileMode mode;
    std::string message;
  };
  // POSIX lets a directory be opened for reading, so the fmOpenRead case on the folder needs a
  // check beyond the open call.
  const Case cases[] = {
      {missing, fmOpenRead, "Cannot open file \"" + missing + "\". No such file or directory"},
      {missing, fmOpenReadWrite, "Cannot open file \"" + missing + "\". No such file or directory"},
      {inMissingFolder, fmCreate, "Cannot create file \"" + inMissingFolder + "\". No such file or directory"},
      {folder, fmOpenRead, "Cannot open file \"" + folder + "\". Is a directory"},
      {folder, fmCreate, "Cannot create file \"" + folder + "\". Is a directory"},
      // The name as given, its control character written out.
      {withNul, fmCreate, "Cannot create file \"" + (folder_ / "a\\x00b") + "\". Invalid argument"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StreamErrorOf([&] { TFileStream stream(c.path, c.mode); }), c.message);
  }
  EXPECT_FALSE(fs::exists((folder_ / "a")));  // not the name cut short at the NUL
}

TEST_F(FileStreamTest, WritingAReadOnlyStreamRaises) {
  const std::string path = (folder_ / "ro.txt");
  WriteAll(path, "abc");
  TFileStream stream(path, fmOpenRead);
  // Opening succeeds and the write fails, with the system's text for a descriptor that is not open
  // for writing.
  EXPECT_EQ(StreamErrorOf([&] { stream.WriteBuffer("x", 1); }),
            "Cannot write file \"" + path + "\". Bad file descriptor");
  EXPECT_EQ(ReadAll(path), "abc");
}

TEST_F(FileStreamTest, KeepsUtf8FileNames) {
  const std::string path = (folder_ / "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC.txt");
  // The temporary stream closes at the end of the statement, so the byte is on disk before it is
  // read back.
  TFileStream(path, fmCreate).WriteBuffer("x", 1);
  EXPECT_EQ(ReadAll(path), "x");
}

TEST(MemoryStreamTest, RefusesPositionsThatOverflow) {
  TMemoryStream stream;
  // The seek itself is accepted. Writing one byte would then need an end beyond INT64_MAX, which
  // must raise and leave the size at 0.
  stream.Seek(INT64_MAX, soBeginning);
  EXPECT_EQ(StreamErrorOf([&] { stream.WriteBuffer("x", 1); }), "Out of memory while expanding memory stream");
  EXPECT_EQ(stream.Size(), 0);
  // The position is still INT64_MAX after the failed write, so one step forward would overflow.
  EXPECT_EQ(StreamErrorOf([&] { stream.Seek(1, soCurrent); }), "Stream position out of range");
}

TEST(MemoryStreamTest, ClearEmptiesAndRewinds) {
  TMemoryStream stream;
  stream.WriteBuffer("abc", 3);
  EXPECT_EQ(std::string(static_cast<const char*>(stream.Memory()), 3), "abc");
  stream.Clear();
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_EQ(stream.Position(), 0);
}

TEST(StringStreamTest, ReadsAndWritesStrings) {
  TStringStream stream("hello world");
  EXPECT_EQ(stream.Position(), 0);
  EXPECT_EQ(stream.ReadString(5), "hello");
  // The read left the position at 5, and writing overwrites in place: "-W" replaces " w" and
  // nothing shifts.
  stream.WriteString("-W");
  EXPECT_EQ(stream.DataString(), "hello-World");
  EXPECT_EQ(stream.ReadString(100), "orld");
  EXPECT_EQ(stream.ReadString(1), "");
  stream.WriteString("\xE2\x82\xAC");
  EXPECT_EQ(stream.DataString(), "hello-World\xE2\x82\xAC");
  // Sizes count bytes, not characters: 11 bytes plus the three of the euro sign.
  EXPECT_EQ(stream.Size(), 14);
}

}  // namespace
}  // namespace quillon

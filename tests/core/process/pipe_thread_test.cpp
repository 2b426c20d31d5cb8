/*
 * Runs TKWPipeReader and TKWPipeWriter over real pipes, with the test itself at the other end. The
 * reader tests write raw bytes, call ShutDown so that the remaining text is delivered, and only
 * then look at the collected lines. The writer tests queue text and check that it arrives in
 * order, and that ShutDown returns even if nobody reads. The last test uses the pipe alone, with
 * an end closed or with no handles.
 */
#include "core/process/pipe_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cerrno>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/process/pipe.h"
#include "core/utils/encodings.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;

// Collects lines on the reader's thread while the test thread may ask for them, hence the mutex.
// Proc captures this, so the sink must outlive the reader; the tests declare it first, so it is
// destroyed last.
class LineSink {
 public:
  TKWPipeReader::TReadProc Proc() {
    return [this](std::string line) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(std::move(line));
    };
  }
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Writes bytes and waits until the reader has taken them, so the next write lands in another
// read: the way to put a read boundary at a chosen byte.
void WriteAndDrain(TKWPipe& pipe, std::string_view bytes) {
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(::write(pipe.WriteHandle(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (pipe.BytesAvailable() > 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
}

TEST(PipeReaderTest, CharactersSplitAcrossReadsArriveWhole) {
  auto pipe = TKWPipe::Create();
  LineSink sink;
  TKWPipeReader reader(pipe.get(), TEncoding::Utf8(), sink.Proc());
  // By byte offset é is at 3 to 4, € at 6 to 8, the emoji at 10 to 13, CR at 14 and LF at 15. The
  // cut at 4 therefore parts C3 from A9.
  const std::string text = "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\r\n";
  // Cut inside the two-byte é, the three-byte € and the four-byte emoji, and between CR and LF.
  const std::size_t cuts[] = {4, 8, 12, 15, text.size() - 1};
  std::size_t start = 0;
  for (std::size_t cut : cuts) {
    WriteAndDrain(*pipe, std::string_view(text).substr(start, cut - start));
    start = cut;
  }
  WriteAndDrain(*pipe, std::string_view(text).substr(start));
  WriteAndDrain(*pipe, "unfinished");
  pipe->CloseWrite();
  reader.ShutDown();
  EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"café € 😀", "unfinished"}));
}

TEST(PipeReaderTest, DecodesWithItsEncoding) {
  auto pipe = TKWPipe::Create();
  LineSink sink;
  TKWPipeReader reader(pipe.get(), TEncoding::Ansi(), sink.Proc());
  EXPECT_EQ(&reader.GetEncoding(), &TEncoding::Ansi());
  // In this encoding E9 and 80 are whole characters of one byte; the expected text holds them as
  // UTF-8.
  WriteAndDrain(*pipe, "\xE9t\xE9 \x80\n");
  pipe->CloseWrite();
  reader.ShutDown();
  EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"été €"}));
}

TEST(PipeReaderTest, ShutDownTakesWhatIsWaitingWhileTheWriteEndStaysOpen) {
  auto pipe = TKWPipe::Create();
  LineSink sink;
  TKWPipeReader reader(pipe.get(), TEncoding::Utf8(), sink.Proc());
  std::string many;
  for (int i = 0; i < 1000; ++i) many += "line " + std::to_string(i) + "\n";
  many += "tail";
  // The text is 8,894 bytes, which fits into a Linux pipe of the default 64 KiB, so this one write
  // can take it whole.
  ASSERT_EQ(::write(pipe->WriteHandle(), many.data(), many.size()), static_cast<ssize_t>(many.size()));
  // The write end stays open, as when a grandchild keeps it: ShutDown must not wait for its end.
  reader.ShutDown();
  const std::vector<std::string> lines = sink.Lines();
  ASSERT_EQ(lines.size(), 1001u);
  EXPECT_EQ(lines[999], "line 999");
  EXPECT_EQ(lines[1000], "tail");
  EXPECT_TRUE(reader.Done());
}

TEST(PipeWriterTest, WritesQueuedTextInOrder) {
  auto pipe = TKWPipe::Create();
  TKWPipeWriter writer(pipe.get());
  writer.Write("first\n");
  writer.Write("second\n");
  std::string got;
  char buffer[64];
  // The two texts have 6 + 7 = 13 bytes, and a single read may return only part of them.
  while (got.size() < 13) {
    const ssize_t n = ::read(pipe->ReadHandle(), buffer, sizeof buffer);
    ASSERT_GT(n, 0);
    got.append(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(got, "first\nsecond\n");
  writer.ShutDown();
  EXPECT_TRUE(writer.Done());
}

TEST(PipeWriterTest, ShutDownEndsAWriteToAReaderThatNeverReads) {
  auto pipe = TKWPipe::Create();
  TKWPipeWriter writer(pipe.get());
  writer.Write(std::string(1 << 20, 'x'));  // far more than a pipe holds
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  // ShutDown has to meet a write already in progress; called earlier, it might find the text still
  // queued and prove nothing about a blocked write.
  while (writer.State() != TKWPipeWriterState::wsWriting && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  writer.ShutDown();
  EXPECT_TRUE(writer.Done());
}

TEST(PipeWriterTest, AGoneReaderIsAnErrorNotASignal) {
  auto pipe = TKWPipe::Create();
  pipe->CloseRead();
  // By default, writing to a pipe without a reader raises SIGPIPE, which would end the whole test
  // program. Reaching the next line is part of the check.
  EXPECT_EQ(pipe->WriteString("nobody listens"), -1);
  EXPECT_EQ(pipe->LastError(), static_cast<uint32_t>(EPIPE));
  TKWPipe none(-1, -1);
  EXPECT_EQ(none.WriteString("x"), -1);
  EXPECT_EQ(none.BytesAvailable(), 0u);
  EXPECT_EQ(none.ReadBuffer(nullptr, 1), -1);
}

}  // namespace
}  // namespace quillon

#include "core/utils/stream_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/exception.h"
#include "core/base/stream.h"
#include "core/utils/encodings.h"
#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

using testing::TempFolder;

const std::string kFffd = "\xEF\xBF\xBD";

// A stream that answers at most `chunk` bytes a read, as pipes and sockets do.
class TTrickleStream : public TStringStream {
 public:
  TTrickleStream(std::string data, std::size_t chunk) : TStringStream(std::move(data)), chunk_(chunk) {}
  std::size_t Read(void* buffer, std::size_t count) override {
    return TStringStream::Read(buffer, std::min(count, chunk_));
  }

 private:
  std::size_t chunk_;
};

std::vector<std::string> AllLines(TStreamReader& reader) {
  std::vector<std::string> lines;
  while (!reader.EndOfStream()) lines.push_back(reader.ReadLine());
  return lines;
}

TEST(StreamReader, MarkedUtf8LinesThenTheEnd) {
  TStringStream stream("\xEF\xBB\xBF" "a\r\nb");
  TStreamReader reader(&stream);
  EXPECT_EQ(reader.ReadLine(), "a");
  EXPECT_EQ(reader.ReadLine(), "b");
  EXPECT_TRUE(reader.EndOfStream());
  EXPECT_EQ(reader.ReadLine(), "");
  EXPECT_EQ(reader.Read(), -1);
  EXPECT_EQ(reader.Peek(), -1);
  EXPECT_EQ(reader.ReadToEnd(), "");
}

// Every way a break can fall: CR, LF and CR LF, empty lines, a last line with and without a
// break, and every split of the bytes between reads.
TEST(StreamReader, LineBreaksAcrossEverySplit) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"a\r\n\r\nb\n", {"a", "", "b"}},
      {"\r\r\n\n", {"", "", ""}},
      {"x\r", {"x"}},
      {"\xC3\xA9t\xC3\xA9\r\n\xE2\x82\xAC\xF0\x9F\x98\x80", {"\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC\xF0\x9F\x98\x80"}},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk = 1; chunk <= c.text.size(); ++chunk) {
      TTrickleStream stream(c.text, chunk);
      TStreamReader reader(&stream);
      EXPECT_EQ(AllLines(reader), c.lines) << "text " << ::testing::PrintToString(c.text) << " chunk " << chunk;
    }
  }
}

// Block boundaries of the reader itself (128 bytes at least): a CR ending one block and an LF
// beginning the next, and a multi-byte character whose first byte is the block's last.
TEST(StreamReader, BlockBoundaries) {
  const std::string crlf = std::string(127, 'a') + "\r\nb";
  {
    TStringStream stream(crlf);
    TStreamReader reader(&stream, &TEncoding::Utf8(), false, 16);  // raised to 128
    EXPECT_EQ(reader.ReadLine(), std::string(127, 'a'));
    EXPECT_EQ(reader.ReadLine(), "b");
    EXPECT_TRUE(reader.EndOfStream());
  }
  for (const std::string& character : {std::string("\xC3\xA9"), std::string("\xE2\x82\xAC"),
                                       std::string("\xF0\x9F\x98\x80")}) {
    for (std::size_t before = 124; before <= 128; ++before) {
      const std::string text = std::string(before, 'x') + character + "y";
      TStringStream stream(text);
      TStreamReader reader(&stream, &TEncoding::Utf8(), false, 128);
      EXPECT_EQ(reader.ReadToEnd(), text) << before;
    }
  }
}

TEST(StreamReader, Utf16InBothOrdersAcrossBlocks) {
  const std::string text = std::string(200, 'q') + "\xE2\x82\xAC\r\n\xF0\x9F\x98\x80" "end";
  for (const TEncoding* encoding : {&TEncoding::Utf16(), &TEncoding::Utf16BE()}) {
    // Odd block sizes cut code units and surrogate pairs in half.
    for (std::size_t block : {128, 129, 131}) {
      std::string bytes(encoding->Preamble());
      bytes += encoding->Encode(text);
      TStringStream stream(bytes);
      TStreamReader reader(&stream, &TEncoding::Utf8(), true, block);
      EXPECT_EQ(reader.ReadLine(), std::string(200, 'q') + "\xE2\x82\xAC");
      EXPECT_EQ(&reader.CurrentEncoding(), encoding);
      EXPECT_EQ(reader.ReadLine(), "\xF0\x9F\x98\x80" "end");
      EXPECT_TRUE(reader.EndOfStream());
    }
  }
}

TEST(StreamReader, TruncatedUtf16EndsInAReplacementCharacter) {
  TempFolder temp;
  // "ab" and the first byte of "c".
  const std::string file = temp.Write("cut.txt", std::string("\xFF\xFE" "a\0b\0c", 7));
  TStreamReader reader(file);
  EXPECT_EQ(reader.ReadLine(), "ab" + kFffd);
  EXPECT_TRUE(reader.EndOfStream());
}

TEST(StreamReader, BomDetectionAndPreambleSkipping) {
  struct Case {
    std::string bytes;
    bool detect;
    const TEncoding* given;
    std::string text;
  };
  const std::vector<Case> cases = {
      // Detection off: the given encoding's own mark is skipped, another stays as text.
      {"\xEF\xBB\xBFz", false, &TEncoding::Utf8(), "z"},
      {std::string("\xFF\xFEz\0", 4), false, &TEncoding::Utf16(), "z"},
      {"\xEF\xBB\xBFz", false, &TEncoding::Ansi(), "\xC3\xAF\xC2\xBB\xC2\xBFz"},
      // Detection on without a mark: the given encoding stays.
      {"\xE9", true, &TEncoding::Ansi(), "\xC3\xA9"},
      {"", true, &TEncoding::Utf8(), ""},
  };
  for (const Case& c : cases) {
    TStringStream stream(c.bytes);
    TStreamReader reader(&stream, c.given, c.detect);
    EXPECT_EQ(reader.ReadToEnd(), c.text) << ::testing::PrintToString(c.bytes);
  }
}

TEST(StreamReader, CharactersBlocksAndPeek) {
  TStringStream stream("a\xC3\xA9\xF0\x9F\x98\x80z");
  TStreamReader reader(&stream);
  EXPECT_EQ(reader.Peek(), 'a');
  EXPECT_EQ(reader.Read(), 'a');
  EXPECT_EQ(reader.Peek(), 0xE9);
  char32_t block[5] = {0, 0, 0, 0, 0};
  EXPECT_EQ(reader.ReadBlock(block, 1, 2), 2);
  EXPECT_EQ(block[1], U'\u00E9');
  EXPECT_EQ(block[2], U'\U0001F600');
  EXPECT_EQ(reader.Read(block, 0, 5), 1);
  EXPECT_EQ(block[0], U'z');
  EXPECT_EQ(reader.Read(block, 0, 5), -1);
}

TEST(StreamReader, RewindAndDiscard) {
  TStringStream stream("\xEF\xBB\xBFone\ntwo\n");
  TStreamReader reader(&stream);
  EXPECT_EQ(reader.ReadLine(), "one");
  reader.Rewind();
  EXPECT_EQ(reader.ReadLine(), "one");  // the mark is skipped again
  EXPECT_EQ(reader.ReadToEnd(), "two\n");

  stream.SetPosition(7);  // after the mark and "one"
  reader.DiscardBufferedData();
  EXPECT_EQ(reader.ReadLine(), "two");
}

TEST(StreamReader, LongInputTrimsAndKeepsEveryLine) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i) + (i % 3 == 0 ? "\r\n" : "\n");
  TStringStream stream(text);
  TStreamReader reader(&stream, &TEncoding::Utf8(), false, 128);
  int count = 0;
  while (!reader.EndOfStream()) EXPECT_EQ(reader.ReadLine(), "line " + std::to_string(count++));
  EXPECT_EQ(count, 5000);
}

TEST(StreamReader, MissingArgumentsAndFiles) {
  TStringStream stream("x");
  const auto message = [](auto make) {
    try {
      make();
    } catch (const Exception& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([] { TStreamReader reader(static_cast<TStream*>(nullptr)); }),
            "Parameter Stream cannot be nil");
  EXPECT_EQ(message([&] { TStreamReader reader(&stream, nullptr, true); }), "Parameter Encoding cannot be nil");
  TempFolder temp;
  const std::string missing = temp / "missing.txt";
  EXPECT_NE(message([&] { TStreamReader reader(missing); }).find(missing), std::string::npos);
}

TEST(StreamReader, OwnsAFileItOpensAndClosesIt) {
  TempFolder temp;
  const std::string file = temp.Write("f.txt", "first\nsecond");
  TStreamReader reader(file);
  EXPECT_EQ(reader.ReadLine(), "first");
  reader.Close();
  EXPECT_EQ(reader.BaseStream(), nullptr);
  EXPECT_TRUE(reader.EndOfStream());

  auto* owned = new TStringStream("x");
  TStreamReader owner(owned);
  owner.OwnStream();  // freed by the reader; the sanitizer build would see a leak otherwise
  EXPECT_EQ(owner.ReadToEnd(), "x");
}

}  // namespace
}  // namespace quillon

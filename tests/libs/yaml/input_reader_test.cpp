/*
 * Checks the character readers that feed the YAML parser, one over a string and one over a stream.
 * Behaviour they share is tested once in a parameterized suite that receives a factory for each
 * reader; the separate tests cover where they differ, such as lone carriage returns and nested
 * saves. Text comes out as UTF-8 bytes whatever the input encoding, while columns and positions
 * count UTF-16 units.
 */
#include "libs/yaml/input_reader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/base/exception.h"
#include "libs/yaml/exceptions.h"
#include "libs/yaml/stream_input_reader.h"

namespace quillon::yaml {
namespace {

// Both readers run the same checks where they agree.
struct ReaderKind {
  // Becomes the last part of the test name, so it may hold only characters that GoogleTest accepts
  // there.
  const char* name;
  std::function<std::shared_ptr<TInputReader>(const std::string&)> make;
};

std::shared_ptr<TInputReader> FromString(const std::string& text) { return TInputReaderFactory::CreateFromString(text); }

std::shared_ptr<TInputReader> FromStream(const std::string& bytes) {
  // The reader does not own the stream; keep it alive beside the reader.
  struct Holder {
    std::istringstream stream;
    std::shared_ptr<TInputReader> reader;
  };
  auto holder = std::make_shared<Holder>();
  holder->stream.str(bytes);
  holder->reader = TInputReaderFactory::CreateFromStream(holder->stream);
  // This pointer leads to the reader but shares ownership of the holder, so the stream lives as
  // long as the caller keeps the reader.
  return std::shared_ptr<TInputReader>(holder, holder->reader.get());
}

class BothReaders : public ::testing::TestWithParam<ReaderKind> {};

// Lines, columns and positions start at 1. Peek counts from the current character and answers NUL
// outside the text, without moving.
TEST_P(BothReaders, ReadsPeeksAndTracksPositions) {
  auto r = GetParam().make("ab\ncd");
  EXPECT_EQ(r->GetPosition(), 1);
  EXPECT_EQ(r->GetCurrent(), 'a');
  EXPECT_EQ(r->GetPrevious(), '\0');
  EXPECT_EQ(r->Peek(0), 'a');
  EXPECT_EQ(r->PeekNext(), 'b');
  EXPECT_EQ(r->Peek(4), 'd');
  EXPECT_EQ(r->Peek(5), '\0');
  EXPECT_EQ(r->Peek(-1), '\0');
  EXPECT_EQ(r->Read(), 'a');
  EXPECT_EQ(r->GetPrevious(), 'a');
  // Skip returns the last character it passed: here it passes b and the line break, and stops on
  // c.
  EXPECT_EQ(r->Skip(2), '\n');
  EXPECT_EQ(r->GetCurrent(), 'c');
  EXPECT_EQ(r->GetLine(), 2);
  EXPECT_EQ(r->GetColumn(), 1);
  EXPECT_EQ(r->GetPosition(), 4);
  EXPECT_THROW(r->Skip(-1), EArgumentException);
  // Skipping beyond the end is no error; the reader just stops there.
  r->Skip(10);
  EXPECT_TRUE(r->GetIsEOF());
  EXPECT_EQ(r->GetCurrent(), '\0');
  EXPECT_EQ(r->Read(), '\0');
}

// With no character to stand on, all three position values are -1.
TEST_P(BothReaders, EmptyInputStartsAtTheEnd) {
  auto r = GetParam().make("");
  EXPECT_TRUE(r->GetIsEOF());
  EXPECT_EQ(r->GetLine(), -1);
  EXPECT_EQ(r->GetColumn(), -1);
  EXPECT_EQ(r->GetPosition(), -1);
  EXPECT_EQ(r->GetCurrent(), '\0');
}

// Skipping five characters lands on the w of the second line. Restoring brings back the line, the
// column and the previous character as well, and uses up the save, so a second restore throws.
TEST_P(BothReaders, SaveAndRestore) {
  auto r = GetParam().make("one\ntwo");
  r->Skip(5);
  r->SavePosition();
  r->Skip(2);
  EXPECT_TRUE(r->GetIsEOF());
  r->RestorePosition();
  EXPECT_EQ(r->GetCurrent(), 'w');
  EXPECT_EQ(r->GetPrevious(), 't');
  EXPECT_EQ(r->GetLine(), 2);
  EXPECT_EQ(r->GetColumn(), 2);
  EXPECT_THROW(r->RestorePosition(), EYAMLException);
  r->SavePosition();
  r->ClearSavedPosition();
  try {
    r->RestorePosition();
    FAIL();
  } catch (const EYAMLException& e) {
    EXPECT_STREQ(e.what(), "No saved position");
  }
}

TEST_P(BothReaders, ColumnsCountUtf16Units) {
  // é is one unit, the emoji two (a surrogate pair).
  auto r = GetParam().make("\xC3\xA9\xF0\x9F\x98\x80x");
  r->Skip(2);  // the two bytes of é
  EXPECT_EQ(r->GetColumn(), 2);
  r->Skip(4);  // the four bytes of the emoji
  EXPECT_EQ(r->GetCurrent(), 'x');
  EXPECT_EQ(r->GetColumn(), 4);
  // Six bytes were passed, yet the position is 1 + 1 + 2 = 4.
  EXPECT_EQ(r->GetPosition(), 4);
}

// Creating the reader succeeds because the text starts well; the error comes when reading c moves
// on to the bad byte.
TEST_P(BothReaders, InvalidUtf8IsReportedWhereItStands) {
  auto r = GetParam().make("ab\nc\xFF");
  r->Skip(3);
  try {
    r->Read();
    FAIL();
  } catch (const EYAMLParseException& e) {
    EXPECT_STREQ(e.what(), "Invalid UTF-8 byte sequence at line 2, column 2");
  }
  // In order: an overlong form, an encoded surrogate, a value above U+10FFFF and a sequence cut
  // short. Each stands first in the input, so creating the reader already throws.
  for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"}) {
    try {
      GetParam().make(bad);
      FAIL() << bad;
    } catch (const EYAMLParseException& e) {
      EXPECT_EQ(e.Line(), 1);
      EXPECT_EQ(e.Column(), 1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, BothReaders,
                         ::testing::Values(ReaderKind{"String", FromString}, ReaderKind{"Stream", FromStream}),
                         [](const auto& info) { return info.param.name; });

TEST(InputReader, LoneCarriageReturnCountsOnlyForTheStreamReader) {
  auto s = FromString("\ra");
  s->Read();
  EXPECT_EQ(s->GetLine(), 1);
  auto t = FromStream("\ra");
  t->Read();
  EXPECT_EQ(t->GetLine(), 2);
  EXPECT_EQ(t->GetColumn(), 1);
  // A carriage-return/line-feed pair counts once.
  auto u = FromStream("a\r\nb");
  u->Skip(3);
  EXPECT_EQ(u->GetCurrent(), 'b');
  EXPECT_EQ(u->GetLine(), 2);
}

TEST(InputReader, NestedSaveOnlyRefusedByTheStreamReader) {
  auto s = FromString("abc");
  s->SavePosition();
  s->Read();
  // There is one slot, so restoring returns to b and not to a.
  s->SavePosition();  // the second save wins
  s->Read();
  s->RestorePosition();
  EXPECT_EQ(s->GetCurrent(), 'b');

  auto t = FromStream("abc");
  t->SavePosition();
  try {
    t->SavePosition();
    FAIL();
  } catch (const EYAMLException& e) {
    EXPECT_STREQ(e.what(), "Nested save detected - not supported");
  }
}

TEST(InputReader, EncodingsGiveTheSameText) {
  const std::string utf8 = "k\xC3\xA9: \xF0\x9F\x98\x80\n";
  // Seven UTF-16 units, two of them for the emoji, and the byte-order mark make 16 bytes.
  const std::string utf16le("\xFF\xFEk\0\xE9\0:\0 \0\x3D\xD8\x00\xDE\n\0", 16);
  const std::string utf16be("\xFE\xFF\0k\0\xE9\0:\0 \xD8\x3D\xDE\x00\0\n", 16);
  for (const std::string& bytes : {utf8, "\xEF\xBB\xBF" + utf8, utf16le, utf16be}) {
    auto r = FromStream(bytes);
    EXPECT_EQ(r->GetLine(), 1);
    EXPECT_EQ(r->GetColumn(), 1);
    std::string text;
    while (!r->GetIsEOF()) text += r->Read();
    EXPECT_EQ(text, utf8);
  }
  // The string reader skips a byte-order mark as well.
  auto s = FromString("\xEF\xBB\xBFx");
  EXPECT_EQ(s->GetCurrent(), 'x');
  EXPECT_EQ(s->GetColumn(), 1);
}

TEST(InputReader, BrokenUtf16IsAnError) {
  // A high surrogate followed by b instead of its low half. The a before it is still delivered,
  // and the error comes on moving past it.
  const std::string loneHigh("\xFF\xFE" "a\0\x3D\xD8" "b\0", 8);
  auto r = FromStream(loneHigh);
  EXPECT_EQ(r->GetCurrent(), 'a');
  EXPECT_THROW(r->Read(), EYAMLParseException);
  // The last byte is only half of a UTF-16 unit.
  const std::string oddByte("\xFF\xFE" "a\0b", 5);
  auto t = FromStream(oddByte);
  EXPECT_EQ(t->GetCurrent(), 'a');
  EXPECT_THROW(t->Read(), EYAMLParseException);
}

TEST(InputReader, StreamReaderKeepsWorkingAcrossBlocks) {
  // Long enough to refill and discard several times, with a save spanning a refill and a
  // multi-byte character split by a block boundary.
  std::string text(8191, 'a');
  text += "\xC3\xA9";
  for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + "\n";
  auto r = FromStream(text);
  r->Skip(8190);
  EXPECT_EQ(r->Peek(1), '\xC3');
  EXPECT_EQ(r->Peek(2), '\xA9');
  r->SavePosition();
  // The saved place lies 20,000 bytes back by now, so the reader must not have discarded that
  // text.
  r->Skip(20000);
  r->RestorePosition();
  EXPECT_EQ(r->GetPosition(), 8191);
  EXPECT_EQ(r->Read(), 'a');
  std::string rest;
  while (!r->GetIsEOF()) rest += r->Read();
  EXPECT_EQ(rest, text.substr(8191));
  EXPECT_EQ(r->GetLine(), 3000);  // the stream reader stays on the last character at the end
}

TEST(InputReader, FileReader) {
  char path[] = "/tmp/quillon_yaml_readerXXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // Only the unique name is needed; the file is written through its own stream below, which closes
  // before the reader opens it.
  close(fd);
  {
    std::ofstream out(path, std::ios::binary);
    out << "\xEF\xBB\xBFhi";
  }
  auto r = TInputReaderFactory::CreateFromFile(path);
  EXPECT_EQ(r->Read(), 'h');
  EXPECT_EQ(r->Read(), 'i');
  EXPECT_TRUE(r->GetIsEOF());
  // With the file gone, opening the same path must fail with a message that names it.
  std::remove(path);
  try {
    TInputReaderFactory::CreateFromFile(path);
    FAIL();
  } catch (const EStreamError& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
  }
  EXPECT_THROW(TStreamInputReader(nullptr), EArgumentException);
}

}  // namespace
}  // namespace quillon::yaml

/*
 * Checks a text file writer whose output appears under the target name only on Close. Until then
 * an existing file keeps its content, even after Flush, and a builder released without Close
 * leaves no trace. The encoding decides the bytes written and whether a preamble comes first.
 * After Close the position and emptiness can no longer be asked for, but the file size can.
 */
#include "core/utils/buffered_text_file_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/utils/encodings.h"
#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

using testing::TempFolder;

TEST(BufferedTextFileBuilder, MarkEmptinessAndClose) {
  TempFolder temp;
  const std::string file = temp / "x.txt";
  auto builder = CreateBufferedTextFileBuilder(file, fmCreate, 131072, false, &TEncoding::Utf8());
  EXPECT_TRUE(builder->IsEmpty());
  // The three bytes of the UTF-8 preamble count towards the position but not as content, so the
  // builder still reports that it is empty.
  EXPECT_EQ(builder->GetPosition(), 3);
  builder->Write("a");
  EXPECT_FALSE(builder->IsEmpty());
  builder->WriteLine("caf\xC3\xA9");
  builder->WriteChar(U'\x20AC');
  builder->Close();
  // 3 for the preamble, 1 for "a", 5 for the word with its two-byte last letter, 1 for the line
  // feed and 3 for the euro sign.
  EXPECT_EQ(builder->GetFileSize(), 13);
  // The literal is split because a hex escape takes in all hex digits that follow, and the "a"
  // after \xBF would become part of it.
  EXPECT_EQ(TempFolder::Read(file), "\xEF\xBB\xBF" "acaf\xC3\xA9\n\xE2\x82\xAC");
  try {
    builder->GetPosition();
    FAIL() << "no exception";
  } catch (const EStreamError& e) {
    EXPECT_STREQ(e.what(), "File is Closed!");
  }
  EXPECT_THROW(builder->IsEmpty(), EStreamError);
  builder->Close();  // nothing when already closed

  // A null encoding writes no preamble and puts the accented letter in a single byte, 0xE9.
  auto ansi = CreateBufferedTextFileBuilder(temp / "a.txt", fmCreate, 16, false, nullptr);
  EXPECT_EQ(ansi->GetPosition(), 0);
  ansi->Write("caf\xC3\xA9");
  ansi->Close();
  EXPECT_EQ(TempFolder::Read(temp / "a.txt"), "caf\xE9");
}

TEST(BufferedTextFileBuilder, OldFileStaysUntilCloseAndDeleteOnClose) {
  TempFolder temp;
  const std::string file = temp.Write("old.txt", "old content");
  {
    auto builder = CreateBufferedTextFileBuilder(file, fmCreate, 64, true, &TEncoding::Utf8());
    builder->Write("new");
    builder->Flush();
    EXPECT_EQ(TempFolder::Read(file), "old content");
    builder->Close();
    EXPECT_EQ(TempFolder::Read(file), "\xEF\xBB\xBFnew");
  }
  // The flag passed as true deletes the file when the builder is released, not on Close: the file
  // was still readable just before the scope ended.
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
}

// An export that fails or is stopped lets its builder go unclosed: nothing it wrote gets a name.
TEST(BufferedTextFileBuilder, ReleasedUnclosedLeavesTheOldFileAndNoTemporary) {
  TempFolder temp;
  const std::string file = temp.Write("old.txt", "old content");
  {
    auto builder = CreateBufferedTextFileBuilder(file, fmCreate, 16, false, &TEncoding::Utf8());
    // 100 characters overflow the buffer of 16, so data has left memory before the builder is
    // dropped.
    builder->Write(std::string(100, 'x'));
    builder->Flush();
  }
  EXPECT_EQ(TempFolder::Read(file), "old content");
  // Counts the directory's entries: old.txt must be the only one, with no temporary beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()), {}), 1);
  {
    auto fresh = CreateBufferedTextFileBuilder(temp / "new.txt", fmCreate, 16, false, &TEncoding::Utf8());
    fresh->Write("partial");
  }
  EXPECT_FALSE(std::filesystem::exists(temp / "new.txt"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()), {}), 1);
}

TEST(BufferedTextFileBuilder, WithoutPreambleTheFileHoldsOnlyTheText) {
  TempFolder temp;
  // The last argument turns the preamble off although the encoding has one.
  auto builder = CreateBufferedTextFileBuilder(temp / "page.html", fmCreate, 16, false, &TEncoding::Utf8(), false);
  EXPECT_TRUE(builder->IsEmpty());
  builder->Write("caf\xC3\xA9");
  builder->Close();
  EXPECT_EQ(TempFolder::Read(temp / "page.html"), "caf\xC3\xA9");
}

}  // namespace
}  // namespace quillon

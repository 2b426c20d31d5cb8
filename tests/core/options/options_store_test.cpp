/*
 * Checks the readers, writers and stores that option objects use to reach the settings files.
 * Stores of the same file work on one shared image in memory: a write is visible to the others at
 * once and reaches the disk on Commit or when the store is destroyed. A key, which names the
 * section, has to be set before values are read or written. The later tests hold the file's lock
 * in child processes to show what happens to pending writes and first loads, and that two writing
 * processes do not overwrite each other.
 */
#include "core/options/options_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/base/exception.h"
#include "core/base/string_list.h"
#include "core/options/settings_image.h"
#include "core/utils/ini/mem_ini_file.h"
#include "core/utils/product_files.h"
#include "core/utils/temp_folder.h"
#include "platform/child_test_process.h"
#include "platform/file_mutex.h"
#include "platform/special_folders_sandbox.h"

namespace quillon {
namespace {

// The sandbox is a member, so it is set up before the constructor's body and removed after the
// destructor's: both shutdowns run while the settings paths point into it. The lock timeouts are
// shared by the whole process and have to be put back for the next test.
class OptionsStoreTest : public ::testing::Test {
 protected:
  OptionsStoreTest() { ShutDownOptionsStore(); }
  ~OptionsStoreTest() override {
    ShutDownOptionsStore();
    TSettingsImage::LockTimeouts() = TSettingsLockTimeouts{};
  }

  static std::string UserFile() { return testing::TempFolder::Read(GetProductUserIniFileName()); }

  SpecialFoldersSandbox sandbox_;
};

TEST_F(OptionsStoreTest, LineBreaksTravelAsMarks) {
  {
    auto writer = NewOptionsWriter(ktUser);
    writer->SetKey("Text", false);
    writer->WriteString("pair", "one\r\ntwo\r\n");
    // A lone line feed or carriage return gets the same mark as a pair, so this value comes back
    // with CRLF in both places and not as it was written.
    writer->WriteString("lone", "a\nb\rc");
    // A mark already in the text is stored unchanged but read as a line break, whatever its case.
    writer->WriteString("mark", "x{[crlf]}y{[CRLF]}");
    writer->Commit();
  }
  EXPECT_EQ(UserFile(), "\xEF\xBB\xBF[Text]\r\npair=one{[CRLF]}two{[CRLF]}\r\nlone=a{[CRLF]}b{[CRLF]}c\r\n"
                        "mark=x{[crlf]}y{[CRLF]}\r\n\r\n");
  // Without this the reader would be served from the image in memory and the file would not be
  // parsed.
  ShutDownOptionsStore();
  auto reader = NewOptionsReader(ktUser);
  reader->SetKey("text", false);
  EXPECT_EQ(reader->ReadString("pair", ""), "one\r\ntwo\r\n");
  EXPECT_EQ(reader->ReadString("lone", ""), "a\r\nb\r\nc");
  EXPECT_EQ(reader->ReadString("mark", ""), "x\r\ny\r\n");
  // The default goes through the same conversion as a stored value.
  EXPECT_EQ(reader->ReadString("missing", "d{[CrLf]}e"), "d\r\ne");
}

TEST_F(OptionsStoreTest, TypedValuesRoundTrip) {
  auto writer = NewOptionsWriter(ktMachine);
  writer->SetKey("Typed", false);
  writer->WriteBool("b", true);
  writer->WriteInteger("i", -42);
  writer->WriteFloat("f", 2.5);
  writer->WriteDate("d", EncodeDate(2024, 2, 29));
  writer->WriteDateTime("dt", EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 0, 0));
  writer->WriteTime("t", EncodeTime(7, 30, 15, 0));
  // A value without a name is dropped silently; it shows up neither in ValueExists nor in the list
  // of names below.
  writer->WriteString("", "ignored");
  // The same object seen through its reading interface, so the values are read back before any
  // commit.
  auto reader = Supports<IKWOptionsReader>(writer);
  ASSERT_TRUE(reader);
  EXPECT_TRUE(reader->ReadBool("b", false));
  EXPECT_EQ(reader->ReadInteger("i", 0), -42);
  EXPECT_DOUBLE_EQ(reader->ReadFloat("f", 0), 2.5);
  EXPECT_DOUBLE_EQ(reader->ReadDate("d", 0), EncodeDate(2024, 2, 29));
  // 13:05 is 785/1440 of a day and has no exact binary form, hence the tolerance; 1e-8 of a day is
  // just under a millisecond.
  EXPECT_NEAR(reader->ReadDateTime("dt", 0), EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 0, 0), 1e-8);
  EXPECT_NEAR(reader->ReadTime("t", 0), EncodeTime(7, 30, 15, 0), 1e-8);
  EXPECT_FALSE(reader->ValueExists(""));
  TStringList names;
  reader->ReadCurrentSectionNames(&names);
  EXPECT_EQ(names.CommaText(), "b,i,f,d,dt,t");
  EXPECT_EQ(writer->GetFilename(), GetProductIniFileName());
  writer->Commit();
  // The machine folder is made at first load.
  EXPECT_TRUE(std::filesystem::exists(GetProductIniFileName()));
}

TEST_F(OptionsStoreTest, KeyStackNestsSections) {
  auto store = std::make_shared<TKWOptionsStore>(ktUser);
  store->PushKey("A", false);
  EXPECT_EQ(store->CurrentSection(), "A");
  store->PushKey("B", false);
  // Nested keys are joined with an underscore into one flat section name, and PopKey returns to
  // the name before the push.
  EXPECT_EQ(store->CurrentSection(), "A_B");
  store->WriteInteger("v", 1);
  store->PopKey();
  EXPECT_EQ(store->CurrentSection(), "A");
  store->PopKey();
  EXPECT_EQ(store->CurrentSection(), "");
  EXPECT_TRUE(store->HasKey("a_b"));
  EXPECT_FALSE(store->HasKey("B"));
  TStringList sections;
  store->GetSectionNames(&sections);
  // Pushing a key creates no section: nothing was written while "A" was current, so only A_B
  // exists.
  EXPECT_EQ(sections.CommaText(), "A_B");
  EXPECT_THROW(store->GetSectionNames(nullptr), EAssertionFailed);
}

TEST_F(OptionsStoreTest, EveryValueOperationNeedsAKey) {
  auto store = std::make_shared<TKWOptionsStore>(ktUser);
  const std::function<void()> calls[] = {
      [&] { store->ReadString("x", ""); },           [&] { store->ReadInteger("x", 0); },
      [&] { store->ValueExists("x"); },               [&] { store->WriteString("x", "v"); },
      [&] { store->WriteBool("x", true); },           [&] {
        TStringList l;
        store->ReadCurrentSectionNames(&l);
      },
  };
  for (const auto& call : calls) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Key Name not set!");
    }
  }
  // The refused writes fail before they touch the image, so there is nothing to commit.
  EXPECT_FALSE(store->Modified());
}

TEST_F(OptionsStoreTest, ErasingAKeyReplacesTheSection) {
  {
    auto writer = NewOptionsWriter(ktUser);
    writer->SetKey("S", false);
    writer->WriteString("old", "1");
    writer->WriteString("kept", "1");
    writer->Commit();
  }
  {
    auto writer = NewOptionsWriter(ktUser);
    // True empties the section first. With false, old=1 would still be there beside the new value.
    writer->SetKey("S", true);
    writer->WriteString("kept", "2");
    writer->Commit();
  }
  EXPECT_EQ(UserFile(), "\xEF\xBB\xBF[S]\r\nkept=2\r\n\r\n");
}

TEST_F(OptionsStoreTest, StoresShareTheImageAndADroppedStoreCommits) {
  auto first = NewOptionsWriter(ktUser);
  auto second = NewOptionsWriter(ktUser);
  first->SetKey("S", false);
  second->SetKey("S", false);
  first->WriteString("a", "1");
  EXPECT_EQ(Supports<IKWOptionsReader>(second)->ReadString("a", ""), "1");
  second->WriteString("b", "2");
  // Commits the image, not just this writer's values, so the a=1 written through the other one is
  // saved as well.
  second->Commit();
  EXPECT_EQ(UserFile(), "\xEF\xBB\xBF[S]\r\na=1\r\nb=2\r\n\r\n");
  first->WriteString("c", "3");
  first.reset();
  EXPECT_EQ(UserFile(), "\xEF\xBB\xBF[S]\r\na=1\r\nb=2\r\nc=3\r\n\r\n");
}

TEST_F(OptionsStoreTest, ALockedFileKeepsPendingWritesForTheNextCommit) {
  // Keeps the wait short; the same number appears in the expected message.
  TSettingsImage::LockTimeouts().Commit = 100;
  auto writer = NewOptionsWriter(ktUser);
  writer->SetKey("S", false);
  writer->WriteString("k", "v");
  testing::ChildTestProcess holder("hold-lock", GetProductUserIniFileName());
  // Blocks until the child reports that it has the lock; otherwise the commit could get there
  // first and succeed.
  ASSERT_EQ(holder.ReadReport(), "locked");
  try {
    writer->Commit();
    FAIL() << "committed under another process's lock";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Timed out waiting 100ms for lock on file " + GetProductUserIniFileName());
  }
  writer.reset();  // the failing commit of the destructor is swallowed
  EXPECT_FALSE(std::filesystem::exists(GetProductUserIniFileName()));
  // The lock goes with the process, and Wait() makes sure the process has ended before the next
  // commit.
  holder.Kill();
  holder.Wait();
  auto next = NewOptionsWriter(ktUser);
  // This writer has written nothing itself. The k=v it saves was left pending in the shared image,
  // which outlived the writer that failed.
  next->Commit();
  EXPECT_EQ(UserFile(), "\xEF\xBB\xBF[S]\r\nk=v\r\n\r\n");
}

TEST_F(OptionsStoreTest, ALockedFileAtFirstLoadFailsAndTheNextStoreTriesAgain) {
  TSettingsImage::LockTimeouts().MachineLoad = 100;
  {
    testing::ChildTestProcess holder("hold-machine-lock", GetProductIniFileName());
    ASSERT_EQ(holder.ReadReport(), "locked");
    // The image is loaded when the reader is created, so the failure appears here and not at the
    // first read. The block then ends the child, and the next reader loads anew because no
    // half-made image was kept.
    EXPECT_THROW(NewOptionsReader(ktMachine), Exception);
  }
  EXPECT_NO_THROW(NewOptionsReader(ktMachine));
}

// A suite of its own, so the test runner can run it beside the others: every commit of the
// two children puts the file on the disk.
class SettingsAcrossProcessesTest : public OptionsStoreTest {};

TEST_F(SettingsAcrossProcessesTest, TwoProcessesWritingDifferentKeysLoseNothing) {
  constexpr int kCount = 1000;
  {
    // Both children are started before either report is read, so their commits overlap. If a
    // commit replaced the file with its own view alone, keys of the other child would be missing.
    testing::ChildTestProcess a("write-settings", "a:" + std::to_string(kCount));
    testing::ChildTestProcess b("write-settings", "b:" + std::to_string(kCount));
    EXPECT_EQ(a.ReadReport(), "done");
    EXPECT_EQ(b.ReadReport(), "done");
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);
  }
  // Parses the file directly, past the store and its image, so the check sees what is on disk.
  TMemIniFile ini(GetProductUserIniFileName());
  TStringList names;
  ini.ReadSection("Shared", names);
  EXPECT_EQ(names.Count(), 2 * kCount);
  for (int i = 0; i < kCount; ++i) {
    // The default -1 is no valid value, so a missing key cannot pass; with 0, a lost "a0" would go
    // unnoticed. ASSERT stops at the first loss.
    ASSERT_EQ(ini.ReadInteger("Shared", "a" + std::to_string(i), -1), i);
    ASSERT_EQ(ini.ReadInteger("Shared", "b" + std::to_string(i), -1), i);
  }
}

}  // namespace
}  // namespace quillon

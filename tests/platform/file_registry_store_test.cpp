/*
 * Drives the file-backed registry store through its own calls, and the text format beneath it
 * through TRegistryHive and TRegistryKey. The fixture points one store at a user and a machine
 * folder inside a temporary folder; several tests then build a second store on the same folders,
 * so that what it reads can only have come from the files. Two kinds of failure are told apart
 * throughout: a false return for a key, value or root that cannot be reached, and
 * ERegistryStoreError for damaged files, names past the limits, failed writes and stops.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/utils/temp_folder.h"
#include "platform/registry_hive.h"
#include "platform/registry_store.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using Root = TRegistryRoot;

// folder_ is declared before store_, so the store is destroyed first, while its folder object
// still exists. SetUp does not create the user and machine folders; a test that writes a store
// file by hand has to make the folder itself first.
class FileRegistryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { store_ = NewFileRegistryStore(User(), Machine()); }

  std::string User() const { return folder_ / "user"; }
  std::string Machine() const { return folder_ / "machine"; }
  // The terminating NUL is part of the data of a REG_SZ value, so Text("x") holds two bytes.
  // Comparisons with stored text depend on it: the file spells the same value as "x\0".
  static TRegistryValue Text(std::string text) { return {REG_SZ, std::move(text) + '\0'}; }

  quillon::testing::TempFolder folder_;
  std::shared_ptr<IRegistryStore> store_;
};

// Binary data is built with explicit lengths because a plain literal would end at its first NUL:
// "a\0b\0\0" has to arrive as five bytes, not one. The text entries carry quotes, backslashes,
// line breaks, control bytes and multi-byte UTF-8, which would break a line-based file if they
// were written raw.
TEST_F(FileRegistryStoreTest, EveryValueTypeSurvivesTheFile) {
  const std::pair<std::string, TRegistryValue> values[] = {
      {"", Text("default value")},
      {"Text", Text("quote \" backslash \\ tab \t line\r\nbreak \x01\x7F caf\xC3\xA9 \xF0\x9F\x98\x80")},
      {"Expand", {REG_EXPAND_SZ, std::string("%HOME%/bin\0", 11)}},
      {"Multi", {REG_MULTI_SZ, std::string("a\0b\0\0", 5)}},
      {"Count", {REG_DWORD, std::string("\x2A\0\0\0", 4)}},
      {"Big", {REG_QWORD, std::string("\1\2\3\4\5\6\7\x80", 8)}},
      {"Blob", {REG_BINARY, std::string("\0\xFF\n\"\\", 5)}},
      {"Empty blob", {REG_BINARY, ""}},
      {"Odd type", {1234567, "raw"}},
      {"name with \"quotes\" and \\", Text("")},
  };
  for (const auto& [name, value] : values) ASSERT_TRUE(store_->WriteValue(Root::CurrentUser, "Software\\Test", name, value));

  // A new store has nothing in memory from the writes above, so these reads go through the file.
  auto reopened = NewFileRegistryStore(User(), Machine());
  for (const auto& [name, value] : values) {
    TRegistryValue read;
    ASSERT_TRUE(reopened->ReadValue(Root::CurrentUser, "Software\\Test", name, read)) << name;
    EXPECT_EQ(read, value) << name;
  }
  std::vector<std::string> names;
  ASSERT_TRUE(reopened->ValueNames(Root::CurrentUser, "software\\TEST", names));
  ASSERT_EQ(names.size(), std::size(values));
  // Value names come back in the order they were first written, not sorted, and the default
  // value's empty name keeps its place among them.
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], values[i].first);
}

// Keys are found without regard to case, but the first spelling is the one that stays. Subkey
// names come back sorted, also without regard to case: a plain byte order would put "Tool" first,
// since 'T' sorts below 'a', while the expected order is alpha, beta, Tool.
TEST_F(FileRegistryStoreTest, NamesIgnoreCaseAndKeepTheirSpelling) {
  ASSERT_TRUE(store_->CreateKey(Root::LocalMachine, "Software\\Maker\\Tool"));
  ASSERT_TRUE(store_->CreateKey(Root::LocalMachine, "software\\maker\\beta"));
  ASSERT_TRUE(store_->CreateKey(Root::LocalMachine, "SOFTWARE\\MAKER\\alpha"));
  ASSERT_TRUE(store_->WriteValue(Root::LocalMachine, "Software\\Maker", "Value", Text("one")));
  // Replaces the data of "Value" instead of adding a second entry; the old spelling remains
  // although the new one is in capitals.
  ASSERT_TRUE(store_->WriteValue(Root::LocalMachine, "SOFTWARE\\maker", "VALUE", Text("two")));
  std::vector<std::string> names;
  ASSERT_TRUE(store_->SubKeyNames(Root::LocalMachine, "Software\\Maker", names));
  EXPECT_EQ(names, (std::vector<std::string>{"alpha", "beta", "Tool"}));
  // names still holds the three subkeys from the call before, so the call has to replace the
  // contents of the list rather than append to it.
  ASSERT_TRUE(store_->ValueNames(Root::LocalMachine, "Software\\Maker", names));
  EXPECT_EQ(names, std::vector<std::string>{"Value"});
  TRegistryValue read;
  ASSERT_TRUE(store_->ReadValue(Root::LocalMachine, "software\\MAKER", "value", read));
  EXPECT_EQ(read, Text("two"));
  ASSERT_TRUE(store_->SubKeyNames(Root::LocalMachine, "", names));
  EXPECT_EQ(names, std::vector<std::string>{"Software"});
}

// The same key and value name is written under three roots with different data, so a root that
// shared its storage with another would show the wrong text. Only the current user's file lies in
// the user folder; the other two lie in the machine folder.
TEST_F(FileRegistryStoreTest, RootsAreSeparateAndLiveInTheirFolders) {
  ASSERT_TRUE(store_->WriteValue(Root::CurrentUser, "Key", "V", Text("user")));
  ASSERT_TRUE(store_->WriteValue(Root::LocalMachine, "Key", "V", Text("machine")));
  ASSERT_TRUE(store_->WriteValue(Root::ClassesRoot, "Key", "V", Text("classes")));
  EXPECT_TRUE(fs::exists(fs::path(User()) / "HKEY_CURRENT_USER.store"));
  EXPECT_TRUE(fs::exists(fs::path(Machine()) / "HKEY_LOCAL_MACHINE.store"));
  EXPECT_TRUE(fs::exists(fs::path(Machine()) / "HKEY_CLASSES_ROOT.store"));
  // Masking with perms::all drops the set-id and sticky bits, leaving the nine access bits to
  // compare: the owner has all three of theirs, group and others none.
  EXPECT_EQ(fs::status(User()).permissions() & fs::perms::all, fs::perms::owner_all);
  TRegistryValue read;
  ASSERT_TRUE(store_->ReadValue(Root::CurrentUser, "Key", "V", read));
  EXPECT_EQ(read, Text("user"));
  // A root that nothing was written to reports its keys as absent; it does not raise an error.
  EXPECT_FALSE(store_->KeyExists(Root::Users, "Key"));
}

TEST_F(FileRegistryStoreTest, PathsAndRootsThatFail) {
  // With a\b in place, a lookup that skipped empty names would find it for the path with a doubled
  // separator below. The false results therefore come from the form of the path, not from a
  // missing key.
  ASSERT_TRUE(store_->CreateKey(Root::CurrentUser, "a\\b"));
  // The bad paths each contain an empty name: in the middle, at the start, or after two trailing
  // separators. The other entries have a well-formed path under a root that the store does not
  // serve, among them a bare number cast to the root type.
  const struct {
    Root root;
    std::string_view key;
  } invalid[] = {{Root::CurrentUser, "a\\\\b"}, {Root::CurrentUser, "\\a"}, {Root::PerformanceData, "a"},
                 {Root::DynData, "a"},          {Root(5), "a"},             {Root::CurrentUser, "a\\\\"}};
  // Every operation has to answer false for every entry. None may throw, since an exception
  // leaving the loop would fail the test, so callers can treat a bad path like a missing key.
  for (const auto& c : invalid) {
    SCOPED_TRACE(std::string(c.key) + " under " + std::to_string(uint32_t(c.root)));
    TRegistryValue value;
    std::vector<std::string> names;
    EXPECT_FALSE(store_->KeyExists(c.root, c.key));
    EXPECT_FALSE(store_->CreateKey(c.root, c.key));
    EXPECT_FALSE(store_->WriteValue(c.root, c.key, "v", Text("x")));
    EXPECT_FALSE(store_->ReadValue(c.root, c.key, "v", value));
    EXPECT_FALSE(store_->DeleteValue(c.root, c.key, "v"));
    EXPECT_FALSE(store_->DeleteKey(c.root, c.key, true));
    EXPECT_FALSE(store_->ValueNames(c.root, c.key, names));
    EXPECT_FALSE(store_->SubKeyNames(c.root, c.key, names));
  }
  // One trailing "\" is allowed; the empty path is the root.
  EXPECT_TRUE(store_->KeyExists(Root::CurrentUser, "a\\b\\"));
  EXPECT_TRUE(store_->KeyExists(Root::CurrentUser, ""));
  EXPECT_FALSE(store_->KeyExists(Root::CurrentUser, "a\\c"));
  TRegistryValue value;
  // The key exists here and only the value is missing, which gives the same false as a missing
  // key.
  EXPECT_FALSE(store_->ReadValue(Root::CurrentUser, "a\\b", "missing", value));
  EXPECT_FALSE(store_->DeleteValue(Root::CurrentUser, "a\\b", "missing"));
}

// Walks one small tree through both kinds of deletion. A non-recursive delete looks only at the
// key's own subkeys: Middle is refused while Leaf exists and goes once Leaf is gone, although its
// sibling Empty is still there. Values do not hold a key back, as Leaf is deleted with one inside.
TEST_F(FileRegistryStoreTest, KeysWithSubkeysGoOnlyWhenRecursive) {
  ASSERT_TRUE(store_->WriteValue(Root::CurrentUser, "Top\\Middle\\Leaf", "v", Text("x")));
  ASSERT_TRUE(store_->CreateKey(Root::CurrentUser, "Top\\Empty"));
  EXPECT_FALSE(store_->DeleteKey(Root::CurrentUser, "Top\\Middle", false));
  EXPECT_TRUE(store_->KeyExists(Root::CurrentUser, "Top\\Middle\\Leaf"));
  EXPECT_TRUE(store_->DeleteKey(Root::CurrentUser, "Top\\Middle\\Leaf", false));
  EXPECT_TRUE(store_->DeleteKey(Root::CurrentUser, "Top\\Middle", false));
  // Middle and Leaf were both deleted above, so this single write has to make the whole missing
  // part of the path again.
  ASSERT_TRUE(store_->WriteValue(Root::CurrentUser, "Top\\Middle\\Leaf", "v", Text("x")));
  EXPECT_TRUE(store_->DeleteKey(Root::CurrentUser, "TOP", true));
  EXPECT_FALSE(store_->KeyExists(Root::CurrentUser, "Top"));
  // Deleting what is already gone returns false, even when recursive.
  EXPECT_FALSE(store_->DeleteKey(Root::CurrentUser, "Top", true));
  EXPECT_FALSE(store_->DeleteKey(Root::CurrentUser, "", true));  // the root stays
  // Keys without values survive in the file.
  ASSERT_TRUE(store_->CreateKey(Root::CurrentUser, "Lonely\\Key"));
  EXPECT_TRUE(NewFileRegistryStore(User(), Machine())->KeyExists(Root::CurrentUser, "lonely\\key"));
}

// A damaged file has to stop writers as well as readers. A store that took the unreadable file for
// an empty one would write back only its own change and lose the rest.
TEST_F(FileRegistryStoreTest, DamagedFileIsReportedAndNeverOverwritten) {
  ASSERT_TRUE(store_->WriteValue(Root::CurrentUser, "Key", "V", Text("x")));
  fs::path file = fs::path(User()) / "HKEY_CURRENT_USER.store";
  std::ofstream(file, std::ios::app) << "value \"broken\n";
  try {
    TRegistryValue value;
    store_->ReadValue(Root::CurrentUser, "Key", "V", value);
    // FAIL returns from the test, so the size check below runs only after the read has thrown.
    FAIL() << "no exception";
  } catch (const ERegistryStoreError& error) {
    EXPECT_NE(error.Message().find(file.string()), std::string::npos) << error.Message();
    EXPECT_NE(error.Message().find("line 4"), std::string::npos) << error.Message();
  }
  auto size = fs::file_size(file);
  EXPECT_THROW(store_->WriteValue(Root::CurrentUser, "Key", "W", Text("y")), ERegistryStoreError);
  EXPECT_EQ(fs::file_size(file), size);
}

// The folder is left readable and searchable but not writable, so no file can be created or
// renamed in it, while the existing store file can still be opened. Root is not held to these
// permission bits, hence the skip.
TEST_F(FileRegistryStoreTest, UnwritableFolderRaises) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  ASSERT_TRUE(store_->WriteValue(Root::LocalMachine, "Key", "V", Text("x")));
  fs::permissions(Machine(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_THROW(store_->WriteValue(Root::LocalMachine, "Key", "W", Text("y")), ERegistryStoreError);
  EXPECT_TRUE(store_->KeyExists(Root::LocalMachine, "Key"));  // reading still works
}

TEST(RegistryHiveTest, RejectsWhatItDoesNotKnow) {
  const std::pair<std::string_view, std::string_view> damaged[] = {
      {"something else\n", "line 1"},
      {"QUILLON-REGISTRY 1\nkeys \"a\"\n", "line 2"},
      {"QUILLON-REGISTRY 1\nkey \"a\"\nvalue \"v\" sz \"open\n", "line 3"},
      {"QUILLON-REGISTRY 1\nkey \"a\"\nvalue \"v\" sz \"bad \\q escape\"\n", "line 3"},
      {"QUILLON-REGISTRY 1\nkey \"a\"\nvalue \"v\" sz \"cut \\x4\"\n", "line 3"},
      {"QUILLON-REGISTRY 1\nkey \"a\"\nvalue \"v\" strange \"x\"\n", "line 3"},
      {"QUILLON-REGISTRY 1\nkey \"a\"\nvalue \"v\" dword hex:123\n", "line 3"},
      {"QUILLON-REGISTRY 1\nkey \"a\"\nvalue \"v\" dword hex:zz\n", "line 3"},
      {"QUILLON-REGISTRY 1\nkey \"a\"\nvalue \"v\" 99999999999 hex:\n", "line 3"},
      {"QUILLON-REGISTRY 1\nkey \"a\"\nvalue \"v\" sz \"x\" extra\n", "line 3"},
      {"QUILLON-REGISTRY 1\nkey \"a\\\\b\"\n", "line 2"},
      {"QUILLON-REGISTRY 1\nkey \"\"\n", "line 2"},
      {"QUILLON-REGISTRY 1\nvalue\n", "line 2"},
      {"QUILLON-REGISTRY 2\nkey 2 \"a\"\n", "line 2"},  // deeper than its parent + 1
      {"QUILLON-REGISTRY 2\nkey 1 \"a\"\nkey 3 \"b\"\n", "line 3"},
      {"QUILLON-REGISTRY 2\nkey 0 \"a\"\n", "line 2"},
      {"QUILLON-REGISTRY 2\nkey x \"a\"\n", "line 2"},
      {"QUILLON-REGISTRY 2\nkey 99999999999999999999999 \"a\"\n", "line 2"},
      {"QUILLON-REGISTRY 2\nkey \"a\"\n", "line 2"},
      {"QUILLON-REGISTRY 2\nkey 1 \"a\" \"b\"\n", "line 2"},
      {"QUILLON-REGISTRY 2\nkey 1\n", "line 2"},
      {"QUILLON-REGISTRY 3\n", "line 1"},
  };
  for (const auto& [text, line] : damaged) {
    try {
      // Only the exception matters here. A text that parses is recorded with ADD_FAILURE, which
      // lets the remaining entries run.
      TRegistryHive::Parse(text, "hive.store");
      ADD_FAILURE() << "accepted: " << text;
    } catch (const ERegistryStoreError& error) {
      EXPECT_NE(error.Message().find(line), std::string::npos) << error.Message();
    }
  }
  // Empty text is accepted without a header and is not treated as damage.
  EXPECT_NO_THROW(TRegistryHive::Parse("", "empty.store"));
  // A blank line is skipped, and a type may be given as a number: 4 is REG_DWORD, and hex:01000000
  // gives the bytes 01 00 00 00 in the order written.
  TRegistryHive hive = TRegistryHive::Parse("QUILLON-REGISTRY 1\n\nkey \"a\" \"b\"\nvalue \"v\" 4 hex:01000000\n", "x");
  std::vector<std::string_view> names{"A", "B"};
  ASSERT_NE(hive.Find(names), nullptr);
  EXPECT_EQ(hive.Find(names)->Value("V")->Data, std::string("\1\0\0\0", 4));
}

// A path at the registry's limits is made; one past them is refused with the limit named, and
// the store is left as it was.
TEST_F(FileRegistryStoreTest, KeysPastTheRegistryLimitsAreRefused) {
  // Repeats one name depth times with separators between: path(3, "k") is k\k\k.
  auto path = [](std::size_t depth, const std::string& name) {
    std::string key = name;
    for (std::size_t i = 1; i < depth; ++i) key += "\\" + name;
    return key;
  };
  // The two strings pin down the unit of length. The emoji string is refused with 128 code points,
  // and the accents are allowed with 510 bytes, so neither code points nor bytes are counted, but
  // UTF-16 units.
  std::string emoji;
  for (int i = 0; i < 128; ++i) emoji += "\xF0\x9F\x98\x80";  // 256 UTF-16 units in 512 bytes
  std::string accents;
  for (int i = 0; i < 255; ++i) accents += "\xC3\xA9";  // 255 units in 510 bytes
  // Puts a file in place before any case runs, so that there are stored bytes to compare whichever
  // case comes first.
  ASSERT_TRUE(store_->WriteValue(Root::CurrentUser, "Seed", "v", Text("x")));
  const fs::path file = fs::path(User()) / "HKEY_CURRENT_USER.store";

  const struct {
    std::string key;
    std::string value;
    const char* refusal;  // nullptr: allowed
  } cases[] = {
      {path(512, "k"), "v", nullptr},
      {path(513, "k"), "v", "Registry key path is 513 levels deep; at most 512 are allowed: \"HKEY_CURRENT_USER\\k\\k"},
      {path(20000, "k"), "v", "20000 levels deep"},
      {std::string(255, 'n'), "v", nullptr},
      {"a\\" + std::string(256, 'n'), "v", "Registry key name is 256 characters long; at most 255 are allowed"},
      {accents, "v", nullptr},
      {emoji, "v", "Registry key name is 256 characters long"},
      {"a", std::string(16383, 'v'), nullptr},
      {"a", std::string(16384, 'v'), "Registry value name is 16384 characters long; at most 16383 are allowed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key.substr(0, 40) + " / " + c.value.substr(0, 20));
    if (c.refusal == nullptr) {
      EXPECT_TRUE(store_->CreateKey(Root::CurrentUser, c.key));
      EXPECT_TRUE(store_->WriteValue(Root::CurrentUser, c.key, c.value, Text("x")));
      TRegistryValue read;
      // Reads through a new store, so a path at the limit has to survive being written and parsed
      // again, not only being accepted.
      EXPECT_TRUE(NewFileRegistryStore(User(), Machine())->ReadValue(Root::CurrentUser, c.key, c.value, read));
      continue;
    }
    // The lambda is called at once and its stream closes when it returns, so the file is not held
    // open while the refused operations run.
    const std::string before = [&] {
      std::ifstream in(file, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // CreateKey takes no value name and would succeed where only the value name is too long. Such
    // a case starts at operation 1, the write; a refused key goes through both.
    const bool keyRefused = std::string_view(c.refusal).find("value name") == std::string_view::npos;
    for (int operation = keyRefused ? 0 : 1; operation < 2; ++operation) {
      try {
        if (operation == 0) store_->CreateKey(Root::CurrentUser, c.key);
        if (operation == 1) store_->WriteValue(Root::CurrentUser, c.key, c.value, Text("x"));
        ADD_FAILURE() << "accepted, operation " << operation;
      } catch (const ERegistryStoreError& error) {
        EXPECT_NE(error.Message().find(c.refusal), std::string::npos) << error.Message();
        // The path of 20000 levels is 39999 characters long, 20000 letters and 19999 separators,
        // so a message that quoted it whole would fail here.
        EXPECT_LT(error.Message().size(), 400u) << "a message shows the beginning of a long path only";
      }
    }
    std::ifstream in(file, std::ios::binary);
    // The comparison covers every byte, so even a rewrite that only reordered or reformatted the
    // file would show.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
  }
}

// Each key's line holds its own name, never its parents': a chain of keys as deep as the
// registry allows takes room in proportion to the keys.
TEST_F(FileRegistryStoreTest, TheStoreGrowsWithItsKeysNotWithTheirDepth) {
  const std::string name(40, 'k');
  // Grows into 512 names of 40 characters, the deepest path that is allowed.
  std::string key = name;
  for (int i = 1; i < 512; ++i) key += "\\" + name;
  ASSERT_TRUE(store_->WriteValue(Root::CurrentUser, key, "v", Text("x")));
  const auto size = fs::file_size(fs::path(User()) / "HKEY_CURRENT_USER.store");
  // The bound is 512 * 56 + 100 = 28772 bytes. The 16 extra bytes per key leave room for the
  // keyword, the depth, the quotes and the line end. With the whole path on each line, the names
  // alone would take 40 * (1 + 2 + ... + 512) = 5253120 bytes.
  EXPECT_LT(size, 512u * (name.size() + 16) + 100) << "the whole path stored per key grows with the square";
  std::vector<std::string> names;
  // Cutting 41 characters takes off the last name and its separator, which leaves the parent at
  // level 511.
  ASSERT_TRUE(NewFileRegistryStore(User(), Machine())->SubKeyNames(Root::CurrentUser, key.substr(0, key.size() - 41), names));
  EXPECT_EQ(names, std::vector<std::string>{name});
}

// A store written in the earlier form, where each key line spelt the whole path, still reads;
// the next change writes it in the current form with everything it held.
TEST_F(FileRegistryStoreTest, AStoreInTheEarlierFormIsReadAndRewrittenInTheCurrentOne) {
  fs::create_directories(User());
  const fs::path file = fs::path(User()) / "HKEY_CURRENT_USER.store";
  // The bare "key" line stands for the root itself, so the value after it is the root's default
  // value. The stream is a temporary and closes at the end of the statement, before the store
  // reads the file.
  std::ofstream(file) << "QUILLON-REGISTRY 1\n"
                      << "key\nvalue \"\" sz \"root default\\0\"\n"
                      << "key \"Software\"\n"
                      << "key \"Software\" \"Maker\"\nvalue \"Count\" dword hex:2a000000\n"
                      << "key \"Software\" \"Maker\" \"Empty\"\n"
                      << "key \"Other\"\nvalue \"Name\" sz \"x\\0\"\n";
  // Runs once on the earlier form and once on the rewritten file, so both have to give the same
  // values. A failed ASSERT returns from the lambda only, not from the test.
  auto check = [&](IRegistryStore& store) {
    TRegistryValue value;
    ASSERT_TRUE(store.ReadValue(Root::CurrentUser, "", "", value));
    EXPECT_EQ(value, Text("root default"));
    ASSERT_TRUE(store.ReadValue(Root::CurrentUser, "Software\\Maker", "Count", value));
    EXPECT_EQ(value, (TRegistryValue{REG_DWORD, std::string("\x2a\0\0\0", 4)}));
    EXPECT_TRUE(store.KeyExists(Root::CurrentUser, "Software\\Maker\\Empty"));
    ASSERT_TRUE(store.ReadValue(Root::CurrentUser, "Other", "Name", value));
    EXPECT_EQ(value, Text("x"));
  };
  check(*store_);
  // Changes a key that check does not look at in full, so whatever the second check finds had to
  // be carried over by the rewrite.
  ASSERT_TRUE(store_->WriteValue(Root::CurrentUser, "Other", "New", Text("y")));
  std::ifstream in(file);
  std::string header;
  std::getline(in, header);
  EXPECT_EQ(header, "QUILLON-REGISTRY 2");
  // A new store is used so that the answers come from the rewritten file.
  check(*NewFileRegistryStore(User(), Machine()));
}

// A store from before the limits may hold keys far deeper than they allow: it is read,
// rewritten and deleted from without recursing once per level.
TEST_F(FileRegistryStoreTest, AStoredChainPastTheLimitsIsReadRewrittenAndDeleted) {
  fs::create_directories(User());
  const fs::path file = fs::path(User()) / "HKEY_CURRENT_USER.store";
  {
    // The inner scope closes the stream, so the whole chain is on disk before the store opens the
    // file.
    std::ofstream out(file);
    out << "QUILLON-REGISTRY 2\n";
    // Each line is one level deeper than the line before, which makes a single chain of 50000
    // keys, nearly a hundred times the limit of 512. One stack frame per level could exhaust the
    // stack at that depth.
    for (int depth = 1; depth <= 50000; ++depth) out << "key " << depth << " \"k\"\n";
    out << "value \"deepest\" sz \"x\\0\"\n";
  }
  // The new key is unrelated to the chain, but the write has to load the chain and put it back,
  // which takes both reading and writing through the full depth.
  ASSERT_TRUE(store_->WriteValue(Root::CurrentUser, "Elsewhere", "v", Text("y")));
  std::vector<std::string> names;
  ASSERT_TRUE(store_->SubKeyNames(Root::CurrentUser, "", names));
  EXPECT_EQ(names, (std::vector<std::string>{"Elsewhere", "k"}));
  // The path itself is one level long and within the limits; only what hangs below it is too deep.
  EXPECT_TRUE(store_->DeleteKey(Root::CurrentUser, "k", true));
  EXPECT_FALSE(store_->KeyExists(Root::CurrentUser, "k"));
  // The header, "Elsewhere" and its value fit well within 200 bytes, so the limit shows that the
  // chain has left the file and not just the lookup.
  EXPECT_LT(fs::file_size(file), 200u);
}

// Every writer changes the same file; each change must survive the others.
TEST_F(FileRegistryStoreTest, ConcurrentThreadsLoseNothing) {
  constexpr int kThreads = 6;
  constexpr int kWrites = 25;
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it while the threads run. Each
    // thread makes a store of its own, so the writers have to be kept apart between store objects
    // and not merely inside one.
    threads.emplace_back([&, t] {
      auto store = NewFileRegistryStore(User(), Machine());
      for (int i = 0; i < kWrites; ++i) {
        std::string name = "t" + std::to_string(t) + "-" + std::to_string(i);
        // Failures are counted in an atomic and checked after the join, since several threads may
        // report at once.
        if (!store->WriteValue(Root::CurrentUser, "Shared", name, Text(name))) ++failures;
        if (!store->CreateKey(Root::CurrentUser, "Shared\\" + name)) ++failures;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  std::vector<std::string> values, keys;
  ASSERT_TRUE(store_->ValueNames(Root::CurrentUser, "Shared", values));
  ASSERT_TRUE(store_->SubKeyNames(Root::CurrentUser, "Shared", keys));
  // Names carry the thread and the round, so none coincide: 6 * 25 = 150 values and as many
  // subkeys. A smaller count means that one writer's change was overwritten by another's.
  EXPECT_EQ(values.size(), std::size_t(kThreads * kWrites));
  EXPECT_EQ(keys.size(), std::size_t(kThreads * kWrites));
}

TEST_F(FileRegistryStoreTest, ConcurrentProcessesLoseNothing) {
  constexpr int kProcesses = 4;
  constexpr int kWrites = 25;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child has its own copy of the test's state, so a failed expectation in it would not
    // reach the parent; it reports through its exit status instead. It leaves by _exit, because
    // returning would run the remaining tests a second time and exit handlers meant for the
    // parent.
    if (child == 0) {
      int status = 0;
      try {
        auto store = NewFileRegistryStore(User(), Machine());
        for (int i = 0; i < kWrites; ++i) {
          std::string name = "p" + std::to_string(p) + "-" + std::to_string(i);
          if (!store->WriteValue(Root::LocalMachine, "Shared", name, Text(name))) status = 1;
        }
      } catch (...) {
        // Catches everything so that no exception can carry the child back into the test
        // framework.
        status = 2;
      }
      ::_exit(status);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status, so WIFEXITED is checked before the status is
    // read.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<std::string> values;
  ASSERT_TRUE(store_->ValueNames(Root::LocalMachine, "Shared", values));
  EXPECT_EQ(values.size(), std::size_t(kProcesses * kWrites));
}

// A read takes one key out of the text: its values in their order, its subkeys' names, and
// nothing of its siblings or of keys of the same name elsewhere, in both stored forms.
TEST(RegistryHiveTest, OneKeyIsReadOutOfTheWholeText) {
  // Both texts describe one tree in which the name B occurs at the top, under A and under itself.
  // A reader that matched the last name alone, without its parents, would mix up their values.
  const std::string_view depthForm =
      "QUILLON-REGISTRY 2\n"
      "value \"top\" sz \"t\"\n"
      "key 1 \"A\"\n"
      "value \"v\" sz \"a\"\n"
      "key 2 \"B\"\n"
      "value \"v\" sz \"ab\"\n"
      "value \"w\" sz \"ab2\"\n"
      "key 3 \"C\"\n"
      "value \"v\" sz \"abc\"\n"
      "key 2 \"D\"\n"
      "key 1 \"B\"\n"
      "value \"v\" sz \"b\"\n"
      "key 2 \"B\"\n"
      "value \"v\" sz \"bb\"\n";
  // Here "B" "B" comes before "B", so a key may be implied by its subkey's line and receive its
  // own values later. Reading B has to gather both parts: the subkey from the first line and v=b
  // from the second.
  const std::string_view pathForm =
      "QUILLON-REGISTRY 1\n"
      "value \"top\" sz \"t\"\n"
      "key \"A\"\n"
      "value \"v\" sz \"a\"\n"
      "key \"A\" \"B\"\n"
      "value \"v\" sz \"ab\"\n"
      "value \"w\" sz \"ab2\"\n"
      "key \"A\" \"B\" \"C\"\n"
      "value \"v\" sz \"abc\"\n"
      "key \"A\" \"D\"\n"
      "key \"B\" \"B\"\n"
      "value \"v\" sz \"bb\"\n"
      "key \"B\"\n"
      "value \"v\" sz \"b\"\n";
  const struct {
    std::vector<std::string_view> Names;
    std::vector<std::string> Values;  // name=data, in order
    std::vector<std::string> SubKeys;
  } cases[] = {
      {{}, {"top=t"}, {"A", "B"}},
      {{"a"}, {"v=a"}, {"B", "D"}},
      {{"A", "b"}, {"v=ab", "w=ab2"}, {"C"}},
      {{"A", "B", "C"}, {"v=abc"}, {}},
      {{"A", "D"}, {}, {}},
      {{"B"}, {"v=b"}, {"B"}},
      {{"B", "B"}, {"v=bb"}, {}},
  };
  for (const std::string_view text : {depthForm, pathForm}) {
    for (const auto& wanted : cases) {
      SCOPED_TRACE(std::string(text.substr(0, 18)) + " " + std::to_string(wanted.Names.size()));
      const std::optional<TRegistryKey> key = TRegistryHive::ParseKey(text, "hive.store", wanted.Names);
      ASSERT_TRUE(key.has_value());
      std::vector<std::string> values;
      for (const std::string& name : key->ValueNames()) {
        const std::string& data = key->Value(name)->Data;
        // Data is cut at its first NUL for display. These texts store none, so find gives npos and
        // substr keeps the whole string.
        values.push_back(name + "=" + data.substr(0, data.find('\0')));
      }
      EXPECT_EQ(values, wanted.Values);
      EXPECT_EQ(key->SubKeyNames(), wanted.SubKeys);
    }
    // Each of these paths uses names that exist elsewhere in the tree: C only below A\B, D below A
    // but not below C, and A only at the top. The answer is an empty optional, not an exception.
    for (const std::vector<std::string_view>& missing :
         {std::vector<std::string_view>{"C"}, {"A", "C"}, {"A", "B", "C", "D"}, {"B", "A"}}) {
      EXPECT_FALSE(TRegistryHive::ParseKey(text, "hive.store", missing).has_value());
    }
  }
}

// A key of many values keeps one of each name (without regard to case) in the order made, as
// values are set, replaced and removed.
TEST(RegistryHiveTest, AKeyOfManyValuesKeepsEachNameOnce) {
  TRegistryKey key("K");
  // The data is just the number as text, a mark to recognise each value by; a key does not require
  // a REG_DWORD to be four bytes long here.
  for (int i = 0; i < 1000; ++i) key.SetValue("Value" + std::to_string(i), {REG_DWORD, std::to_string(i)});
  key.SetValue("VALUE10", {REG_SZ, "replaced"});
  // Removing Value5 moves the later values up by one, so index 5 holds Value6. Setting it again
  // puts it at the end, not in its old place, and the count is back at 1000.
  EXPECT_TRUE(key.RemoveValue("value5"));
  EXPECT_FALSE(key.RemoveValue("value5"));
  key.SetValue("Value5", {REG_SZ, "again"});
  const std::vector<std::string> names = key.ValueNames();
  ASSERT_EQ(names.size(), 1000u);
  EXPECT_EQ(names[5], "Value6");
  EXPECT_EQ(names.back(), "Value5");
  EXPECT_EQ(key.Value("value10")->Data, "replaced");
  EXPECT_EQ(key.Value("Value999")->Data, "999");
  EXPECT_EQ(key.Value("value5")->Data, "again");
  EXPECT_EQ(key.Value("Value1000"), nullptr);
}

// A stop asked for while a large root's file is read ends the read and the change, and the
// file stays as it was.
TEST_F(FileRegistryStoreTest, AStopEndsTheReadingOfALargeStore) {
  TRegistryHive hive;
  const std::vector<std::string_view> path{"Software", "Many"};
  // Builds the values in memory and writes them in one go, which spares 20000 separate changes to
  // the file. Create is called with the same path in each round and has to hand back the existing
  // key for the values to add up.
  for (int i = 0; i < 20000; ++i) hive.Create(path).SetValue("Value" + std::to_string(i), Text("x"));
  fs::create_directories(User());
  const fs::path file = fs::path(User()) / "HKEY_CURRENT_USER.store";
  std::ofstream(file, std::ios::binary) << hive.Serialize();
  const auto size = fs::file_size(file);
  std::atomic<bool> stop{false};
  auto store = NewFileRegistryStore(User(), Machine(), [&stop] { return stop.load(); });
  TRegistryValue value;
  // Succeeds while stop is still false, which shows that the file is sound and that the failure
  // below comes from the stop alone.
  ASSERT_TRUE(store->ReadValue(Root::CurrentUser, "Software\\Many", "Value19999", value));
  stop = true;
  try {
    store->ReadValue(Root::CurrentUser, "Software\\Many", "Value19999", value);
    FAIL() << "read to its end after the stop";
  } catch (const ERegistryStoreError& error) {
    EXPECT_NE(error.Message().find("Stopped"), std::string::npos) << error.Message();
    EXPECT_NE(error.Message().find(file.string()), std::string::npos) << error.Message();
  }
  // A change has to read the file before it can write it, so the stop ends it in that first half.
  EXPECT_THROW(store->WriteValue(Root::CurrentUser, "Software\\Many", "Value0", Text("y")), ERegistryStoreError);
  EXPECT_EQ(fs::file_size(file), size);
  std::vector<std::string> names;
  EXPECT_THROW(store->ValueNames(Root::CurrentUser, "Software\\Many", names), ERegistryStoreError);
}

// A store made without a stop of its own asks the default one, which a host sets while it
// reads the stores outside any action; a stop is seen before the file is even opened.
TEST_F(FileRegistryStoreTest, AStoreWithoutItsOwnStopAsksTheDefault) {
  ASSERT_TRUE(store_->WriteValue(Root::LocalMachine, "Software\\Test", "Value", Text("x")));
  std::atomic<bool> stop{false};
  SetDefaultRegistryStopCheck([&stop] { return stop.load(); });
  // Clears the process-wide check even when an ASSERT leaves the test early. It is declared after
  // stop and so destroyed before it; otherwise later stores would call a lambda that refers to a
  // variable that is gone.
  struct TReset {
    ~TReset() { SetDefaultRegistryStopCheck({}); }
  } reset;
  auto store = NewFileRegistryStore(User(), Machine());
  TRegistryValue value;
  EXPECT_TRUE(store->ReadValue(Root::LocalMachine, "Software\\Test", "Value", value));
  stop = true;
  EXPECT_THROW(store->ReadValue(Root::LocalMachine, "Software\\Test", "Value", value), ERegistryStoreError);
  // A store with a stop of its own keeps to it.
  auto own = NewFileRegistryStore(User(), Machine(), [] { return false; });
  EXPECT_TRUE(own->ReadValue(Root::LocalMachine, "Software\\Test", "Value", value));
  // The same store that just threw reads again once the default is cleared, so the default is
  // looked up at the time of the read and not copied when the store is made.
  SetDefaultRegistryStopCheck({});
  EXPECT_TRUE(store->ReadValue(Root::LocalMachine, "Software\\Test", "Value", value));
}

}  // namespace
}  // namespace quillon

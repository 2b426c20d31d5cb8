/*
 * Writes, reads and deletes credentials in sandboxed folders, checking both the store's answers
 * and the files it leaves on disk. The fixture gives each test a new sandbox and a store for the
 * current user. Some tests then change the credential or key files behind the store's back and
 * read through the same store object, so its answers must follow what is on disk.
 */
#include "platform/credential_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/special_folders_sandbox.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

class CredentialStoreTest : public ::testing::Test {
 protected:
  TStoredCredential Credential(const std::string& name, const std::string& user, const std::string& secret,
                               TCredentialPersist persist = TCredentialPersist::LocalMachine) {
    TStoredCredential c;
    c.targetName = name;
    c.userName = user;
    c.secret = secret;
    c.comment = "note";
    c.persist = persist;
    return c;
  }
  // A folder that does not exist counts as holding no files; directory_iterator would throw on it.
  static std::vector<fs::path> Files(const std::string& folder, const std::string& extension) {
    std::vector<fs::path> out;
    if (!fs::exists(folder)) return out;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() == extension) out.push_back(entry.path());
    }
    return out;
  }
  // The mask keeps the set-id and sticky bits too, so a match with 0700 also shows that none of
  // those is set.
  static unsigned Mode(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
  }

  // Must stay above store_: members are built in this order, so the sandbox is in place before the
  // store is made, and it is taken down after it.
  SpecialFoldersSandbox sandbox_;
  TCredentialStore store_ = TCredentialStore::ForCurrentUser();
};

TEST_F(CredentialStoreTest, KeepsTheSecretEncipheredInPrivateFiles) {
  store_.Write(Credential("build-server", "deploy-user", "s3cret-Passw0rd"));
  EXPECT_EQ(store_.DataFolder().rfind(SpecialFoldersSandbox::Path(TSpecialFolder::UserData), 0), 0u);
  const auto files = Files(store_.DataFolder(), ".cred");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(Mode(files[0]), 0600u);
  EXPECT_EQ(Mode(store_.DataFolder()), 0700u);
  EXPECT_EQ(Mode(fs::path(store_.DataFolder()) / "store.key"), 0600u);
  const std::string bytes = ReadWholeFile(files[0]);
  for (const char* clear : {"s3cret-Passw0rd", "deploy-user", "build-server"}) {
    EXPECT_EQ(bytes.find(clear), std::string::npos) << clear;
  }

  // Lookup ignores case, yet the credential comes back with its name as it was written.
  const auto read = store_.Read("BUILD-SERVER", 1);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->targetName, "build-server");
  EXPECT_EQ(read->userName, "deploy-user");
  EXPECT_EQ(read->secret, "s3cret-Passw0rd");
  EXPECT_EQ(read->comment, "note");
  EXPECT_FALSE(store_.Read("build-server", 2).has_value());  // another type
}

TEST_F(CredentialStoreTest, ASecondWriteReplacesAndPersistenceChoosesTheFolder) {
  store_.Write(Credential("svc", "first", "one", TCredentialPersist::Session));
  EXPECT_EQ(Files(store_.SessionFolder(), ".cred").size(), 1u);
  EXPECT_EQ(Mode(store_.SessionFolder()), 0700u);
  // Same name in other case, but another persistence: the session file has to go, or one name
  // would have two credentials.
  store_.Write(Credential("SVC", "second", "two", TCredentialPersist::Enterprise));
  EXPECT_TRUE(Files(store_.SessionFolder(), ".cred").empty());
  EXPECT_EQ(Files(store_.DataFolder(), ".cred").size(), 1u);
  const auto read = store_.Read("svc", 1);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->userName, "second");
  EXPECT_EQ(read->persist, TCredentialPersist::Enterprise);
}

TEST_F(CredentialStoreTest, DeletingAMissingCredentialFails) {
  try {
    store_.Delete("nothing", 1);
    FAIL() << "no exception";
  } catch (const ECredentialStoreError& e) {
    EXPECT_EQ(e.Message(), "Element not found.");
  }
  store_.Write(Credential("gone", "u", "p"));
  EXPECT_NO_THROW(store_.Delete("GONE", 1));
  EXPECT_FALSE(store_.Read("gone", 1).has_value());
  EXPECT_THROW(store_.Delete("gone", 1), ECredentialStoreError);
}

TEST_F(CredentialStoreTest, AlteredOrSwappedFilesDoNotOpen) {
  EXPECT_FALSE(store_.Read("none", 1).has_value());  // no key yet
  store_.Write(Credential("a", "ua", "pa"));
  store_.Write(Credential("b", "ub", "pb"));
  auto files = Files(store_.DataFolder(), ".cred");
  ASSERT_EQ(files.size(), 2u);
  // One credential's file under the other's name.
  fs::copy_file(files[0], files[1], fs::copy_options::overwrite_existing);
  // The order of the directory listing is unspecified, so either credential may be the overwritten
  // one. Adding the two results checks that exactly one still opens, whichever it is.
  int opened = store_.Read("a", 1).has_value() + store_.Read("b", 1).has_value();
  EXPECT_EQ(opened, 1);
  std::string bytes = ReadWholeFile(files[0]);
  // files[0] is the one still in its rightful place; one changed bit in its last byte must be
  // enough to make it unreadable.
  bytes.back() ^= 1;
  WriteFileAtomically(files[0], bytes, 0600);
  EXPECT_FALSE(store_.Read("a", 1).has_value());
  EXPECT_FALSE(store_.Read("b", 1).has_value());
}

TEST_F(CredentialStoreTest, ADamagedKeyFileIsReported) {
  store_.Write(Credential("a", "u", "p"));
  WriteFileAtomically(store_.DataFolder() + "/store.key", "short", 0600);
  // A bad key is an error for reading and writing alike. Read must not answer with an empty
  // result, which would look like a credential that was not stored.
  EXPECT_THROW(store_.Read("a", 1), ECredentialStoreError);
  EXPECT_THROW(store_.Write(Credential("a", "u", "p")), ECredentialStoreError);
}

}  // namespace
}  // namespace quillon

/*
 * Tests the static functions that write, read and delete credentials below the action layer. Most
 * cases write through a helper that turns an argument error into its message, then read the entry
 * back to see what the store really holds. A refused write must leave the earlier entry untouched,
 * and several tests rely on that when they read after a failure.
 */
#include "core/actions/credentials/credential_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/exception.h"
#include "platform/credential_store.h"
#include "platform/special_folders_sandbox.h"

namespace quillon {
namespace {

std::string Repeat(const std::string& unit, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += unit;
  return out;
}

// Returns the message of an argument error, or an empty string when the write succeeds. Other
// exceptions pass through and fail the test. The final 1 is the credential type, matching the type
// the reads ask for.
std::string WriteError(const std::string& name, const std::string& user, const std::string& secret,
                       const std::string& comment = {}) {
  try {
    TCredentialManager::WriteCredential(name, user, secret, comment, 2, 1);
  } catch (const EArgumentException& e) {
    return e.Message();
  }
  return {};
}

class CredentialManagerTest : public ::testing::Test {
 protected:
  SpecialFoldersSandbox sandbox_;
};

TEST_F(CredentialManagerTest, TheSecretLimitCountsUtf16CodeUnits) {
  const std::string tooLong = "The secret message has exceeded 2560 bytes.";
  // 1280 units of two bytes are exactly 2560 bytes, so the limit itself is allowed.
  EXPECT_EQ(WriteError("app", "user", Repeat("\xC3\xA9", 1280)), "");       // é: one unit each
  EXPECT_EQ(WriteError("app", "user", Repeat("\xC3\xA9", 1281)), tooLong);
  // 640 emoji at two units each also give 1280 units, and the single letter added below is enough
  // to exceed the limit.
  EXPECT_EQ(WriteError("app", "user", Repeat("\xF0\x9F\x98\x80", 640)), "");  // emoji: two units each
  EXPECT_EQ(WriteError("app", "user", Repeat("\xF0\x9F\x98\x80", 640) + "a"), tooLong);
  // The name matches regardless of case, and the secret is that of the last accepted write, not of
  // the refused one after it.
  auto read = TCredentialManager::ReadCredential("APP", 1);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetSecret(), Repeat("\xF0\x9F\x98\x80", 640));
}

TEST_F(CredentialManagerTest, CommentsUpTo255CharactersPass) {
  // Each euro sign takes three bytes in UTF-8, so these 765 bytes pass because the limit counts
  // characters.
  EXPECT_EQ(WriteError("app", "user", "pw", Repeat("\xE2\x82\xAC", 255)), "");  // €
  EXPECT_EQ(WriteError("app", "user", "pw", Repeat("c", 256)), "The comment message has exceeded 256 characters.");
  EXPECT_EQ(TCredentialManager::ReadCredential("app", 1)->GetComment(), Repeat("\xE2\x82\xAC", 255));
}

TEST_F(CredentialManagerTest, MissingArgumentsAreNamedInOrder) {
  EXPECT_EQ(WriteError("", "", ""), "applicationName is required");
  EXPECT_EQ(WriteError("a", "", ""), "userName is required");
  EXPECT_EQ(WriteError("a", "u", ""), "secret is required");
  EXPECT_THROW(TCredentialManager::DeleteCredential(""), EArgumentException);
  // None of the refused writes stored anything, and reading an absent entry gives null instead of
  // raising.
  EXPECT_EQ(TCredentialManager::ReadCredential("a", 1), nullptr);
}

TEST_F(CredentialManagerTest, TheShortFormsWriteGenericCredentialsAndToStringHidesTheSecret) {
  TCredentialManager::WriteCredential("svc", "me", "hunter2", 2);
  TCredentialManager::WriteCredential("dom", "me", "pw", "remark", 1, 2);
  auto generic = TCredentialManager::ReadCredential("svc", 1);
  ASSERT_NE(generic, nullptr);
  EXPECT_EQ(generic->ToString(), "CredentialType: 1, ApplicationName: svc, UserName: me, Secret: *****, Comment: ");
  auto domain = TCredentialManager::ReadCredential("dom", 2);
  ASSERT_NE(domain, nullptr);
  EXPECT_EQ(domain->GetCredentialType(), 2);
  EXPECT_EQ(domain->GetComment(), "remark");
  // The type is part of the lookup: the same name under another type is a different entry.
  EXPECT_EQ(TCredentialManager::ReadCredential("dom", 1), nullptr);
  TCredentialManager::DeleteCredential("svc");
  EXPECT_EQ(TCredentialManager::ReadCredential("svc", 1), nullptr);
  // Deleting an absent entry raises a store error, whereas an empty name above is an argument
  // error.
  EXPECT_THROW(TCredentialManager::DeleteCredential("svc"), ECredentialStoreError);
}

}  // namespace
}  // namespace quillon

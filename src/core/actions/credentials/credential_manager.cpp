/*
 * Keeps generic and typed credentials in the running user's store, with every write passing
 * through one checked path. The shorter WriteCredential and DeleteCredential overloads fill in a
 * default type or an empty comment and forward to the full ones. The full write checks its
 * arguments in order, builds a store record and hands it over; a read goes the other way and
 * copies the store's record into a TCredentialWrapper. The record copies of the secret made on
 * either path are wiped once they have served, and the wrapper wipes its own when destroyed.
 */
#include "core/actions/credentials/credential_manager.h"

#include "core/base/exception.h"
#include "core/base/unicode.h"
#include "platform/credential_store.h"

namespace quillon {
namespace {

constexpr std::size_t kMaxSecretUnits = 1280;  // 2560 bytes of UTF-16
constexpr std::size_t kMaxCommentUnits = 255;
// The type used by the overloads that take none.
constexpr uint32_t kGeneric = 1;

void Wipe(std::string& text) { WipeSecretText(text); }

}  // namespace

TCredentialWrapper::TCredentialWrapper(uint8_t credentialType, std::string applicationName, std::string userName,
                                       std::string comment, std::string secret)
    : FCredentialType(credentialType),
      FApplicationName(std::move(applicationName)),
      FUserName(std::move(userName)),
      FComment(std::move(comment)),
      FSecret(std::move(secret)) {}

// Clears the wrapper's own copy; a string obtained from GetSecret belongs to the caller and is not
// touched here.
TCredentialWrapper::~TCredentialWrapper() { Wipe(FSecret); }

std::string TCredentialWrapper::ToString() {
  // The mask is a fixed literal, so it does not give away the secret's length. std::to_string
  // promotes the uint8_t to int, so type 1 prints as "1" and not as a control character.
  return "CredentialType: " + std::to_string(FCredentialType) + ", ApplicationName: " + FApplicationName +
         ", UserName: " + FUserName + ", Secret: *****, Comment: " + FComment;
}

std::shared_ptr<ICredential> TCredentialManager::ReadCredential(const std::string& applicationName,
                                                                uint32_t credentialType) {
  auto found = TCredentialStore::ForCurrentUser().Read(applicationName, credentialType);
  if (!found) return nullptr;
  auto credential = std::make_shared<TCredentialWrapper>(uint8_t(found->type), found->targetName, found->userName,
                                                         found->comment, found->secret);
  // The wrapper was built from copies of these strings, so wiping the record leaves its secret
  // intact. This has to stay after the construction.
  Wipe(found->secret);
  return credential;
}

void TCredentialManager::WriteCredential(const std::string& applicationName, const std::string& userName,
                                         const std::string& secret, uint32_t persistence) {
  WriteCredential(applicationName, userName, secret, std::string(), persistence, kGeneric);
}

// With five arguments, the fourth picks the overload: a number is the persistence, followed by a
// type, while a string is the comment.
void TCredentialManager::WriteCredential(const std::string& applicationName, const std::string& userName,
                                         const std::string& secret, uint32_t persistence, uint32_t credentialType) {
  WriteCredential(applicationName, userName, secret, std::string(), persistence, credentialType);
}

void TCredentialManager::WriteCredential(const std::string& applicationName, const std::string& userName,
                                         const std::string& secret, const std::string& comment,
                                         uint32_t persistence) {
  WriteCredential(applicationName, userName, secret, comment, persistence, kGeneric);
}

void TCredentialManager::WriteCredential(const std::string& applicationName, const std::string& userName,
                                         const std::string& secret, const std::string& comment,
                                         uint32_t persistence, uint32_t credentialType) {
  // All checks run before the record exists, so a refused call never reaches the store. The first
  // failing check decides the message.
  if (applicationName.empty()) throw EArgumentException("applicationName is required");
  if (userName.empty()) throw EArgumentException("userName is required");
  if (secret.empty()) throw EArgumentException("secret is required");
  if (Utf16Length(secret) > kMaxSecretUnits) {
    throw EArgumentException("The secret message has exceeded 2560 bytes.");
  }
  // 255 units pass and 256 are refused.
  if (Utf16Length(comment) > kMaxCommentUnits) {
    throw EArgumentException("The comment message has exceeded 256 characters.");
  }
  // The range makes the cast to TCredentialPersist below yield one of the three documented values;
  // 0 and 4 both throw.
  if (persistence < 1 || persistence > 3) throw EArgumentException("The parameter is incorrect.");
  TStoredCredential record;
  record.type = credentialType;
  record.persist = TCredentialPersist(persistence);
  record.targetName = applicationName;
  record.userName = userName;
  record.comment = comment;
  record.secret = secret;
  // The record's copy of the secret is wiped whether the write succeeds or throws, and the bare
  // throw passes the store's exception on unchanged.
  try {
    TCredentialStore::ForCurrentUser().Write(record);
  } catch (...) {
    Wipe(record.secret);
    throw;
  }
  Wipe(record.secret);
}

void TCredentialManager::DeleteCredential(const std::string& applicationName) {
  DeleteCredential(applicationName, kGeneric);
}

void TCredentialManager::DeleteCredential(const std::string& applicationName, uint32_t credentialType) {
  if (applicationName.empty()) throw EArgumentException("applicationName is required");
  TCredentialStore::ForCurrentUser().Delete(applicationName, credentialType);
}

}  // namespace quillon

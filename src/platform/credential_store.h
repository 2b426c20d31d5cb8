// The user's store of credentials (a target name and type with a user name, a secret and a
// comment), in place of the operating system's credential manager: every credential is its own
// file, enciphered with AES-256-GCM under a key file of the user's, readable by the user only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/base/exception.h"

namespace quillon {

// The store's failures, with its own texts ("Element not found.").
QUILLON_DECLARE_EXCEPTION(ECredentialStoreError, Exception);

// Where a credential lives: for this log-on only (the runtime folder, gone when the user logs
// off), or in the user's data folder; the local and the enterprise kinds are stored alike.
enum class TCredentialPersist : uint32_t { Session = 1, LocalMachine = 2, Enterprise = 3 };

struct TStoredCredential {
  uint32_t type = 1;  // 1 generic, 2 domain password
  TCredentialPersist persist = TCredentialPersist::LocalMachine;
  std::string targetName;
  std::string userName;
  std::string comment;
  std::string secret;
};

class TCredentialStore {
 public:
  // dataFolder holds the lasting credentials and the key file, sessionFolder the session ones;
  // both are made (mode 0700) on the first write.
  TCredentialStore(std::string dataFolder, std::string sessionFolder);

  // The store of the current user under the special folders as they are now.
  static TCredentialStore ForCurrentUser();

  // Replaces a credential of the same target name (letter case aside) and type.
  void Write(const TStoredCredential& credential);
  // None when there is no such credential or its file cannot be read back.
  std::optional<TStoredCredential> Read(const std::string& targetName, uint32_t type);
  // Raises "Element not found." when there is no such credential.
  void Delete(const std::string& targetName, uint32_t type);

  const std::string& DataFolder() const { return dataFolder_; }
  const std::string& SessionFolder() const { return sessionFolder_; }

 private:
  std::string FileStem(const std::string& targetName, uint32_t type) const;
  std::string KeyFileName() const;
  // The key, made on first use; raises when the key file is unusable.
  std::string LoadKey(bool create);

  std::string dataFolder_;
  std::string sessionFolder_;
};

// Overwrites the text's bytes, so a secret leaves no copy in freed memory.
void WipeSecretText(std::string& text);

}  // namespace quillon

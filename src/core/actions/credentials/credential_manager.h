// Reading, writing and deleting the running user's stored credentials by target name and type
// (1 generic, 2 domain password), over the platform's credential store.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"

namespace quillon {

class ICredential : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{96DBCAAF-D0BF-4E6B-9392-D498624BC895}";
  virtual std::string GetApplicationName() = 0;
  virtual std::string GetUserName() = 0;
  virtual std::string GetSecret() = 0;
  virtual std::string GetComment() = 0;
  virtual uint8_t GetCredentialType() = 0;
  // Every field; the secret reads "*****".
  virtual std::string ToString() = 0;
};

class TCredentialWrapper : public ICredential {
 public:
  TCredentialWrapper(uint8_t credentialType, std::string applicationName, std::string userName, std::string comment,
                     std::string secret);
  ~TCredentialWrapper() override;

  std::string GetApplicationName() override { return FApplicationName; }
  std::string GetUserName() override { return FUserName; }
  std::string GetSecret() override { return FSecret; }
  std::string GetComment() override { return FComment; }
  uint8_t GetCredentialType() override { return FCredentialType; }
  std::string ToString() override;

 private:
  uint8_t FCredentialType;
  std::string FApplicationName;
  std::string FUserName;
  std::string FComment;
  std::string FSecret;
};

// Persistence values: 1 this log-on only, 2 the local machine, 3 the enterprise.
class TCredentialManager {
 public:
  TCredentialManager() = delete;

  // None when the store has no such credential.
  static std::shared_ptr<ICredential> ReadCredential(const std::string& applicationName, uint32_t credentialType);

  // Raises EArgumentException for an empty name, user or secret, a secret of more than 1280
  // UTF-16 code units or a comment of 256 or more; replaces a credential of the same name and
  // type.
  static void WriteCredential(const std::string& applicationName, const std::string& userName,
                              const std::string& secret, uint32_t persistence);
  static void WriteCredential(const std::string& applicationName, const std::string& userName,
                              const std::string& secret, uint32_t persistence, uint32_t credentialType);
  static void WriteCredential(const std::string& applicationName, const std::string& userName,
                              const std::string& secret, const std::string& comment, uint32_t persistence);
  static void WriteCredential(const std::string& applicationName, const std::string& userName,
                              const std::string& secret, const std::string& comment, uint32_t persistence,
                              uint32_t credentialType);

  // Raises "Element not found." when there is no such credential.
  static void DeleteCredential(const std::string& applicationName);
  static void DeleteCredential(const std::string& applicationName, uint32_t credentialType);
};

}  // namespace quillon

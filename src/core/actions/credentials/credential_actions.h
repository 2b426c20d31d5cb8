// The actions that write, read and delete the running user's stored credentials; the secret
// is kept enciphered in project files and never logged.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/base_action.h"
#include "core/base/reflection/enum_info.h"

namespace quillon {

QUILLON_ENUM_CLASS(TWinCredentialType, Generic, DomainPassword)
QUILLON_ENUM_CLASS(TWinCredentialPersistence, Session, LocalMachine, Enterprise)

class TWindowsCredentialWriteAction : public TKWAction {
  QUILLON_ACTION(TWindowsCredentialWriteAction, TKWAction)

 public:
  static std::string GetActionName() { return "Windows Cred Manager Write"; }
  static std::string GetActionKeywords() { return "credentials read windows"; }
  int32_t GetHelpTopicID() override { return 50100; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;

  std::string Application;
  std::string UserName;
  std::string Secret;
  TWinCredentialType CredentialType = TWinCredentialType::Generic;
  TWinCredentialPersistence Persistence = TWinCredentialPersistence::LocalMachine;

 protected:
  bool Execute() override;
};

class TWindowsCredentialReadAction : public TKWAction {
  QUILLON_ACTION(TWindowsCredentialReadAction, TKWAction)

 public:
  static std::string GetActionName() { return "Windows Cred Manager Read"; }
  static std::string GetActionKeywords() { return "redentials read windows"; }
  int32_t GetHelpTopicID() override { return 50101; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;

  std::string Application;
  std::string UserNameVariable;
  std::string SecretVariable;
  TWinCredentialType CredentialType = TWinCredentialType::Generic;

 protected:
  bool Execute() override;

 private:
  // Sets the variable; its change record shows "*****" whatever the variable's type.
  void SetSecretVariable(const std::string& name, const std::string& secret);
};

class TWindowsCredentialDeleteAction : public TKWAction {
  QUILLON_ACTION(TWindowsCredentialDeleteAction, TKWAction)

 public:
  static std::string GetActionName() { return "Windows Cred Manager Delete"; }
  static std::string GetActionKeywords() { return "credentials delete windows"; }
  int32_t GetHelpTopicID() override { return 50102; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;

  std::string Application;
  TWinCredentialType CredentialType = TWinCredentialType::Generic;

 protected:
  bool Execute() override;
};

// Each registers its action type in the category "Windows".
void RegisterCredentialReadAction();
void RegisterCredentialWriteAction();
void RegisterCredentialDeleteAction();

}  // namespace quillon

/*
 * Runs the credential write, read and delete actions against the credential store and checks three
 * outputs: the lines they log, the variables a read fills, and the change records sent to the
 * variable channel. Small builders preset the properties, and a test then defines variables, runs
 * an action and compares the messages. Order matters, since a read succeeds after a write of the
 * same name and type, and its target variables have to be defined beforehand. The last two tests
 * run no action and look at validation and property metadata instead.
 */
#include "core/actions/credentials/credential_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/credentials/credential_manager.h"
#include "core/actions/recording_validation_errors.h"
#include "core/actions/variables/variable_action_fixture.h"
#include "core/base/reflection/class_info.h"
#include "core/base/reflection/property_info.h"
#include "core/base/string_list.h"
#include "core/variables/recording_channel.h"
#include "platform/credential_store.h"
#include "platform/special_folders_sandbox.h"

namespace quillon {
namespace {

class CredentialActionsTest : public VariableActionTest {
 protected:
  void SetUp() override {
    VariableActionTest::SetUp();
    // The channel is attached before a test defines its first variable, so changes made later in
    // the test can be inspected through it.
    variables_->SetMessageChannel(channel_);
  }

  // Stores the texts unexpanded, so a placeholder such as %APP% is resolved when the action runs.
  // Type and persistence keep their defaults unless the test sets them.
  std::shared_ptr<TWindowsCredentialWriteAction> Writer(const std::string& app, const std::string& user,
                                                        const std::string& secret) {
    auto action = Make<TWindowsCredentialWriteAction>();
    action->Application = app;
    action->UserName = user;
    action->Secret = secret;
    return action;
  }
  // USER and SECRET are the names of variables to fill, not values. A test has to define both or
  // the run fails.
  std::shared_ptr<TWindowsCredentialReadAction> Reader(const std::string& app) {
    auto action = Make<TWindowsCredentialReadAction>();
    action->Application = app;
    action->UserNameVariable = "USER";
    action->SecretVariable = "SECRET";
    return action;
  }
  // Covers the log of all runs in the test so far, unlike the Messages() checks, which compare
  // just the newest lines.
  std::string AllLogged() const {
    std::string all;
    for (const std::string& line : context_->Transcript()) all += line + "\n";
    return all;
  }

  SpecialFoldersSandbox sandbox_;
  std::shared_ptr<testing::RecordingChannel> channel_ = std::make_shared<testing::RecordingChannel>();
};

TEST_F(CredentialActionsTest, WriteThenReadFillsTheVariablesAndNeverShowsTheSecret) {
  Define("APP", "ci-host");
  Define("PW", "Tr0ub4dor&3");
  Define("USER");
  Define("SECRET");  // a text variable: its change record is masked all the same
  auto writer = Writer("%APP%", "builder", "%PW%");
  writer->CredentialType = TWinCredentialType::DomainPassword;
  ASSERT_TRUE(Run(*writer));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Success: Wrote credentials for [ci-host] to credential manager"});
  // Searching for a leading part of the secret also catches a log line that shows it cut short.
  EXPECT_EQ(AllLogged().find("Tr0ub4dor"), std::string::npos);

  auto reader = Reader("ci-host");
  EXPECT_FALSE(Run(*reader));  // a generic credential of that name does not exist
  // A credential that is not found makes the run fail without logging a line.
  EXPECT_TRUE(Messages().empty());
  reader->CredentialType = TWinCredentialType::DomainPassword;
  // Drops the records made so far, so the two counted below come from the successful read alone.
  channel_->ClearRecords();
  ASSERT_TRUE(Run(*reader));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Success: Credential retrevied : ci-host"});
  EXPECT_EQ(Value("USER").ToString(), "builder");
  EXPECT_EQ(Value("SECRET").ToString(), "Tr0ub4dor&3");
  const auto records = channel_->Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Value.ToString(), "builder");
  EXPECT_EQ(records[1].Name, "SECRET");
  // Masking affects the record and not the variable, which holds the real secret as checked above.
  EXPECT_EQ(records[1].Value.ToString(), "*****");
}

TEST_F(CredentialActionsTest, ReadingIntoAnUndefinedVariableFailsBeforeTheStoreIsAsked) {
  Define("USER");
  auto reader = Reader("never-written");
  EXPECT_FALSE(Run(*reader));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error: Variable not defined : SECRET"});
  // Now both X and SECRET are undefined, yet one message names X: the user name variable is
  // checked first and the first miss ends the run.
  reader->UserNameVariable = "X";
  EXPECT_FALSE(Run(*reader));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error: Variable not defined : X"});
  // The missing data folder shows that neither run got as far as the store.
  EXPECT_FALSE(std::filesystem::exists(TCredentialStore::ForCurrentUser().DataFolder()));
}

TEST_F(CredentialActionsTest, ASecondWriteReplacesAndDeleteRemoves) {
  Define("USER");
  Define("SECRET", "", btPassword);
  ASSERT_TRUE(Run(*Writer("svc", "first", "one")));
  auto second = Writer("svc", "second", "two");
  // The second write differs in user, secret and persistence but has the same name, so it replaces
  // the first entry instead of standing beside it.
  second->Persistence = TWinCredentialPersistence::Session;
  ASSERT_TRUE(Run(*second));
  ASSERT_TRUE(Run(*Reader("svc")));
  EXPECT_EQ(Value("USER").ToString(), "second");
  EXPECT_EQ(Value("SECRET").ToString(), "two");

  auto remover = Make<TWindowsCredentialDeleteAction>();
  remover->Application = "svc";
  ASSERT_TRUE(Run(*remover));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Success: Deleted credentials for [svc] from credential manager"});
  // The entry is already gone, so the store's error surfaces as a log line and a false result, not
  // as an exception.
  EXPECT_FALSE(Run(*remover));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error: Element not found."});
}

TEST_F(CredentialActionsTest, StoreRefusalsAndEmptyExpansionsAreLogged) {
  // 1281 characters at two bytes each make 2562 bytes, one character over the limit of 2560.
  auto writer = Writer("app", "user", std::string(1281, 'x'));
  EXPECT_FALSE(Run(*writer));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error: The secret message has exceeded 2560 bytes."});
  // The property text is not empty but expands to nothing, so the emptiness check has to come
  // after expansion.
  writer->Secret = "%EMPTY%";
  Define("EMPTY");
  EXPECT_FALSE(Run(*writer));
  // The write action's own properties: it has no variables to name.
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error: Secret is empty"});
  // User name and secret are now both empty after expansion. Only the user name is reported
  // because it is checked first.
  writer->UserName = "%EMPTY%";
  EXPECT_FALSE(Run(*writer));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error: UserName is empty"});
}

TEST_F(CredentialActionsTest, ValidationNamesEveryEmptyProperty) {
  // One recorder serves all three actions, so the lines pile up in call order: three from the
  // write, three from the read, one from the delete.
  auto error = std::make_shared<testing::TRecordingValidationError>();
  EXPECT_FALSE(Make<TWindowsCredentialWriteAction>()->Validate(error));
  EXPECT_FALSE(Make<TWindowsCredentialReadAction>()->Validate(error));
  EXPECT_FALSE(Make<TWindowsCredentialDeleteAction>()->Validate(error));
  EXPECT_EQ(error->Lines, (std::vector<std::string>{
                              "Application=Application is required", "UserName=UserName is required",
                              "Secret=Secret is required", "Application=Application is required",
                              "UserNameVariable=UserNameVariable is required",
                              "SecretVariable=SecretVariable is required", "Application=Application is required"}));
  // The recorder still holds seven lines, yet the result is true: validation judges the action's
  // own properties, not what the recorder already contains.
  EXPECT_TRUE(Writer("a", "u", "s")->Validate(error));
}

TEST_F(CredentialActionsTest, OnlyTheSecretIsStoredEnciphered) {
  const TClassInfo& cls = TWindowsCredentialWriteAction::StaticClass();
  ASSERT_NE(cls.FindProperty("Secret"), nullptr);
  // An engaged optional marks a property that is enciphered when saved, while UserName has none
  // and stays readable.
  EXPECT_TRUE(cls.FindProperty("Secret")->SerializeEncrypted().has_value());
  EXPECT_FALSE(cls.FindProperty("UserName")->SerializeEncrypted().has_value());
  auto writer = Make<TWindowsCredentialWriteAction>();
  EXPECT_EQ(writer->Persistence, TWinCredentialPersistence::LocalMachine);
}

}  // namespace
}  // namespace quillon

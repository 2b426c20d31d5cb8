// Choosing the recorder an alias names, over a scripted set of recorders: what matches, what
// tells two recorders apart, and the texts of each way it fails.
#include "plugins/cdburner/cdburner_base_action.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/fake_action_context.h"
#include "core/options/options_fixture.h"
#include "plugins/cdburner/burner_string.h"
#include "plugins/cdburner/cd_options.h"
#include "plugins/cdburner/disc/disc_error.h"
#include "plugins/cdburner/disc/fake_disc_master.h"

namespace quillon {
namespace {

class TTestDiscAction : public TKWCDBurnerBaseAction {
 public:
  bool Run() { return Execute(); }
  int DoActionCalls = 0;
  IDiscRecorder* RecorderDuringAction = nullptr;

 protected:
  bool DoAction() override {
    ++DoActionCalls;
    RecorderDuringAction = Recorder();
    return true;
  }
};

class BurnerSelectionTest : public testing::OptionsFixture {
 protected:
  void SetUp() override {
    cd_options::Register();
    TStringList aliases;
    TStringList burners;
    for (const auto& [alias, burner] : std::vector<std::pair<std::string, std::string>>{
             {"Blanks", "/dev/sr1   Writer X  "},
             {"Second", "/dev/sr2 Twin"},
             {"Windows", "E:\\ Drive"},
             {"Empty", ""},
             {"File", "stdio:/tmp/disc.iso Pseudo"}}) {
      aliases.Add(alias);
      burners.Add(burner);
    }
    cd_options::CDOptions()->SetBurnerAliases(aliases);
    cd_options::CDOptions()->SetBurnerList(burners);
    script_->Recorders = {
        {"id-1", {"/dev/sr1"}, "Writer X", 1000, 0},
        {"id-2", {"/dev/sr3", "/dev/sr2"}, "Twin", 1000, 0},
        {"id-3", {"/dev/sr2", "/dev/sr3"}, "Twin", 1000, 0},
        {"id-4", {}, "Pseudo", 0, 0},
        {"id-5", {"stdio:/tmp/disc.iso"}, "Pseudo", 0, 0},
    };
    previous_ = SetDiscMasterFactory(TFakeDiscMaster::Factory(script_, bound_));
  }
  void TearDown() override {
    SetDiscMasterFactory(previous_);
    if (action_) action_->EndAction(true);
  }

  bool RunWith(const std::string& alias) {
    if (action_) action_->EndAction(true);
    action_ = std::make_shared<TTestDiscAction>();
    action_->SetCDBurner(alias);
    context_ = std::make_shared<TFakeActionContext>();
    action_->StartAction(context_);
    return action_->Run();
  }
  std::string LastMessage() const { return context_->Messages().empty() ? "" : context_->Messages().back(); }

  std::shared_ptr<TFakeDiscScript> script_ = std::make_shared<TFakeDiscScript>();
  std::shared_ptr<std::vector<std::string>> bound_ = std::make_shared<std::vector<std::string>>();
  TDiscMasterFactory previous_;
  std::shared_ptr<TTestDiscAction> action_;
  std::shared_ptr<TFakeActionContext> context_;
};

TEST_F(BurnerSelectionTest, BlanksAroundTheProductIdStillMatchAndTheRecorderIsReleasedAfterwards) {
  EXPECT_TRUE(RunWith("blanks"));
  EXPECT_EQ(LastMessage(), "Information: Using burner [/dev/sr1   Writer X  ]");
  EXPECT_EQ(*bound_, std::vector<std::string>{"id-1"});
  EXPECT_NE(action_->RecorderDuringAction, nullptr);
  EXPECT_EQ(action_->Recorder(), nullptr);
  EXPECT_EQ(action_->GetObjectLockID(), "ZezorAVUdovez");
}

TEST_F(BurnerSelectionTest, TwoRecordersOfOneProductAreToldApartByTheirFirstAddressOnly) {
  EXPECT_TRUE(RunWith("Second"));
  // id-2 lists /dev/sr2 second: only the first address counts, so id-3 is the one.
  EXPECT_EQ(bound_->back(), "id-3");
}

TEST_F(BurnerSelectionTest, APseudoDriveAndARecorderWithoutAddressesAreHandled) {
  EXPECT_TRUE(RunWith("File"));
  EXPECT_EQ(bound_->back(), "id-5");
}

struct FailureCase {
  const char* name;
  const char* alias;
  const char* message;
};

class BurnerSelectionFailure : public BurnerSelectionTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(BurnerSelectionFailure, FailsWithoutDoingTheActionAndSaysWhy) {
  EXPECT_FALSE(RunWith(GetParam().alias));
  EXPECT_EQ(action_->DoActionCalls, 0);
  EXPECT_EQ(LastMessage(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BurnerSelectionFailure,
    ::testing::Values(
        FailureCase{"EmptyAlias", "", "Error: Error : invalid Burner Alias format - please redefine your alias"},
        FailureCase{"UnknownAlias", "Nowhere",
                    "Error: Error : invalid Burner Alias format - please redefine your alias"},
        FailureCase{"EmptyBurner", "Empty", "Error: Error : invalid Burner Alias format - please redefine your alias"},
        FailureCase{"WindowsForm", "Windows",
                    "Error: Unabled to match Burner Alias : [Windows] to a burner on this machine! Check your "
                    "configured burner aliases in the options."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BurnerSelectionTest, AMasterThatCannotBeMadeAndARecorderThatFailsToBind) {
  script_->MasterFails = true;
  EXPECT_FALSE(RunWith("Second"));
  EXPECT_EQ(LastMessage(), "Error: Error creating IMAPI2 objects - check the help for info on IMAP2 support!");
  script_->MasterFails = false;
  script_->Recorders[0].InitializeError = 0xC0AA0210;
  EXPECT_THROW(RunWith("Second"), EDiscError);
}

TEST(BurnerString, BothFormsParseAndOthersDoNot) {
  TBurnerString parsed;
  ASSERT_TRUE(ParseBurnerString("E:\\ Drive", parsed));
  EXPECT_EQ(parsed.Address, "E:\\");
  EXPECT_EQ(parsed.ProductId, "Drive");
  ASSERT_TRUE(ParseBurnerString("/dev/sr0  DVD RW ", parsed));
  EXPECT_EQ(parsed.Address, "/dev/sr0");
  EXPECT_EQ(parsed.ProductId, " DVD RW ");
  EXPECT_FALSE(ParseBurnerString("ERROR! No CD Burner alias selected", parsed));
  EXPECT_FALSE(ParseBurnerString("/dev/sr0", parsed));
}

}  // namespace
}  // namespace quillon

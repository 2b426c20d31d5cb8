/*
 * Covers the life of the runtime host: it loads the library, binds a version and flavour, starts
 * the runtime once and then makes and unloads domains through it. The binding and the runtime are
 * fakes whose switches make single steps fail and whose records show what was asked. Start reports
 * failure by answering false, whereas most domain calls raise when no runtime is running.
 */
#include "core/dotnet/clr_host.h"

#include <gtest/gtest.h>

#include "core/base/exception.h"
#include "core/dotnet/fake_clr_runtime.h"

namespace quillon {
namespace {

using testing::FakeBinding;
using testing::FakeClrRuntime;

class CLRHostTest : public ::testing::Test {
 protected:
  // Built before the host and destroyed after it, so the fake binding is in place for the host's
  // whole life.
  FakeClrRuntime runtime_;
  TQLCLRHost host_;
};

TEST_F(CLRHostTest, StartsOnceWithTheVersionFlavourAndFlagsAsked) {
  EXPECT_TRUE(host_.GetCanStart());
  EXPECT_FALSE(host_.GetRuntimeHost());
  ASSERT_TRUE(host_.Start("v4.0.30319", rtServer, 1));
  EXPECT_TRUE(host_.GetIsStarted());
  EXPECT_EQ(runtime_.Binding->Binds, (std::vector<FakeBinding::Bind>{{"v4.0.30319", "svr", 1}}));
  EXPECT_EQ(runtime_.Binding->ClassId, "{CB2F6723-AB3A-11D2-9C40-00C04FA30A3E}");
  EXPECT_EQ(runtime_.Binding->InterfaceId, "{CB2F6722-AB3A-11D2-9C40-00C04FA30A3E}");
  EXPECT_EQ(host_.GetRuntimeHost(), runtime_.Host);
  // A second start answers false although the runtime is running, so false alone does not mean
  // that there is no runtime.
  EXPECT_FALSE(host_.Start("v4.0.30319", rtServer, 1));
  EXPECT_EQ(runtime_.Host->Starts, 1);

  host_.Stop();
  EXPECT_FALSE(host_.GetIsStarted());
  // Stopping is final for this host: it is no longer started and cannot be started again.
  EXPECT_FALSE(host_.GetCanStart());
  EXPECT_EQ(runtime_.Host->Stops, 1);
  EXPECT_EQ(RuntimeFlavourText(rtWorkstation), "wks");
}

TEST_F(CLRHostTest, EveryStartFailureAnswersFalseAndAMissingLibraryIsTriedAgain) {
  runtime_.Binding->Loadable = false;
  EXPECT_FALSE(host_.Start("v2.0.50727", rtWorkstation, 0));
  // The library did not load, so the host never got as far as binding.
  EXPECT_TRUE(runtime_.Binding->Binds.empty());
  runtime_.Binding->Loadable = true;
  runtime_.Binding->HandOutNothing = true;
  EXPECT_FALSE(host_.Start("v2.0.50727", rtWorkstation, 0));
  runtime_.Binding->HandOutNothing = false;
  // S_FALSE is a success code in COM, but here it counts as a failed start.
  runtime_.Host->StartStatus = S_FALSE;
  EXPECT_FALSE(host_.Start("v2.0.50727", rtWorkstation, 0));
  EXPECT_FALSE(host_.GetIsStarted());
  runtime_.Host->StartStatus = S_OK;
  EXPECT_TRUE(host_.Start("v2.0.50727", rtWorkstation, 0));
  // Four Start calls gave four load calls, so an earlier failure does not keep the host from
  // trying the library again.
  EXPECT_EQ(runtime_.Binding->LoadCalls, 4);
}

TEST_F(CLRHostTest, TheProductsBindingFindsNoRuntime) {
  // Setting null takes the fake out and returns it, so it can be put back at the end for the
  // fixture.
  auto fake = SetClrRuntimeBinding(nullptr);
  TQLCLRHost host;
  EXPECT_FALSE(host.Start("v4.0.30319", rtServer, 1));
  EXPECT_FALSE(host.GetIsStarted());
  SetClrRuntimeBinding(fake);
}

TEST_F(CLRHostTest, DomainsNeedAStartedRuntime) {
  std::shared_ptr<_AppDomain> domain;
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { host_.GetDefaultDomain(); }, [&] { host_.CreateDomainSetup(); }, [&] { host_.CreateEvidence(); },
           [&] { host_.CreateDomain("x", nullptr, domain, nullptr); }}) {
    try {
      call();
      // ADD_FAILURE lets the loop go on to the remaining calls, where FAIL would leave the test.
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "CLR not loaded!");
    }
  }
  // Unloading differs from the four calls above: it answers with a status instead of raising.
  EXPECT_EQ(host_.UnloadDomain(nullptr), E_FAIL);
}

TEST_F(CLRHostTest, DomainsAndTheirSetupComeFromTheRuntime) {
  ASSERT_TRUE(host_.Start("v4.0.30319", rtServer, 1));
  EXPECT_EQ(host_.GetDefaultDomain(), runtime_.Host->DefaultDomain());
  auto setup = host_.CreateDomainSetup();
  ASSERT_TRUE(setup);
  setup->put_ApplicationBase("/app/");
  std::shared_ptr<_AppDomain> domain;
  host_.CreateDomain("Named", setup, domain, nullptr);
  ASSERT_TRUE(domain);
  ASSERT_EQ(runtime_.Host->Domains().size(), 1u);
  EXPECT_EQ(runtime_.Host->Domains()[0].Domain->Name(), "Named");
  EXPECT_EQ(runtime_.Host->Domains()[0].ApplicationBase, "/app/");
  EXPECT_EQ(host_.UnloadDomain(domain), S_OK);
  EXPECT_EQ(runtime_.Host->Unloads, 1);

  runtime_.Host->RefuseDomains = true;
  host_.CreateDomain("Refused", setup, domain, nullptr);
  // The variable still held the first domain, so a refused creation must empty it rather than
  // leave the old one there.
  EXPECT_FALSE(domain);
}

TEST_F(CLRHostTest, SetupFailuresSayWhatWentWrong) {
  ASSERT_TRUE(host_.Start("v4.0.30319", rtServer, 1));
  // The runtime's status becomes part of the message, as text.
  runtime_.Host->SetupStatus = E_FAIL;
  try {
    host_.CreateDomainSetup();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Failed to Create AppDomain Setup : " + DispatchResultText(E_FAIL));
  }
  runtime_.Host->SetupStatus = S_OK;
  // The call succeeds here but hands back an object of the wrong interface, which must raise its
  // own message and not pass as a null setup.
  runtime_.Host->SetupIsNoSetup = true;
  try {
    host_.CreateDomainSetup();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "CreateDomainSetup returned invalid interface type");
  }
}

}  // namespace
}  // namespace quillon

/*
 * Checks the computer list made by CreateComputerList against a fake provider whose servers can
 * change. Refresh reads the servers through OpenEnum and asks GetServerInfo for the name to show.
 * Before the first Refresh the list is empty, and a later one replaces what it held.
 */
#include "core/network/list_computers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/exception.h"
#include "platform/network_provider.h"

namespace quillon {
namespace {

// One level of servers under the root, which a test may change between two refreshes; each
// server answers with its own name.
class FakeServerNetwork : public INetworkProvider {
 public:
  std::vector<std::string> servers;

  std::unique_ptr<INetworkEnumeration> OpenEnum(uint32_t, uint32_t, uint32_t,
                                                const TNetResourceEntry* parent) override {
    std::vector<TNetResourceEntry> entries;
    // Only the root has entries: asked for what lies below a server, the fake gives an empty
    // level, which ends the walk.
    if (!parent) {
      for (const std::string& name : servers) {
        TNetResourceEntry e;
        e.displayType = 2;  // a server
        e.remoteName = "\\\\" + name;
        entries.push_back(e);
      }
    }
    return std::make_unique<Enumeration>(std::move(entries));
  }
  bool HasServerInfo() const override { return true; }
  uint32_t GetServerInfo(const std::string& remoteName, TNetServerInfo& info) override {
    // Cuts off the two leading backslashes, so \\ALPHA is reported as ALPHA. A name shorter than
    // two characters would make substr throw.
    info.name = remoteName.substr(2);
    return 0;
  }

 private:
  class Enumeration : public INetworkEnumeration {
   public:
    explicit Enumeration(std::vector<TNetResourceEntry> entries) : entries_(std::move(entries)) {}
    // Hands over the whole level at once, whatever number was asked for, and reports the end from
    // the second call on. An empty level still answers Entries once, with nothing in out.
    TNetEnumStatus Next(std::size_t, std::vector<TNetResourceEntry>& out) override {
      if (done_) return TNetEnumStatus::NoMoreItems;
      done_ = true;
      out = entries_;
      return TNetEnumStatus::Entries;
    }

   private:
    std::vector<TNetResourceEntry> entries_;
    bool done_ = false;
  };
};

TEST(ListComputersTest, CountsNothingBeforeTheFirstRefresh) {
  auto network = std::make_shared<FakeServerNetwork>();
  network->servers = {"ALPHA"};
  auto list = CreateComputerList(network);
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_THROW(list->GetItem(0), EListError);
}

TEST(ListComputersTest, ASecondRefreshReplacesTheFirst) {
  auto network = std::make_shared<FakeServerNetwork>();
  network->servers = {"ALPHA", "BETA"};
  auto list = CreateComputerList(network);
  list->Refresh();
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->GetItem(0), "ALPHA");
  EXPECT_EQ(list->GetItem(1), "BETA");
  // The list still holds this provider, so the change shows at the next Refresh.
  network->servers = {"GAMMA"};
  list->Refresh();
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_EQ(list->GetItem(0), "GAMMA");
}

TEST(ListComputersTest, TheLinuxDefaultSeesNoComputer) {
  auto list = CreateComputerList();
  list->Refresh();
  EXPECT_EQ(list->GetCount(), 0);
}

}  // namespace
}  // namespace quillon

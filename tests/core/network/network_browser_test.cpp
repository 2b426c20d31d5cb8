/*
 * Checks two readers of a network tree, TNetworkBrowser and TComputerList, over a fake network
 * kept in maps. Both ask the provider for the entries under a parent, beginning with the root, and
 * go down from there: the browser builds a tree of items, while the list keeps the servers with
 * what GetServerInfo reports of them. Handlers can refuse an item or stop the reading. The fake
 * logs each OpenEnum call, so the tests can tell which levels were entered and in which order.
 */
#include "core/network/network_browser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/base/exception.h"
#include "core/network/computer_list.h"
#include "platform/network_provider.h"

namespace quillon {
namespace {

using namespace net_platform;

// A network held in memory: the entries below each remote name ("" for the root), handed out
// two at a time, and the answer of each server.
class FakeNetwork : public INetworkProvider {
 public:
  std::map<std::string, std::vector<TNetResourceEntry>> levels;
  std::map<std::string, std::pair<uint32_t, TNetServerInfo>> servers;
  // Grows by one name per OpenEnum call, also where there is no such level; scopesAsked grows in
  // step with it.
  std::vector<std::string> opened;
  std::vector<uint32_t> scopesAsked;
  bool hasServerInfo = true;

  std::unique_ptr<INetworkEnumeration> OpenEnum(uint32_t scope, uint32_t, uint32_t,
                                                const TNetResourceEntry* parent) override {
    const std::string key = parent ? parent->remoteName : "";
    opened.push_back(key);
    scopesAsked.push_back(scope);
    auto found = levels.find(key);
    // A name without a level, such as \\ALPHA in SmallNetwork, answers null. The walk must take
    // that as nothing below and go on with the next entry.
    if (found == levels.end()) return nullptr;
    return std::make_unique<Enumeration>(found->second);
  }
  bool HasServerInfo() const override { return hasServerInfo; }
  uint32_t GetServerInfo(const std::string& remoteName, TNetServerInfo& info) override {
    auto found = servers.find(remoteName);
    // An unknown server fails with a code other than kStatusNetworkPathNotFound and leaves info
    // untouched; the test with \\DOWN builds on that difference.
    if (found == servers.end()) return 2;
    info = found->second.second;
    return found->second.first;
  }

 private:
  class Enumeration : public INetworkEnumeration {
   public:
    explicit Enumeration(std::vector<TNetResourceEntry> entries) : entries_(std::move(entries)) {}
    TNetEnumStatus Next(std::size_t, std::vector<TNetResourceEntry>& out) override {
      if (next_ >= entries_.size()) return TNetEnumStatus::NoMoreItems;
      // A level of three takes two calls with entries, of two and one, and a third that reports
      // the end, so a reader that stops after one call misses items. Entries are appended to what
      // out already holds.
      for (int i = 0; i < 2 && next_ < entries_.size(); ++i) out.push_back(entries_[next_++]);
      return TNetEnumStatus::Entries;
    }

   private:
    std::vector<TNetResourceEntry> entries_;
    std::size_t next_ = 0;
  };
};

// display is the platform's number: in these tests 1 is a domain, 2 a server, 3 a share and 6 a
// network. With usage left at 0, an entry is neither a container nor connectable.
TNetResourceEntry Entry(uint32_t display, std::string remote, uint32_t usage = 0) {
  TNetResourceEntry e;
  e.scope = kScopeGlobalNet;
  e.displayType = display;
  e.usage = usage;
  e.remoteName = std::move(remote);
  e.provider = "Fake Network";
  return e;
}

// Network -> domain WORK -> servers ALPHA, BETA (and BETA's share), domain LAB -> server GAMMA.
std::shared_ptr<FakeNetwork> SmallNetwork() {
  auto net = std::make_shared<FakeNetwork>();
  net->levels[""] = {Entry(6, "Fake Network", kUsageContainer)};
  net->levels["Fake Network"] = {Entry(1, "WORK", kUsageContainer), Entry(1, "LAB", kUsageContainer)};
  net->levels["WORK"] = {Entry(2, "\\\\ALPHA", kUsageContainer), Entry(2, "\\\\BETA", kUsageContainer)};
  net->levels["\\\\BETA"] = {Entry(3, "\\\\BETA\\share", kUsageConnectable)};
  net->levels["LAB"] = {Entry(2, "\\\\GAMMA", kUsageContainer)};
  // Five bits are set, yet the list test expects four server types, so one of the bits must add
  // nothing to the set.
  TNetServerInfo alpha{"ALPHA", "build box", 10, 0, (1u << 0) | (1u << 1) | (1u << 23) | (1u << 25) | (1u << 31)};
  net->servers["\\\\ALPHA"] = {0, alpha};
  // The failure comes with a blank info, so the name BETA can only be taken from the remote name.
  net->servers["\\\\BETA"] = {kStatusNetworkPathNotFound, {}};
  net->servers["\\\\GAMMA"] = {0, TNetServerInfo{"GAMMA", "", 6, 1, 0}};
  return net;
}

TEST(NetworkBrowserTest, BuildsTheTreeWithItsPlatformValuesMapped) {
  auto net = SmallNetwork();
  // 99 is no known display number: the item must be kept as ndGeneric, and as it is no container,
  // it is not entered.
  net->levels["WORK"].push_back(Entry(99, "odd"));
  TNetworkBrowser browser(net);
  EXPECT_EQ(browser.Items().GetCount(), 0);
  browser.Open();
  ASSERT_EQ(browser.Items().GetCount(), 1);
  const TNetworkItem& network = browser.Items().GetItem(0);
  EXPECT_EQ(network.Display, ndNetwork);
  EXPECT_TRUE(network.Usage.Contains(nuContainer));
  EXPECT_EQ(network.Provider, "Fake Network");
  ASSERT_EQ(network.SubItems.GetCount(), 2);
  const TNetworkItem& work = network.SubItems.GetItem(0);
  EXPECT_EQ(work.Display, ndDomain);
  ASSERT_EQ(work.SubItems.GetCount(), 3);
  EXPECT_EQ(work.SubItems.GetItem(1).SubItems.GetItem(0).Display, ndShare);
  EXPECT_TRUE(work.SubItems.GetItem(1).SubItems.GetItem(0).Usage.Contains(nuConnectable));
  EXPECT_EQ(work.SubItems.GetItem(2).Display, ndGeneric);
  // Containers only: the share is not entered.
  EXPECT_EQ(net->opened,
            (std::vector<std::string>{"", "Fake Network", "WORK", "\\\\ALPHA", "\\\\BETA", "LAB", "\\\\GAMMA"}));
}

TEST(NetworkBrowserTest, DuplicatesAreDroppedUnlessTheErrorHandlerAccepts) {
  for (bool acceptDuplicates : {false, true}) {
    auto net = std::make_shared<FakeNetwork>();
    // Only the second entry is a duplicate, with the same type and remote name as the first. The
    // third differs in type and the fourth in letter case, so three items stay, or four if the
    // handler accepts.
    net->levels[""] = {Entry(2, "\\\\A"), Entry(2, "\\\\A"), Entry(3, "\\\\A"), Entry(2, "\\\\a")};
    TNetworkBrowser browser(net);
    int errors = 0;
    browser.OnItemError = [&](TNetworkBrowser&, TNetworkItem& item, bool& accept) {
      ++errors;
      // accept comes in as false, so a handler that leaves it alone drops the duplicate.
      EXPECT_FALSE(accept);
      EXPECT_EQ(item.RemoteName, "\\\\A");
      accept = acceptDuplicates;
    };
    browser.Open();
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(browser.Items().GetCount(), acceptDuplicates ? 4 : 3);
  }
}

TEST(NetworkBrowserTest, NewItemHandlerRefusesAndContextScopeStaysOnTop) {
  auto net = SmallNetwork();
  TNetworkBrowser browser(net);
  browser.OnNewItem = [](TNetworkBrowser&, TNetworkItem& item, bool& accept) { accept = item.RemoteName != "LAB"; };
  browser.Open();
  EXPECT_EQ(browser.Items().GetItem(0).SubItems.GetCount(), 1);

  net->opened.clear();
  // A new scope makes the open browser read again at once. In the context scope only the root
  // level is asked for, so the network item has no children although it is a container.
  browser.SetScope(nsContext);
  EXPECT_EQ(net->opened, std::vector<std::string>{""});
  EXPECT_EQ(net->scopesAsked.back(), kScopeContext);
  EXPECT_EQ(browser.Items().GetItem(0).SubItems.GetCount(), 0);

  net->opened.clear();
  browser.SetActive(true);  // unchanged: no new reading
  browser.SetScope(nsContext);
  EXPECT_TRUE(net->opened.empty());
  // Closing drops the items without asking the provider.
  browser.Close();
  EXPECT_EQ(browser.Items().GetCount(), 0);
  EXPECT_TRUE(net->opened.empty());
}

TEST(NetworkBrowserTest, OwningListReplacesAndDeletes) {
  TNetworkItems items;
  auto first = std::make_unique<TNetworkItem>();
  TNetworkItem* raw = first.get();
  items.Add(std::move(first));
  // The list already owns raw, so SetItem has to recognise the pointer: a plain replacement would
  // delete the item and go on holding its address.
  items.SetItem(0, std::unique_ptr<TNetworkItem>(raw));  // the same item stays
  EXPECT_EQ(&items.GetItem(0), raw);
  items.SetItem(0, std::make_unique<TNetworkItem>());
  // The new item was made while the old one was still alive, so the two addresses cannot be equal.
  // raw is only compared here, as its item is gone.
  EXPECT_NE(&items.GetItem(0), raw);
  items.Add(std::make_unique<TNetworkItem>());
  items.Delete(0);
  EXPECT_EQ(items.GetCount(), 1);
  EXPECT_THROW(items.GetItem(1), EListError);
  items.Clear();
  EXPECT_EQ(items.GetCount(), 0);
}

TEST(ComputerListTest, ListsEveryServerWithWhatItReports) {
  TComputerList list(SmallNetwork());
  list.Read();
  ASSERT_EQ(list.Count(), 3);
  const TServerData alpha = list.Items(0);
  EXPECT_EQ(alpha.Name, "ALPHA");
  EXPECT_EQ(alpha.Comment, "build box");
  EXPECT_EQ(alpha.VerMajor, 10);
  EXPECT_TRUE(alpha.Connected);
  EXPECT_EQ(alpha.ServerType, (TServerType{stWorkstation, stServer, stDFS, stDomainEnum}));
  const TServerData beta = list.Items(1);
  EXPECT_EQ(beta.Name, "BETA");
  // kStatusNetworkPathNotFound is the failure that marks a server as not connected; it is listed
  // all the same.
  EXPECT_FALSE(beta.Connected);
  EXPECT_EQ(list.Items(2).Name, "GAMMA");
  EXPECT_THROW(list.Items(3), EListError);
}

TEST(ComputerListTest, AnyOtherFailureStillCountsAsConnected) {
  auto net = std::make_shared<FakeNetwork>();
  net->levels[""] = {Entry(2, "\\\\DOWN"), Entry(2, "\\\\")};
  TComputerList list(net);
  list.Read();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0).Name, "DOWN");
  EXPECT_TRUE(list.Items(0).Connected);
  EXPECT_EQ(list.Items(1).Name, "");
}

TEST(ComputerListTest, StopKeepsTheCurrentServerAndEveryLaterOneOut) {
  auto net = SmallNetwork();
  TComputerList list(net);
  std::vector<std::string> told;
  list.OnNewServer = [&](TComputerList&, TServerData server, bool& stop) {
    told.push_back(server.Name);
    // The handler is told of a server before it is added, so BETA appears in told but not in the
    // list.
    stop = server.Name == "BETA";
  };
  list.Read();
  EXPECT_EQ(told, (std::vector<std::string>{"ALPHA", "BETA"}));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0).Name, "ALPHA");
  EXPECT_EQ(std::count(net->opened.begin(), net->opened.end(), "LAB"), 0);  // no deeper level after stop

  list.OnNewServer = nullptr;
  list.Read();  // a new read starts over
  EXPECT_EQ(list.Count(), 3);
}

TEST(ComputerListTest, NothingWithoutServerInformationOrOnTheDefaultProvider) {
  auto net = SmallNetwork();
  // The servers can still be enumerated; the missing server information alone keeps the list
  // empty.
  net->hasServerInfo = false;
  TComputerList list(net);
  list.Read();
  EXPECT_EQ(list.Count(), 0);
  TComputerList local;
  local.Read();
  EXPECT_EQ(local.Count(), 0);
  TNetworkBrowser browser;
  browser.Open();
  EXPECT_EQ(browser.Items().GetCount(), 0);
}

}  // namespace
}  // namespace quillon

// A tree of what the network offers (networks, domains, servers, shares), read level by level
// through the network provider on the caller's thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/reflection/set.h"

namespace quillon {

class INetworkProvider;
struct TNetResourceEntry;

enum TNetScope { nsConnected, nsGlobal, nsRemembered, nsContext };
enum TNetResourceType { nrAny, nrDisk, nrPrint };
enum TNetDisplay {
  ndDomain, ndGeneric, ndServer, ndShare, ndFile, ndGroup, ndNetwork, ndRoot, ndShareAdmin, ndDirectory, ndTree,
  ndNDSContainer
};
enum TNetUsage { nuConnectable, nuContainer };
using TNetUsageSet = TSet<TNetUsage>;

class TNetworkItem;

// An owning list of items.
class TNetworkItems {
 public:
  void Add(std::unique_ptr<TNetworkItem> item);
  void Delete(int index);
  void Clear();
  TNetworkItem& GetItem(int index) const;
  // Frees the item it replaces unless it is the same one.
  void SetItem(int index, std::unique_ptr<TNetworkItem> item);
  int GetCount() const { return static_cast<int>(items_.size()); }

 private:
  std::vector<std::unique_ptr<TNetworkItem>> items_;
};

class TNetworkItem {
 public:
  TNetScope Scope = nsGlobal;
  TNetResourceType ResourceType = nrAny;
  TNetDisplay Display = ndGeneric;
  TNetUsageSet Usage;
  std::string LocalName;
  std::string RemoteName;
  std::string Comment;
  std::string Provider;
  TNetworkItems SubItems;
};

class TNetworkBrowser {
 public:
  // Told of each item before it joins its level; may change accept.
  using TItemEvent = std::function<void(TNetworkBrowser& sender, TNetworkItem& item, bool& accept)>;

  explicit TNetworkBrowser(std::shared_ptr<INetworkProvider> provider = nullptr);
  ~TNetworkBrowser();

  TNetScope Scope() const { return scope_; }
  TNetResourceType ResourceType() const { return resourceType_; }
  TNetUsageSet Usage() const { return usage_; }
  bool Active() const { return active_; }
  // Each re-reads the tree when the value changes.
  void SetScope(TNetScope value);
  void SetResourceType(TNetResourceType value);
  void SetUsage(TNetUsageSet value);
  void SetActive(bool value);

  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  void Refresh();

  const TNetworkItems& Items() const { return items_; }

  // Raised for an item equal to one already in its level (accept starts false).
  TItemEvent OnItemError;
  TItemEvent OnNewItem;

 private:
  void Enumerate(const TNetResourceEntry* parent, TNetworkItems& into, int depth);

  std::shared_ptr<INetworkProvider> provider_;
  TNetScope scope_ = nsGlobal;
  TNetResourceType resourceType_ = nrAny;
  TNetUsageSet usage_;
  bool active_ = false;
  TNetworkItems items_;
};

}  // namespace quillon

/*
 * Reads the provider's network resources into a tree of items. A changed setting leads to Refresh,
 * which empties the tree and, while the browser is active, enumerates it anew from the top,
 * synchronously and depth first. Each entry is converted from the platform's numbers, compared
 * with its siblings, shown to the event handlers and, if accepted, stored before its own children
 * are read. Handlers must therefore be set before the browser is activated.
 */
#include "core/network/network_browser.h"

#include "core/base/exception.h"
#include "platform/network_provider.h"

namespace quillon {
namespace {

constexpr std::size_t kEnumBufferBytes = 16384;
// Deeper than any real network tree; a provider that never ends a branch stops here.
constexpr int kMaxDepth = 64;

uint32_t PlatformScope(TNetScope scope) {
  switch (scope) {
    case nsConnected: return net_platform::kScopeConnected;
    case nsRemembered: return net_platform::kScopeRemembered;
    case nsContext: return net_platform::kScopeContext;
    default: return net_platform::kScopeGlobalNet;
  }
}

uint32_t PlatformType(TNetResourceType type) {
  switch (type) {
    case nrDisk: return net_platform::kTypeDisk;
    case nrPrint: return net_platform::kTypePrint;
    default: return net_platform::kTypeAny;
  }
}

TNetScope ItemScope(uint32_t scope) {
  switch (scope) {
    case net_platform::kScopeConnected: return nsConnected;
    case net_platform::kScopeRemembered: return nsRemembered;
    case net_platform::kScopeContext: return nsContext;
    default: return nsGlobal;
  }
}

TNetResourceType ItemType(uint32_t type) {
  switch (type) {
    case net_platform::kTypeDisk: return nrDisk;
    case net_platform::kTypePrint: return nrPrint;
    default: return nrAny;
  }
}

TNetDisplay ItemDisplay(uint32_t display) {
  // The position in the table is the platform's display number: 2 gives ndServer, while 12 and
  // above lie past the end and fall back to ndGeneric.
  static constexpr TNetDisplay kByPlatform[] = {ndGeneric, ndDomain, ndServer,     ndShare,     ndFile, ndGroup,
                                                ndNetwork, ndRoot,   ndShareAdmin, ndDirectory, ndTree, ndNDSContainer};
  return display < std::size(kByPlatform) ? kByPlatform[display] : ndGeneric;
}

std::unique_ptr<TNetworkItem> MakeItem(const TNetResourceEntry& entry) {
  auto item = std::make_unique<TNetworkItem>();
  item->Scope = ItemScope(entry.scope);
  item->ResourceType = ItemType(entry.type);
  item->Display = ItemDisplay(entry.displayType);
  if (entry.usage & net_platform::kUsageConnectable) item->Usage.Include(nuConnectable);
  if (entry.usage & net_platform::kUsageContainer) item->Usage.Include(nuContainer);
  item->LocalName = entry.localName;
  item->RemoteName = entry.remoteName;
  item->Comment = entry.comment;
  item->Provider = entry.provider;
  return item;
}

// Comment, usage, scope and resource type are left out, so entries that differ only in these count
// as duplicates.
bool SameItem(const TNetworkItem& a, const TNetworkItem& b) {
  return a.Display == b.Display && a.LocalName == b.LocalName && a.RemoteName == b.RemoteName &&
         a.Provider == b.Provider;
}

}  // namespace

void TNetworkItems::Add(std::unique_ptr<TNetworkItem> item) { items_.push_back(std::move(item)); }

void TNetworkItems::Delete(int index) {
  // Called for its range check alone: a bad index throws before erase could be given an invalid
  // iterator.
  GetItem(index);
  items_.erase(items_.begin() + index);
}

void TNetworkItems::Clear() {
  while (!items_.empty()) Delete(0);
}

TNetworkItem& TNetworkItems::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return *items_[static_cast<std::size_t>(index)];
}

void TNetworkItems::SetItem(int index, std::unique_ptr<TNetworkItem> item) {
  GetItem(index);
  auto& slot = items_[static_cast<std::size_t>(index)];
  // Both pointers own the same object here; without the release, the parameter's destructor would
  // delete the item the list still holds.
  if (slot.get() == item.get()) {
    (void)item.release();  // the same item: the list keeps owning it
    return;
  }
  slot = std::move(item);
}

TNetworkBrowser::TNetworkBrowser(std::shared_ptr<INetworkProvider> provider)
    : provider_(provider ? std::move(provider) : DefaultNetworkProvider()) {}

TNetworkBrowser::~TNetworkBrowser() = default;

void TNetworkBrowser::SetScope(TNetScope value) {
  // An unchanged value returns early, since a refresh discards all items and walks the network
  // again.
  if (value == scope_) return;
  scope_ = value;
  Refresh();
}

void TNetworkBrowser::SetResourceType(TNetResourceType value) {
  if (value == resourceType_) return;
  resourceType_ = value;
  Refresh();
}

void TNetworkBrowser::SetUsage(TNetUsageSet value) {
  if (value == usage_) return;
  usage_ = value;
  Refresh();
}

void TNetworkBrowser::SetActive(bool value) {
  if (value == active_) return;
  active_ = value;
  Refresh();
}

void TNetworkBrowser::Refresh() {
  // Cleared even when inactive, so deactivating the browser empties the list; references to
  // earlier items end here.
  items_.Clear();
  if (active_) Enumerate(nullptr, items_, 0);
}

void TNetworkBrowser::Enumerate(const TNetResourceEntry* parent, TNetworkItems& into, int depth) {
  // The top level is depth 0, so levels 0 to 64 are read and the children of an item at level 64
  // are not.
  if (depth > kMaxDepth) return;
  uint32_t usage = 0;
  if (usage_.Contains(nuConnectable)) usage |= net_platform::kUsageConnectable;
  if (usage_.Contains(nuContainer)) usage |= net_platform::kUsageContainer;
  std::unique_ptr<INetworkEnumeration> enumeration =
      provider_->OpenEnum(PlatformScope(scope_), PlatformType(resourceType_), usage, parent);
  // A branch that cannot be opened stays empty, and the walk goes on with its siblings.
  if (!enumeration) return;
  std::vector<TNetResourceEntry> entries;
  for (;;) {
    entries.clear();
    // The end of the entries, a failure and an empty batch all end this level alike; what was read
    // before stays.
    if (enumeration->Next(kEnumBufferBytes, entries) != TNetEnumStatus::Entries || entries.empty()) break;
    for (const TNetResourceEntry& entry : entries) {
      std::unique_ptr<TNetworkItem> item = MakeItem(entry);
      bool accept = true;
      // Looks only at siblings already accepted under the same parent; the same resource may
      // appear again in another branch.
      for (int i = 0; i < into.GetCount(); ++i) {
        if (SameItem(into.GetItem(i), *item)) {
          accept = false;
          // The handler may set accept back to true and so keep the duplicate.
          if (OnItemError) OnItemError(*this, *item, accept);
          break;
        }
      }
      // Runs for duplicates too, with accept already false, and has the last word on whether the
      // item is stored.
      if (OnNewItem) OnNewItem(*this, *item, accept);
      if (!accept) continue;
      // Taken before the move empties the pointer; the item itself stays at its address, even when
      // the list's storage grows.
      TNetworkItem& added = *item;
      into.Add(std::move(item));
      // The entry serves as parent for the next level and stays valid meanwhile, because each call
      // fills an entries vector of its own. In context scope the list stays flat.
      if (added.Usage.Contains(nuContainer) && scope_ != nsContext) Enumerate(&entry, added.SubItems, depth + 1);
    }
  }
}

}  // namespace quillon

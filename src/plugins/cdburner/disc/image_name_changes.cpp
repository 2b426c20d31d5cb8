#include "plugins/cdburner/disc/image_name_changes.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "core/base/names.h"

namespace quillon {

namespace {

// A name as readers show it: without its version (";1") and, for a name given without a
// trailing dot, without the dot the writer forces onto a name that has none.
std::string ShownName(std::string_view recorded, std::string_view given) {
  const std::size_t semicolon = recorded.rfind(';');
  if (semicolon != std::string_view::npos &&
      std::all_of(recorded.begin() + semicolon + 1, recorded.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    recorded = recorded.substr(0, semicolon);
  }
  if (!recorded.empty() && recorded.back() == '.' && (given.empty() || given.back() != '.')) {
    recorded.remove_suffix(1);
  }
  return std::string(recorded);
}

// The first block of a file's content, or the least of those below a folder: the same in both
// trees, where the trees' names are not. 0 for an entry without content.
uint32_t ContentKey(const TDirectoryEntry& entry) {
  if (!entry.Folder) return entry.Size > 0 ? entry.Extent : 0;
  uint32_t least = 0;
  for (const TDirectoryEntry& child : entry.Children) {
    const uint32_t key = ContentKey(child);
    if (key != 0 && (least == 0 || key < least)) least = key;
  }
  return least;
}

std::size_t CommonPrefix(std::string_view a, std::string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

// How many of a folder's children a written folder holds under their own names: what tells
// apart two folders whose names were cut to the same text.
std::size_t SharedNames(const TImageTree::TNode& folder, const TDirectoryEntry& written) {
  std::size_t shared = 0;
  for (const TDirectoryEntry& entry : written.Children) {
    const auto it = folder.ByFoldedName.find(LowerAscii(ShownName(entry.Name, ".")));
    if (it != folder.ByFoldedName.end() && it->second->Name == ShownName(entry.Name, it->second->Name)) ++shared;
  }
  return shared;
}

class TNameComparer {
 public:
  TNameComparer(bool joliet, std::vector<TNameChange>& changes) : joliet_(joliet), changes_(changes) {}

  // Both trees' entries of one folder: the ISO 9660 entry names each child by its Rock Ridge
  // name; the Joliet entry is null when the tree has no such folder.
  void Compare(const TImageTree::TNode& folder, const std::string& path, const TDirectoryEntry& iso,
               const TDirectoryEntry* joliet) {
    std::unordered_map<std::string, const TDirectoryEntry*> byRockRidge;
    for (const TDirectoryEntry& entry : iso.Children) {
      if (!entry.RockRidgeName.empty()) byRockRidge.emplace(entry.RockRidgeName, &entry);
    }
    const std::size_t count = folder.Children.size();
    std::vector<const TDirectoryEntry*> isoOf(count, nullptr);
    for (std::size_t i = 0; i < count; ++i) {
      const auto it = byRockRidge.find(folder.Children[i]->Name);
      if (it != byRockRidge.end() && it->second->Folder == folder.Children[i]->Folder) isoOf[i] = it->second;
    }
    const std::vector<const TDirectoryEntry*> mainOf = joliet_ ? PairJoliet(folder, isoOf, joliet) : isoOf;
    for (std::size_t i = 0; i < count; ++i) {
      const TImageTree::TNode& child = *folder.Children[i];
      const std::string childPath = path + "\\" + child.Name;
      const TDirectoryEntry* written = mainOf[i];
      if (!written) {
        if (!child.Imported) changes_.push_back({childPath, std::string(), child.Folder});
        continue;
      }
      const std::string shown = ShownName(written->Name, child.Name);
      if (!child.Imported && !SameName(shown, child.Name)) changes_.push_back({childPath, shown, child.Folder});
      if (child.Folder && isoOf[i]) Compare(child, childPath, *isoOf[i], joliet_ ? written : nullptr);
    }
  }

 private:
  bool SameName(const std::string& shown, const std::string& given) const {
    return joliet_ ? shown == given : LowerAscii(shown) == LowerAscii(given);
  }

  // Each child's Joliet entry: by content where that is unique, then by an unchanged name, then
  // the entries left by the longest common start of their names (a shortened or numbered name
  // keeps the start of its own).
  static std::vector<const TDirectoryEntry*> PairJoliet(const TImageTree::TNode& folder,
                                                        const std::vector<const TDirectoryEntry*>& isoOf,
                                                        const TDirectoryEntry* joliet) {
    const std::size_t count = folder.Children.size();
    std::vector<const TDirectoryEntry*> paired(count, nullptr);
    if (!joliet) return paired;
    const std::vector<TDirectoryEntry>& entries = joliet->Children;
    std::vector<bool> taken(entries.size(), false);
    std::unordered_map<uint32_t, int> givenKeys;
    std::unordered_map<uint32_t, int> writtenKeys;
    std::vector<uint32_t> keyOf(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
      if (isoOf[i] && (keyOf[i] = ContentKey(*isoOf[i])) != 0) ++givenKeys[keyOf[i]];
    }
    std::unordered_map<uint32_t, std::size_t> entryOfKey;
    for (std::size_t j = 0; j < entries.size(); ++j) {
      if (const uint32_t key = ContentKey(entries[j]); key != 0) {
        ++writtenKeys[key];
        entryOfKey[key] = j;
      }
    }
    auto take = [&](std::size_t i, std::size_t j) {
      paired[i] = &entries[j];
      taken[j] = true;
    };
    for (std::size_t i = 0; i < count; ++i) {
      const uint32_t key = keyOf[i];
      if (key == 0 || givenKeys[key] != 1 || writtenKeys[key] != 1) continue;
      const std::size_t j = entryOfKey[key];
      if (!taken[j] && entries[j].Folder == folder.Children[i]->Folder) take(i, j);
    }
    std::unordered_map<std::string, std::size_t> byName;
    for (std::size_t j = 0; j < entries.size(); ++j) {
      if (!taken[j]) byName.emplace(ShownName(entries[j].Name, "."), j);
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (paired[i]) continue;
      const TImageTree::TNode& child = *folder.Children[i];
      for (const std::string& name : {child.Name, child.Name + "."}) {
        const auto it = byName.find(name);
        if (it == byName.end() || taken[it->second] || entries[it->second].Folder != child.Folder) continue;
        take(i, it->second);
        break;
      }
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (paired[i]) continue;
      const TImageTree::TNode& child = *folder.Children[i];
      std::size_t best = entries.size();
      std::pair<std::size_t, std::size_t> bestScore;
      for (std::size_t j = 0; j < entries.size(); ++j) {
        if (taken[j] || entries[j].Folder != child.Folder) continue;
        const std::pair<std::size_t, std::size_t> score{CommonPrefix(entries[j].Name, child.Name),
                                                        SharedNames(child, entries[j])};
        if (best == entries.size() || score > bestScore) {
          best = j;
          bestScore = score;
        }
      }
      if (best != entries.size()) take(i, best);
    }
    return paired;
  }

  bool joliet_;
  std::vector<TNameChange>& changes_;
};

}  // namespace

std::vector<TNameChange> FindNameChanges(const TImageTree& tree, const TImageDirectories& written, bool joliet) {
  std::vector<TNameChange> changes;
  const TDirectoryEntry* jolietRoot = written.Joliet ? &*written.Joliet : nullptr;
  TNameComparer(joliet, changes).Compare(tree.Root(), std::string(), written.Iso, jolietRoot);
  return changes;
}

}  // namespace quillon

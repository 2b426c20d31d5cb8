/*
 * Compares and rewrites "/"-separated paths as text, and merges a refreshed list into one that a
 * loop is already walking. The path functions work on components, passing over empty and "." ones,
 * so "/a//b/./c" equals "/a/b/c"; ".." is compared like an ordinary name. The disk is not
 * consulted, and no state is kept between calls.
 */
#include "plugins/file/iterators/fileset_items.h"

#include <string_view>

#include "core/base/names.h"

namespace quillon {

namespace {

// The parts are views into path, so they must not outlive the text it refers to.
std::vector<std::string_view> Components(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    if (end > start && path.substr(start, end - start) != ".") parts.push_back(path.substr(start, end - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return parts;
}

// The component of path at or after at, empty and "." ones passed over; empty at the end.
std::string_view NextComponent(std::string_view path, std::size_t& at) {
  while (at <= path.size()) {
    const std::size_t slash = path.find('/', at);
    const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    const std::string_view part = path.substr(at, end - at);
    // Steps past the slash, or past the end after the last component, so that the next call
    // returns empty.
    at = end + 1;
    if (!part.empty() && part != ".") return part;
  }
  return {};
}

}  // namespace

// With base "/a/b" and file "/a/c/d.txt" one component is common: "b" gives one "../" and the rest
// gives "c/d.txt", so the result is "../c/d.txt".
std::string RelativeItemPath(const std::string& base, const std::string& file) {
  const std::vector<std::string_view> from = Components(base);
  const std::vector<std::string_view> to = Components(file);
  std::size_t common = 0;
  // The file's own name is never part of the common folder.
  while (common < from.size() && common + 1 < to.size() && from[common] == to[common]) ++common;
  std::string relative;
  for (std::size_t i = common; i < from.size(); ++i) relative += "../";
  for (std::size_t i = common; i < to.size(); ++i) {
    relative += to[i];
    if (i + 1 < to.size()) relative += '/';
  }
  return relative;
}

bool PathBelowFolder(const std::string& folder, const std::string& file, std::string& relative) {
  // Asked for every file a set copies: the components are compared where they stand.
  const bool rooted = !folder.empty() && folder.front() == '/';
  if (rooted != (!file.empty() && file.front() == '/')) return false;
  std::size_t outerAt = 0, innerAt = 0;
  std::string_view outer = NextComponent(folder, outerAt);
  // A folder without components, such as "/", has nothing to match and is refused.
  if (outer.empty()) return false;
  for (; !outer.empty(); outer = NextComponent(folder, outerAt)) {
    if (NextComponent(file, innerAt) != outer) return false;
  }
  std::string_view inner = NextComponent(file, innerAt);
  // The file is the folder itself, not below it. relative is still untouched here, as on each
  // false return.
  if (inner.empty()) return false;
  relative.assign(inner);
  for (inner = NextComponent(file, innerAt); !inner.empty(); inner = NextComponent(file, innerAt)) {
    relative += '/';
    relative += inner;
  }
  return true;
}

TItemMerge MergeRefreshedItems(std::vector<std::string>& items, std::size_t next,
                               const std::vector<std::string>& fresh) {
  TItemMerge merge;
  const NameSet freshSet(fresh.begin(), fresh.end());
  // The passes already made keep their items even when fresh lacks them. With items a, b, c, next
  // 1 and fresh c, d, d, the result is a, c, d with one removed and one added.
  std::vector<std::string> kept(items.begin(), items.begin() + std::ptrdiff_t(std::min(next, items.size())));
  for (std::size_t i = kept.size(); i < items.size(); ++i) {
    if (freshSet.contains(items[i])) {
      kept.push_back(std::move(items[i]));
    } else {
      ++merge.removed;
    }
  }
  NameSet known(kept.begin(), kept.end());
  for (const std::string& item : fresh) {
    // Inserting as it goes also drops repeats within fresh.
    if (known.insert(item).second) {
      kept.push_back(item);
      ++merge.added;
    }
  }
  items = std::move(kept);
  return merge;
}

}  // namespace quillon

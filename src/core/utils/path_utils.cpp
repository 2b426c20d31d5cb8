/*
 * Works on paths as text: most methods first turn both separators into "/", and "." and ".." are
 * resolved segment by segment on a stack, without following links. ExpandRelativePath makes a full
 * path from a name and a base folder, and SearchPath passes its hits through it.
 * CompressRelativePath resolves a path only as long as the result stays under its base, and
 * otherwise gives the text back unresolved. No state is kept between calls, but results for
 * relative paths depend on the process's current folder.
 */
#include "core/utils/path_utils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "core/base/errno_text.h"
#include "core/utils/path_text.h"
#include "platform/environment.h"

namespace quillon {

namespace {

using path_text::IsSeparator;
using path_text::ToSlashes;

bool IsUncText(std::string_view path) { return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]); }

// The non-empty pieces between separators.
std::vector<std::string_view> Segments(std::string_view path) {
  // The pieces are views into path, so its text must outlive them and stay unchanged.
  std::vector<std::string_view> segments;
  std::size_t start = 0;
  // The loop runs one step past the end so that the last piece is closed by the same branch as the
  // others.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      if (i > start) segments.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return segments;
}

std::string CurrentFolder() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) return buffer.data();
    // ERANGE means the buffer was too small and is retried at double size; other errors, such as a
    // deleted current folder, are raised.
    if (errno != ERANGE) throw EPathError(std::string("Cannot read the current folder: ") + ErrnoText(errno));
    buffer.resize(buffer.size() * 2);
  }
}

// Whether a change to folder would succeed: a folder that may be searched.
bool CanEnter(const std::string& folder) {
  struct stat info;
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(folder.c_str(), X_OK) == 0;
}

// folder + "/" + name, without doubling a separator (the root "/" would turn into a UNC "//").
std::string Join(const std::string& folder, const std::string& name) {
  return !folder.empty() && IsSeparator(folder.back()) ? folder + name : folder + '/' + name;
}

bool IsAbsoluteText(std::string_view path) {
  return (!path.empty() && IsSeparator(path[0])) || path_text::HasDrive(path);
}

// Resolves "." and ".." of an absolute path without asking the file system, as the full-path
// expansion does: ".." never climbs over the root, a drive or a UNC share.
std::string ResolveAbsolute(std::string_view path) {
  std::string root;
  // For "//srv/share/../x" keep is 2, so ".." removes nothing and the result is "//srv/share/x".
  // For "C:/a/../.." keep is 1 and "C:" survives.
  std::size_t keep = 0;  // leading segments that ".." never removes
  const std::vector<std::string_view> segments = Segments(path);
  if (IsUncText(path)) {
    root = "//";
    keep = 2;
  } else if (path_text::HasDrive(path)) {
    keep = 1;
  } else {
    root = "/";
  }
  std::vector<std::string_view> stack;
  for (std::string_view segment : segments) {
    if (segment == ".") continue;
    if (segment == "..") {
      if (stack.size() > keep) stack.pop_back();
      continue;
    }
    stack.push_back(segment);
  }
  std::string result = root;
  for (std::size_t i = 0; i < stack.size(); ++i) {
    if (i > 0) result += '/';
    result += stack[i];
  }
  // A trailing separator of the input is kept, and a drive left alone gets one, "C:" becoming
  // "C:/". Reading path.back() requires a path that is not empty.
  if ((IsSeparator(path.back()) || result.ends_with(':')) && !result.ends_with('/')) result += '/';
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Compressing

std::string TPathUtils::CompressRelativePath(std::string_view path) { return CompressRelativePath({}, path); }

std::string TPathUtils::CompressRelativePath(std::string_view baseFolder, std::string_view pathText) {
  if (pathText.empty()) return {};
  const std::string base = ToSlashes(baseFolder);
  std::string path = ToSlashes(pathText);
  bool unc = false;
  std::string mustBeginWith;  // a resolved result that does not is given up
  // How many leading segments belong to the base. A resolved path with fewer has climbed out of
  // it.
  std::size_t baseCount = 1;

  if (!base.empty()) {
    if (IsUncText(base)) {
      unc = true;
      // The "//" is taken off while segments are counted and resolved, and put back through
      // prefix. Base "//srv/share" with "a/../b" is joined as "srv/share/a/../b", has a baseCount
      // of 2 and ends as "//srv/share/b".
      const std::string_view stripped = std::string_view(base).substr(2);
      path = IsSeparator(path.front()) ? std::string(stripped) + path : std::string(stripped) + '/' + path;
      baseCount = Segments(stripped).size();
      mustBeginWith = base;
    } else {
      if (IsPathRooted(path)) {
        // A rooted path that does not begin with the base's text, letter case included, is
        // returned with only its separators changed.
        if (!path.starts_with(base)) return path;
      } else {
        path = base + '/' + path;
      }
      // The extra 1 matches the empty root segment pushed on the stack below: "/a/b" counts as 3.
      baseCount = Segments(base).size() + (IsSeparator(base.front()) && !IsUncText(base) ? 1 : 0);
      mustBeginWith = base;
    }
  }
  const std::string joined = path;
  std::string_view rest = path;
  if (!unc && IsUncText(rest)) {
    unc = true;
    rest.remove_prefix(2);
  }
  const std::string prefix = unc ? "//" : "";

  // A path that begins with one "/" has the root as its first segment, as "C:" is the first
  // segment of a drive path: ".." never climbs over it.
  const bool rooted = !unc && !rest.empty() && IsSeparator(rest.front());
  std::vector<std::string_view> stack;
  if (rooted) stack.push_back({});
  for (std::string_view segment : Segments(rest)) {
    if (segment == "..") {
      if (stack.size() > 1) stack.pop_back();
    } else if (segment != ".") {
      stack.push_back(segment);
    }
  }
  // With a UNC base the joined text has lost its "//", which is restored here; a path that came in
  // as UNC still has it.
  const std::string unresolved = unc && !IsUncText(joined) ? prefix + joined : joined;
  // With base "/a/b", the path ".." leaves the root and "a", 2 segments against 3, and "/a/b/.."
  // is returned.
  if (stack.size() < baseCount) return unresolved;

  std::string result = prefix;
  for (std::size_t i = 0; i < stack.size(); ++i) {
    // The root segment is empty, so a slash normally comes from the segment after it. When the
    // root is alone it needs its own, or the result would be empty instead of "/".
    if (i > 0 || (rooted && stack.size() == 1)) result += '/';
    result += stack[i];
  }
  if (!rest.empty() && IsSeparator(rest.back()) && !result.ends_with('/')) result += '/';
  if (result.ends_with(':')) result += '/';

  // The count alone misses a sideways step: base "/a/b" with "../c" resolves to "/a/c", which has
  // enough segments but lies outside the base, so "/a/b/../c" is returned.
  if (!mustBeginWith.empty() && !result.starts_with(mustBeginWith)) return unresolved;
  return result;
}

// ---------------------------------------------------------------------------------------------
// Expanding and extracting

std::string TPathUtils::ExpandRelativePath(std::string_view fileName, std::string_view baseFolder, bool) {
  if (fileName.empty()) return {};
  const std::string name = ToSlashes(fileName);
  if (IsAbsoluteText(name)) return ResolveAbsolute(name);
  std::string folder = ToSlashes(baseFolder);
  // A base that is missing or may not be entered is dropped without an error, and the current
  // folder takes its place. A relative base that passes is itself taken from the current folder.
  if (folder.empty() || !CanEnter(folder)) {
    folder = CurrentFolder();
  } else if (!IsAbsoluteText(folder)) {
    folder = Join(CurrentFolder(), folder);
  }
  return ResolveAbsolute(Join(folder, name));
}

std::string TPathUtils::ExtractRelativePath(std::string_view pathText, std::string_view baseFolder) {
  std::string path = ToSlashes(pathText);
  const std::string base = ToSlashes(baseFolder);
  // Only the exact text of the base is removed: from "/a/b", base "/a/" leaves "b" but base "/a"
  // leaves "/b". A path outside the base is returned whole.
  if (path.starts_with(base)) path.erase(0, base.size());
  return path;
}

std::string TPathUtils::GetParentDir(std::string_view folder) {
  std::string text = ToSlashes(folder);
  // One trailing slash is ignored, then all after the last remaining slash goes: "/a/b/" gives
  // "/a/". A name without a slash comes back unchanged, and "/" gives an empty text.
  if (!text.empty() && text.back() == '/') text.pop_back();
  const std::size_t last = text.rfind('/');
  if (last != std::string::npos) text.erase(last + 1);
  return text;
}

bool TPathUtils::DirectoryExists(std::string_view folder) {
  if (folder.empty()) return false;
  struct stat info;
  return ::stat(ToSlashes(folder).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool TPathUtils::IsPathRooted(std::string_view path) {
  if (!path.empty() && IsSeparator(path[0])) return true;
  if (path.size() >= 3 && path_text::HasDrive(path) && IsSeparator(path[2])) return true;
  // A doubled separator anywhere also counts as rooted. This is therefore not the opposite of
  // IsRelativePath: both are true for "a//b" and both false for "C:x".
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (IsSeparator(path[i - 1]) && IsSeparator(path[i])) return true;
  }
  return false;
}

bool TPathUtils::IsRelativePath(std::string_view path) {
  if (IsUncText(path)) return false;
  if (path.size() >= 2 && path[0] == '.' && IsSeparator(path[1])) return true;
  return !(!path.empty() && IsSeparator(path[0])) && !path_text::HasDrive(path);
}

std::string TPathUtils::GetShortPath(std::string_view path) { return std::string(path); }

bool TPathUtils::SearchPath(std::string_view searchPath, std::string_view fileNameText, std::string& fullName) {
  // Cleared first, so a failed search leaves fullName empty.
  fullName.clear();
  const std::string fileName = ToSlashes(fileNameText);
  if (fileName.empty()) return false;
  const auto isFile = [](const std::string& candidate) {
    struct stat info;
    return ::stat(candidate.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
  };
  const auto found = [&](const std::string& candidate) {
    if (!isFile(candidate)) return false;
    fullName = ExpandRelativePath(candidate, {});
    return true;
  };
  // A name that contains a folder part is tested as it stands, and the search folders are not
  // consulted.
  if (fileName.find('/') != std::string::npos) return found(fileName);

  std::string folders(searchPath);
  if (searchPath.empty()) {
    folders = TProcessEnvironment::GetOrEmpty("PATH");
  }
  std::size_t start = 0;
  for (std::size_t i = 0; i <= folders.size(); ++i) {
    // Both ":" and ";" end an entry, as does the end of the text. Folders are tried in order and
    // the first hit wins; empty entries are skipped.
    if (i < folders.size() && folders[i] != ':' && folders[i] != ';') continue;
    std::string folder = ToSlashes(std::string_view(folders).substr(start, i - start));
    start = i + 1;
    if (folder.empty()) continue;
    if (folder.back() != '/') folder += '/';
    if (found(folder + fileName)) return true;
  }
  return false;
}

}  // namespace quillon

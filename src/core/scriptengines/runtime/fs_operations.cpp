/*
 * Copies, moves and deletes files and folder trees for the script objects. The operations that
 * take a source first resolve it into a list of full names, raising when nothing matches, then
 * handle these one by one, with TargetOf choosing the destination of each copy or move. Work stops
 * at the first error, thrown as a script error, and sources already handled stay done. A folder
 * move falls back on CopyTree and DeleteTree when a plain rename cannot do it.
 */
#include "core/scriptengines/runtime/fs_operations.h"

#include <fnmatch.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "core/base/wait_clock.h"
#include "core/scriptengines/runtime/fs_paths.h"
#include "core/scriptengines/runtime/runtime_object.h"
#include "platform/filesystem/file_system.h"
#include "platform/filesystem/named_entry.h"
#include "platform/filesystem/tree_deleter.h"

namespace quillon {

namespace fs = std::filesystem;

namespace {

// Brackets alone do not make a pattern, so "a[1].txt" is looked up as a plain name.
bool HasWildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// Has to be asked of the destination as the script wrote it, because RuntimeFullPath strips the
// trailing separator.
bool EndsInSeparator(std::string_view path) { return !path.empty() && (path.back() == '/' || path.back() == '\\'); }

bool IsFolder(const std::string& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

// Whatever exists and is not a folder counts, not just regular files. Links are followed, so a
// dangling one does not count.
bool IsFile(const std::string& path) {
  std::error_code error;
  return fs::exists(path, error) && !fs::is_directory(path, error);
}

// Looks at the name itself without following a link, and so finds the dangling links that IsFile
// and IsFolder miss.
bool ExistsAtAll(const std::string& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

[[noreturn]] void Raise(const std::error_code& error, TRuntimeError notFound) { RaiseFileSystemError(error.value(), notFound); }

// Where one source goes: into the destination folder under its own name, or to the name.
std::string TargetOf(const std::string& source, std::string_view destination, bool many) {
  // Several matches cannot share one new name, so a wildcard source needs a folder even if a
  // single entry matches. "/a/x.txt" copied to "/b/" gives "/b/x.txt"; copied to "/b/y.txt" it
  // gets that name.
  if (EndsInSeparator(destination) || many) {
    const std::string folder = RuntimeFullPath(destination);
    if (!IsFolder(folder)) RaiseRuntimeError(TRuntimeError::PathNotFound);
    return (folder == "/" ? folder : folder + "/") + RuntimeNameOf(source);
  }
  return RuntimeFullPath(destination);
}

std::vector<std::string> SourcesOf(std::string_view source, bool folders) {
  std::vector<std::string> sources = RuntimeMatches(source, folders);
  if (sources.empty()) RaiseRuntimeError(folders ? TRuntimeError::PathNotFound : TRuntimeError::FileNotFound);
  return sources;
}

void CopyOneFile(const std::string& source, const std::string& target, bool overwrite) {
  // Refused even with overwrite, so a file does not replace a folder.
  if (IsFolder(target)) RaiseRuntimeError(TRuntimeError::PermissionDenied);
  if (IsFile(target) && !overwrite) RaiseRuntimeError(TRuntimeError::FileExists);
  if (const int error = LocalFileSystem().CopyFile(source, target, TCopyOptions{}))
    RaiseFileSystemError(error, TRuntimeError::PathNotFound);
}

// Copies the tree below source into target, links as links.
void CopyTree(const std::string& source, const std::string& target, bool overwrite) {
  // An existing target folder is merged into, even without overwrite; clashes are then judged
  // entry by entry.
  if (!IsFolder(target)) {
    if (ExistsAtAll(target)) RaiseRuntimeError(TRuntimeError::FileExists);
    if (const int error = LocalFileSystem().MakeFolder(target)) RaiseFileSystemError(error, TRuntimeError::PathNotFound);
  }
  std::vector<TFileEntry> entries;
  if (const int error = LocalFileSystem().ListFolder(source, entries, TListDetail::Kinds, {}))
    RaiseFileSystemError(error, TRuntimeError::PathNotFound);
  for (const TFileEntry& entry : entries) {
    const std::string from = source + "/" + entry.Name;
    const std::string to = target + "/" + entry.Name;
    // Tested before the kind, so that a link to a folder is recreated and not descended into.
    if (entry.IsLink) {
      std::error_code error;
      if (ExistsAtAll(to)) {
        if (!overwrite) RaiseRuntimeError(TRuntimeError::FileExists);
        // copy_symlink cannot replace an entry. If this removal fails, the old entry is still in
        // the way and copy_symlink reports that.
        fs::remove(to, error);
      }
      fs::copy_symlink(from, to, error);
      if (error) Raise(error, TRuntimeError::PathNotFound);
    } else if (entry.Kind == TEntryKind::Directory) {
      CopyTree(from, to, overwrite);
    } else {
      CopyOneFile(from, to, overwrite);
    }
  }
}

void DeleteTree(const std::string& folder) {
  if (IsRootFolder(folder)) RaiseRuntimeError(TRuntimeError::PermissionDenied);
  if (NamesLink(LocalFileSystem(), folder)) {
    // A link to a folder goes, never what it leads to.
    if (const int failure = LocalFileSystem().DeleteFile(EntryPath(folder)))
      RaiseFileSystemError(failure, TRuntimeError::PathNotFound);
    return;
  }
  // Held in a local so that the clock outlives the deleter, which is given a bare reference.
  const std::shared_ptr<IWaitClock> clock = SystemWaitClock();
  TTreeDeleter deleter(LocalFileSystem(), *clock, [](const std::string&, TStatusTag) {});
  int64_t count = 0;
  // The folder itself goes only after DelTree has succeeded. A failure of either is raised as
  // PermissionDenied, whatever the cause.
  if (!deleter.DelTree(folder, {}, false, count, false, false) || !deleter.RemoveDirectory(folder))
    RaiseRuntimeError(TRuntimeError::PermissionDenied);
}

// A rename, or a copy and delete where the two names lie on different file systems.
void MoveOne(const std::string& source, const std::string& target, bool folder) {
  // A POSIX rename may silently replace an existing file or empty folder, so the target name must
  // be free.
  if (ExistsAtAll(target)) RaiseRuntimeError(TRuntimeError::FileExists);
  if (!folder) {
    if (const int error = LocalFileSystem().MoveFile(source, target, TMoveOptions{}))
      RaiseFileSystemError(error, TRuntimeError::PathNotFound);
    return;
  }
  std::error_code error;
  fs::rename(source, target, error);
  if (!error) return;
  if (error.value() != EXDEV) Raise(error, TRuntimeError::PathNotFound);
  CopyTree(source, target, false);
  // CopyTree throws on failure, so the source is deleted only after a complete copy.
  DeleteTree(source);
}

}  // namespace

std::vector<std::string> RuntimeMatches(std::string_view source, bool folders) {
  const std::string full = RuntimeFullPath(source);
  const std::string name = RuntimeNameOf(full);
  std::vector<std::string> matches;
  // A plain name that is missing or of the other kind gives an empty list, which SourcesOf turns
  // into an error.
  if (!HasWildcards(name)) {
    if (folders ? IsFolder(full) : IsFile(full)) matches.push_back(full);
    return matches;
  }
  const std::string parent = RuntimeParentOf(full);
  // Wildcards work in the last part only; the parent is taken literally.
  if (!IsFolder(parent)) RaiseRuntimeError(TRuntimeError::PathNotFound);
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(parent, error)) {
    const std::string path = entry.path().string();
    // Without flags, "*" also matches a leading dot, and case counts. "*.*" needs a dot: it takes
    // "a.txt" but not "README".
    if (::fnmatch(name.c_str(), entry.path().filename().c_str(), 0) != 0) continue;
    if (folders ? IsFolder(path) : IsFile(path)) matches.push_back(path);
  }
  return matches;
}

void RuntimeCopyFiles(std::string_view source, std::string_view destination, bool overwrite) {
  const bool many = HasWildcards(RuntimeNameOf(RuntimeFullPath(source)));
  // SourcesOf finishes its list before the first copy, so files the copying creates are not picked
  // up as sources.
  for (const std::string& file : SourcesOf(source, false)) CopyOneFile(file, TargetOf(file, destination, many), overwrite);
}

void RuntimeCopyFolders(std::string_view source, std::string_view destination, bool overwrite) {
  const bool many = HasWildcards(RuntimeNameOf(RuntimeFullPath(source)));
  for (const std::string& folder : SourcesOf(source, true)) {
    const std::string target = TargetOf(folder, destination, many);
    // Copying "/a" to "/a/b" would create b inside the tree being listed and recurse into it again
    // and again. The added separator keeps "/ab" a valid target for "/a".
    if (target == folder || target.starts_with(folder + "/")) RaiseRuntimeError(TRuntimeError::PermissionDenied);
    if (IsFile(target)) RaiseRuntimeError(TRuntimeError::FileExists);
    CopyTree(folder, target, overwrite);
  }
}

void RuntimeMoveFiles(std::string_view source, std::string_view destination) {
  const bool many = HasWildcards(RuntimeNameOf(RuntimeFullPath(source)));
  for (const std::string& file : SourcesOf(source, false)) MoveOne(file, TargetOf(file, destination, many), false);
}

void RuntimeMoveFolders(std::string_view source, std::string_view destination) {
  const bool many = HasWildcards(RuntimeNameOf(RuntimeFullPath(source)));
  for (const std::string& folder : SourcesOf(source, true)) {
    const std::string target = TargetOf(folder, destination, many);
    // Moving a folder onto its own name passes here and is left to MoveOne, which raises
    // FileExists.
    if (target.starts_with(folder + "/")) RaiseRuntimeError(TRuntimeError::PermissionDenied);
    MoveOne(folder, target, true);
  }
}

void RuntimeDeleteFiles(std::string_view source) {
  for (const std::string& file : SourcesOf(source, false)) {
    if (const int error = LocalFileSystem().DeleteFile(file)) RaiseFileSystemError(error, TRuntimeError::FileNotFound);
  }
}

void RuntimeDeleteFolders(std::string_view source) {
  for (const std::string& folder : SourcesOf(source, true)) DeleteTree(folder);
}

std::string RuntimeCreateFolder(std::string_view path) {
  const std::string full = RuntimeFullPath(path);
  if (ExistsAtAll(full)) RaiseRuntimeError(TRuntimeError::FileExists);
  const std::string parent = RuntimeParentOf(full);
  // Makes one level only: "/a/b/c" needs "/a/b" to be there.
  if (!parent.empty() && !IsFolder(parent)) RaiseRuntimeError(TRuntimeError::PathNotFound);
  if (const int error = LocalFileSystem().MakeFolder(full)) RaiseFileSystemError(error, TRuntimeError::PathNotFound);
  return full;
}

}  // namespace quillon

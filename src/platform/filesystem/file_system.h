// The file-system layer: every question and change the file actions put to the machine's files
// and folders, behind one interface so that tests can inject failures the machine cannot make.
#pragma once

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Attribute bits, with the values stored projects and scripts know them by. Read-only is a file
// its owner may not write; hidden a name starting with "." or the hidden flag; system and
// archive are flags. The flags live in one user extended attribute of the file.
namespace file_attributes {
inline constexpr uint32_t kReadOnly = 0x01;
inline constexpr uint32_t kHidden = 0x02;
inline constexpr uint32_t kSystem = 0x04;
inline constexpr uint32_t kDirectory = 0x10;
inline constexpr uint32_t kArchive = 0x20;
inline constexpr uint32_t kNormal = 0x80;   // none of the others; only ever written
inline constexpr uint32_t kSymLink = 0x400;  // the entry itself is a symbolic link
// The bits SetAttributes writes; the others are read, never written.
inline constexpr uint32_t kWritable = kReadOnly | kHidden | kSystem | kArchive;
}  // namespace file_attributes

// Every call answers 0 or an errno value, whose text is ErrnoText's ("Operation canceled" for
// ECANCELED). Callers that tell a missing file from a missing folder on the way to it compare
// with these.
inline constexpr int kErrorFileNotFound = ENOENT;
inline constexpr int kErrorPathNotFound = ENOTDIR;

// What a name leads to. A link to a file stands for its target; a link to a folder is a folder
// that no walk descends into; a pipe, a device or a socket (or a link to one) is Special, which
// no copy ever opens for reading; a link that leads nowhere is Other.
enum class TEntryKind : uint8_t { File, Directory, Other, Special };

// Which file or folder a name leads to: two names lead to the same one when both parts agree.
struct TFileIdentity {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  bool operator==(const TFileIdentity&) const = default;
};

struct TFileEntry {
  std::string Name;  // within its folder
  TEntryKind Kind = TEntryKind::File;
  bool IsLink = false;
  // The rest is filled only by listings that ask for details (of the link's target for a link
  // that leads somewhere).
  uint32_t Attributes = 0;  // file_attributes bits, kDirectory and kSymLink included
  int64_t Size = 0;         // 0 for a folder
  int64_t WriteTimeNs = 0;  // last write, nanoseconds since 1970 UTC
};

using TNameFilter = std::function<bool(std::string_view name)>;

enum class TListDetail : uint8_t {
  Kinds,       // names, kinds and link marks: what a walk or a deletion needs
  Attributes,  // also attributes, size and write time
};

// How far a copy or move has come: called with 0 before the first chunk and after every chunk.
using TCopyProgressProc = std::function<void(int64_t transferred, int64_t total)>;

struct TCopyOptions {
  bool FailIfExists = false;  // else an existing target is replaced
  // Read between chunks; once true the copy ends with ECANCELED and leaves no file behind.
  const std::atomic<int32_t>* Cancel = nullptr;
  TCopyProgressProc Progress{};
  // The caller's listing has just found a regular file at the source: the copy opens it without
  // asking again (and still refuses what it finds open that is no regular file).
  bool SourceIsFile = false;
  // The caller made the target's folder itself in this run, so a file of the target's name is
  // there only if the caller put it there: with FailIfExists, the copy names its file without a
  // look first (one there after all still fails the naming, with EEXIST).
  bool TargetFolderIsNew = false;
};

struct TMoveOptions {
  bool ReplaceExisting = false;
  const std::atomic<int32_t>* Cancel = nullptr;  // only a move across file systems copies
  TCopyProgressProc Progress{};
};

enum class TWriteOpen : uint8_t {
  Truncate,  // made when missing, emptied when there
  Append,    // made when missing, written at its end
  CreateNew, // EEXIST when there
};

// A folder held open: names are taken within it, so a walk below it cannot be led elsewhere by
// a folder renamed or replaced by a link meanwhile. Links are never followed.
class IFolderHandle {
 public:
  virtual ~IFolderHandle() = default;
  // Entries other than "." and "..", in the order the folder keeps them.
  virtual int List(std::vector<TFileEntry>& entries, TListDetail detail) = 0;
  // ENOTDIR for a link or a file.
  virtual int OpenFolder(const std::string& name, std::unique_ptr<IFolderHandle>& folder) = 0;
  // A file or a link, which is removed itself; EACCES for a file its owner may not write.
  virtual int DeleteFile(const std::string& name) = 0;
  // An empty folder; EACCES for one its owner may not write.
  virtual int RemoveFolder(const std::string& name) = 0;
  // Clears the read-only bit (links are left alone).
  virtual int ClearReadOnly(const std::string& name) = 0;
  // The names the caller is about to delete with DeleteFile (each after ClearReadOnly if at all),
  // in that order: the handle may look at them ahead. Other calls work as before.
  virtual void LookAhead(std::vector<std::string> /*names*/) {}
};

// Paths use "/"; a relative path is taken from the current folder.
class IFileSystem {
 public:
  virtual ~IFileSystem() = default;

  // Folder contents other than "." and ".." that keep takes (all when it is empty), in the order
  // the folder keeps them; keep sees names before anything else is read of them.
  virtual int ListFolder(const std::string& folder, std::vector<TFileEntry>& entries, TListDetail detail,
                         const TNameFilter& keep) = 0;
  // One entry with details; Name is the path's last part.
  virtual int GetEntry(const std::string& path, TFileEntry& entry) = 0;
  // One entry's name, kind and link mark only: what a walk's listing without details tells.
  virtual int GetKind(const std::string& path, TFileEntry& entry) = 0;
  // What the path leads to, links followed.
  virtual int GetIdentity(const std::string& path, TFileIdentity& identity) = 0;
  // The folder the path names itself (EntryPath): a link there, in any spelling ("lnk/",
  // "lnk/."), is refused with ENOTDIR rather than followed, so a walk never starts elsewhere.
  virtual int OpenFolder(const std::string& folder, std::unique_ptr<IFolderHandle>& handle) = 0;

  // GetAttributes answers what a listing with attributes would. SetAttributes writes the
  // kWritable bits and ignores the others; hidden cannot be taken off a name starting with ".".
  // Where the file system keeps no extended attributes, setting hidden, system or archive fails
  // with its text.
  virtual int GetAttributes(const std::string& path, uint32_t& attributes) = 0;
  virtual int SetAttributes(const std::string& path, uint32_t attributes) = 0;

  // Deleting, replacing or opening for write what its owner may not write fails with EACCES,
  // whoever asks, the superuser too.
  virtual int DeleteFile(const std::string& path) = 0;
  virtual int MakeFolder(const std::string& folder) = 0;
  virtual int RemoveFolder(const std::string& folder) = 0;
  // A descriptor the caller closes, for reading from the start.
  virtual int OpenForRead(const std::string& path, int& fd) = 0;
  // A descriptor the caller closes.
  virtual int OpenForWrite(const std::string& path, TWriteOpen how, int& fd) = 0;
  // The last-write time of a file or folder (what a link leads to), nanoseconds since 1970 UTC;
  // the access time is left. A file its owner may not write refuses with EACCES.
  virtual int SetWriteTime(const std::string& path, int64_t writeTimeNs) = 0;

  // In chunks of at most 1 MiB; mode and write time kept, holes kept as holes. The copy is
  // written without a name in the target's folder and takes the target's name only once whole
  // (a new target never replaces what another made meanwhile), so a copy cancelled, failed or
  // killed leaves the target as it was and nothing beside it. A source that is no regular file
  // (a pipe, a device) is refused with EINVAL and never read.
  virtual int CopyFile(const std::string& source, const std::string& target, const TCopyOptions& options) = 0;
  // A rename; across file systems a copy, put on the disk, then the source unlinked (a
  // symbolic link is made anew there with the same text).
  virtual int MoveFile(const std::string& source, const std::string& target, const TMoveOptions& options) = 0;
  // Whether CopyFile may be called on several threads at once.
  virtual bool CopiesConcurrently() const { return false; }
};

// The machine's file system.
IFileSystem& LocalFileSystem();

}  // namespace quillon

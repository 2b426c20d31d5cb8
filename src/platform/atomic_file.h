// Replacing a file's contents so that a failure loses nothing: the data goes to a new file in
// the same folder, which is then renamed over the old one.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quillon {

// What a replacement does with a symbolic link at the path.
enum class TLinkAtPath {
  Replace,  // the link gives way to the new file: files the system keeps for itself
  Follow,   // the file the link ends at is replaced and the link stays: the user's files
};

// The new contents of a file, written to an unnamed file in its folder (where the file system
// makes none, under a temporary name beside it) and put in its place on Commit; without a
// commit the destructor removes what was written and the file stays as it was. Readers see the
// old contents or the new, never a part, and a process killed meanwhile leaves nothing behind.
// A replaced file keeps its owner, group, permission bits and extended attributes as far as
// the process may give them (where the owner cannot be kept, Commit tells the thread's
// TReplacementNotices); a new one gets newFileMode less the process's umask. An existing file its
// owner may not write (no S_IWUSR) is never replaced, also for root: the constructor and
// Commit raise EStreamError "Cannot write file "<path>". The file is read-only". Other failures
// raise EStreamError "Cannot create file "<path>". <reason>" or "Cannot write file ..." naming
// the path as the caller gave it.
class TAtomicFile {
 public:
  explicit TAtomicFile(const std::string& path, TLinkAtPath links = TLinkAtPath::Replace,
                       unsigned newFileMode = 0666);
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  // The file Commit replaces (with TLinkAtPath::Follow, where the links end) and the temporary
  // file beside it, which the caller may also open and write by name: asking gives the file
  // written so far a name, which a process killed before Commit leaves behind.
  const std::string& FileName() const { return target_; }
  const std::string& TemporaryName();

  // Appends data to the temporary file.
  void Write(std::string_view data);
  // Puts the temporary file on the disk and renames it over the file; the file stays untouched
  // when this raises.
  void Commit();
  // Removes the temporary file; nothing is replaced.
  void Discard();
  bool Committed() const { return committed_; }

 private:
  [[noreturn]] void Fail(std::string_view what, int error) const;
  void RefuseReadOnlyTarget() const;  // RefuseReadOnlyFile for the file at target_
  void OpenNamed(unsigned newFileMode);
  // Gives the new file what the file at target_ has of its own, noting an owner it cannot keep.
  void TakeOwnership();

  std::string path_;    // as the caller named it, for messages
  std::string target_;
  std::string temporary_;  // empty while the file has no name
  std::string ownerNotice_;
  int fd_ = -1;
  bool committed_ = false;
};

// Where the replacements a thread commits report what they could not keep of the files they
// replaced, for as long as the scope lasts (an inner scope takes over until it ends).
class TReplacementNotices {
 public:
  explicit TReplacementNotices(std::function<void(const std::string&)> report);
  ~TReplacementNotices();
  TReplacementNotices(const TReplacementNotices&) = delete;
  TReplacementNotices& operator=(const TReplacementNotices&) = delete;

  // Hands text to the innermost scope of this thread; dropped when there is none.
  static void Report(const std::string& text);

 private:
  std::function<void(const std::string&)> report_;
  TReplacementNotices* outer_;
};

// Raises EStreamError "Cannot write file "<path>". The file is read-only" when mode, the mode
// of an existing regular file at path, lacks the owner's write bit: the one rule by which any
// rewrite or append keeps such a file as it is, whoever runs it.
void RefuseReadOnlyFile(const std::string& path, unsigned mode);

// The whole of data as the file's new contents, through a TAtomicFile.
void WriteFileAtomically(const std::string& path, std::string_view data, unsigned newFileMode = 0666,
                         TLinkAtPath links = TLinkAtPath::Replace);

// The file a chain of symbolic links at path ends at, as TLinkAtPath::Follow replaces it; the
// path itself when it is no link.
std::string FileLinksEndAt(const std::string& path);

// The whole file, read without following a symbolic link at path. Raises EStreamError.
std::string ReadWholeFile(const std::string& path);
// The same, answering false when there is no file at path. Before each block it reads,
// eachBlock may end the reading by raising (a stop while a large file or a pipe is read).
bool ReadFileIfExists(const std::string& path, std::string& data, const std::function<void()>& eachBlock = {});

}  // namespace quillon

#include "plugins/file/files/concat_action.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/errno_text.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/trim.h"
#include "core/utils/file_name_text.h"
#include "core/utils/path_text.h"
#include "platform/atomic_file.h"
#include "platform/filesystem/file_system.h"
#include "plugins/file/files/file_action_support.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TConcatAction) {
  ActionSummary(c, "Joins two files into a destination file, or appends them to it.");
  using T = TConcatAction;
  c.Property("SourceFile1", &T::GetSourceFile1, &T::SetSourceFile1);
  c.Property("SourceFile2", &T::GetSourceFile2, &T::SetSourceFile2);
  c.Property("DestinationFile", &T::GetDestinationFile, &T::SetDestinationFile);
  c.Property("DestExistsAction", &T::GetDestExistsAction, &T::SetDestExistsAction);
}

namespace {

constexpr std::size_t kChunk = 1 << 20;

// A descriptor closed on every way out.
class TOpenFile {
 public:
  TOpenFile() = default;
  ~TOpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  TOpenFile(const TOpenFile&) = delete;
  TOpenFile& operator=(const TOpenFile&) = delete;
  int& Fd() { return fd_; }
  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Removes every occurrence of the name's folder part from text.
void DropFolderOf(const std::string& name, std::string& text) {
  const std::string folder = ExtractFilePath(name);
  if (folder.empty()) return;
  for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at)) {
    text.erase(at, folder.size());
  }
}

}  // namespace

struct TConcatAction::TSources {
  std::string source1;
  std::string source2;
  std::string destination;
};

std::string TConcatAction::GetFormattedDescription() {
  const bool appending = destExistsAction_ == AppendIfExists;
  std::string middle;
  if (!sourceFile2_.empty()) {
    middle = "+ " + sourceFile2_ + " " + (appending ? ">" : "");
  } else {
    middle = appending ? ">" : "+ ? ";
  }
  std::string text = InternalGetActionName() + " [" + sourceFile1_ + " " + middle + "> " + destinationFile_ + "]";
  constexpr std::size_t kLongest = 100;
  if (text.size() > kLongest) DropFolderOf(sourceFile1_, text);
  if (text.size() > kLongest) DropFolderOf(sourceFile2_, text);
  if (text.size() > kLongest) DropFolderOf(destinationFile_, text);
  return text;
}

bool TConcatAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool valid = true;
  if (sourceFile1_.empty()) {
    error->AddError("Source File 1", "Source file 1 has not been set", nullptr);
    valid = false;
  }
  if (destinationFile_.empty()) {
    error->AddError("Destination File", "The destination file has not been set", nullptr);
    valid = false;
  }
  return valid;
}

void TConcatAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  for (const char* line : {"[Concatenate Files]", "SourceFile1=Source File 1", "SourceFile2=Source File 2",
                           "DestinationFile=Destination File", "DestExistsAction=If Destination Exists"}) {
    list.Add(line);
  }
}

void TConcatAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  for (const char* line : {"[Concatenate Files]", "SourceFile1=Source file 1 path/name",
                           "SourceFile2=Source file 2 path/name (optional if appending to destination file)",
                           "DestinationFile=Destination file path/name",
                           "DestExistsAction=What to do if the destination file already exists"}) {
    list.Add(line);
  }
}

bool TConcatAction::Execute() {
  TSources names;
  if (!ExpandNames(names)) return false;
  TFileEntry entry;
  const bool destinationExists = Files().GetEntry(names.destination, entry) == 0;
  if (destinationExists) {
    if (destExistsAction_ == FailIfExists) {
      SendMessage("Destination file exists: " + ShownPath(*this, destinationFile_, names.destination),
                  TStatusTag::Error);
      return false;
    }
    // The new file is renamed over the old one rather than the old one deleted first; what
    // its owner may not write is still not replaced.
    if (destExistsAction_ == OverwriteIfExists &&
        (entry.Kind != TEntryKind::File || (entry.Attributes & file_attributes::kReadOnly) != 0)) {
      SendMessage("Unable to overwrite destination file : " + ShownPath(*this, destinationFile_, names.destination),
                  TStatusTag::Error);
      return false;
    }
  }
  if (!Join(names, destinationExists)) return false;
  SendMessage("Concatenation completed, destination file: " + ShownPath(*this, destinationFile_, names.destination),
              TStatusTag::Success);
  return true;
}

bool TConcatAction::ExpandNames(TSources& names) {
  if (!TryExpandExpression("Source filename", sourceFile1_, names.source1, false)) {
    SendMessage("Error expanding source 1 filename", TStatusTag::Error);
    return false;
  }
  names.source1 = path_text::ToSlashes(names.source1);
  if (names.source1.empty()) {
    SendMessage("Source 1 filename is blank.", TStatusTag::Error);
    return false;
  }
  if (!FileExists(Files(), names.source1)) {
    SendMessage("Source 1 file does not exist : " + ShownPath(*this, sourceFile1_, names.source1), TStatusTag::Error);
    return false;
  }
  if (!TryExpandExpression("Source filename", sourceFile2_, names.source2, false)) {
    SendMessage("Error expanding source 2 filename", TStatusTag::Error);
    return false;
  }
  names.source2 = path_text::ToSlashes(names.source2);
  if (names.source2.empty() && destExistsAction_ != AppendIfExists) {
    SendMessage("Source 2 filename is blank. It can only be blank if appending to an existing file.",
                TStatusTag::Error);
    return false;
  }
  if (!names.source2.empty() && !FileExists(Files(), names.source2)) {
    SendMessage("Source 2 file does not exist : " + ShownPath(*this, sourceFile2_, names.source2), TStatusTag::Error);
    return false;
  }
  if (!TryExpandExpression("Destination filename", destinationFile_, names.destination, false)) {
    SendMessage("Error expanding destination filename", TStatusTag::Error);
    return false;
  }
  names.destination = path_text::ToSlashes(names.destination);
  if (names.destination.empty()) {
    SendMessage("Destination filename is blank.", TStatusTag::Error);
    return false;
  }
  return true;
}

bool TConcatAction::Join(const TSources& names, bool destinationExists) {
  // A reason from below may quote any of the names.
  const auto shown = [&](const std::string& message) {
    return ShownMessage(
        *this, message,
        {{sourceFile1_, names.source1}, {sourceFile2_, names.source2}, {destinationFile_, names.destination}});
  };
  const std::string source1Shown = ShownPath(*this, sourceFile1_, names.source1);
  const std::string source2Shown = ShownPath(*this, sourceFile2_, names.source2);
  const std::string targetShown = ShownPath(*this, destinationFile_, names.destination);
  auto failOpen = [this, &shown](const std::string& what, const std::string& message) {
    SendMessage(what, TStatusTag::Error);
    SendMessage("Error: " + shown(message), TStatusTag::Error);
    return false;
  };
  TOpenFile source1, source2, target;
  source1.Fd() = ::open(names.source1.c_str(), O_RDONLY | O_CLOEXEC);
  if (!source1.IsOpen()) return failOpen("Failed to open " + source1Shown, ErrnoText(errno));
  if (!IsBlankText(names.source2)) {
    source2.Fd() = ::open(names.source2.c_str(), O_RDONLY | O_CLOEXEC);
    if (!source2.IsOpen()) return failOpen("Failed to open " + source2Shown, ErrnoText(errno));
  }
  // An append writes in place; anything else goes to a new file beside the destination that
  // replaces it only once complete.
  const bool append = destinationExists && destExistsAction_ == AppendIfExists;
  std::unique_ptr<TAtomicFile> replacement;
  if (append) {
    int error = Files().OpenForWrite(names.destination, TWriteOpen::Append, target.Fd());
    // Exclusive while the run writes; other programs honour it only when they ask (advisory).
    if (error == 0 && ::flock(target.Get(), LOCK_EX | LOCK_NB) != 0) error = errno;
    if (error != 0) return failOpen("Failed to open " + targetShown, ErrnoText(error));
  } else {
    try {
      replacement = std::make_unique<TAtomicFile>(names.destination, TLinkAtPath::Follow);
    } catch (const std::exception& e) {
      return failOpen("Failed to create " + targetShown, ExceptionMessage(e));
    }
    const int error = Files().OpenForWrite(replacement->TemporaryName(), TWriteOpen::Truncate, target.Fd());
    if (error != 0) return failOpen("Failed to create " + targetShown, ErrnoText(error));
  }
  // A stop leaves the destination as it was: an append takes back what it added, and a new
  // file is dropped before it has a name.
  struct stat appendedTo {};
  if (append && ::fstat(target.Get(), &appendedTo) != 0) {
    return failOpen("Failed to open " + targetShown, ErrnoText(errno));
  }
  const auto stop = [&] {
    std::string left = targetShown + " was left as it was";
    if (append && !S_ISREG(appendedTo.st_mode)) {
      left = "part of the sources went to " + targetShown;
    } else if (append && ::ftruncate(target.Get(), appendedTo.st_size) != 0) {
      left = "part of the sources stays appended to " + targetShown + ": " + ErrnoText(errno);
    }
    SendMessage("Concatenation stopped; " + left, TStatusTag::Error);
    return false;
  };
  for (const auto* source : {&source1, &source2}) {
    if (!source->IsOpen()) continue;
    if (StopRequested()) return stop();
    const std::string& name = source == &source1 ? source1Shown : source2Shown;
    bool stopped = false;
    const int64_t copied = CopyInto(source->Get(), target.Get(), stopped);
    if (stopped) return stop();
    if (copied < 0) return failOpen("Failed to write " + targetShown, ErrnoText(errno));
    SendMessage("Copied " + std::to_string(copied) + " bytes from " + name, TStatusTag::Information);
  }
  if (StopRequested()) return stop();
  if (replacement) {
    try {
      replacement->Commit();
    } catch (const std::exception& e) {
      return failOpen("Failed to create " + targetShown, ExceptionMessage(e));
    }
  }
  return true;
}

int64_t TConcatAction::CopyInto(int sourceFd, int targetFd, bool& stopped) {
  // Only what the source held when it was opened: a source that is also the destination of an
  // append would otherwise grow while it is read.
  struct stat info {};
  if (::fstat(sourceFd, &info) != 0) return -1;
  const int64_t size = info.st_size;
  std::vector<char> buffer(static_cast<std::size_t>(std::min<int64_t>(size, kChunk)) + 1);
  int64_t copied = 0;
  while (copied < size) {
    if (copied > 0 && StopRequested()) {
      stopped = true;
      return copied;
    }
    const auto want = static_cast<std::size_t>(std::min<int64_t>(size - copied, int64_t(buffer.size())));
    const ssize_t got = ::read(sourceFd, buffer.data(), want);
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (got == 0) break;
    if (!WriteBytes(targetFd, std::string_view(buffer.data(), std::size_t(got)))) return -1;
    copied += got;
  }
  return copied;
}

bool TConcatAction::WriteBytes(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(std::size_t(written));
  }
  return true;
}

}  // namespace quillon

#include "core/scriptengines/runtime/text_stream_object.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <span>
#include <string_view>
#include <utility>

#include "core/base/unicode.h"
#include "core/scriptengines/runtime/fs_paths.h"
#include "core/scriptengines/runtime/runtime_object.h"
#include "core/utils/encodings.h"
#include "core/utils/file_reader.h"
#include "platform/atomic_file.h"

namespace quillon {

namespace {
namespace stream {

enum : DISPID {
  kLine = 1, kColumn, kAtEndOfStream, kAtEndOfLine, kRead, kReadLine, kReadAll, kSkip, kSkipLine,
  kWrite, kWriteLine, kWriteBlankLines, kClose,
};

constexpr TRuntimeMember kMembers[] = {
    {"Line", kLine, TDispatchMemberKind::Property},
    {"Column", kColumn, TDispatchMemberKind::Property},
    {"AtEndOfStream", kAtEndOfStream, TDispatchMemberKind::Property},
    {"AtEndOfLine", kAtEndOfLine, TDispatchMemberKind::Property},
    {"Read", kRead, TDispatchMemberKind::Method},
    {"ReadLine", kReadLine, TDispatchMemberKind::Method},
    {"ReadAll", kReadAll, TDispatchMemberKind::Method},
    {"Skip", kSkip, TDispatchMemberKind::Method},
    {"SkipLine", kSkipLine, TDispatchMemberKind::Method},
    {"Write", kWrite, TDispatchMemberKind::Method},
    {"WriteLine", kWriteLine, TDispatchMemberKind::Method},
    {"WriteBlankLines", kWriteBlankLines, TDispatchMemberKind::Method},
    {"Close", kClose, TDispatchMemberKind::Method},
};

// Text written for users on Linux ends its lines with LF; reading takes CR LF, LF and CR.
constexpr std::string_view kNewLine = "\n";
constexpr std::size_t kFlushSize = 64 * 1024;

class TTextStreamObject final : public TRuntimeObject {
 public:
  // Reading: the file's whole text.
  explicit TTextStreamObject(std::u16string text) : mode_(TTextStreamMode::Reading), text_(std::move(text)) {}
  // Writing: a replacement of the file, committed on Close.
  TTextStreamObject(std::unique_ptr<TAtomicFile> file, const TEncoding& encoding)
      : mode_(TTextStreamMode::Writing), encoding_(&encoding), replacement_(std::move(file)) {}
  // Appending to the open descriptor.
  TTextStreamObject(int fd, const TEncoding& encoding)
      : mode_(TTextStreamMode::Appending), encoding_(&encoding), fd_(fd) {}

  ~TTextStreamObject() override {
    try {
      Close();
    } catch (...) {
      // A stream the script let go without closing keeps what it wrote where it can; a failure
      // here has no one left to report to.
    }
    if (fd_ >= 0) ::close(fd_);
  }

 protected:
  std::span<const TRuntimeMember> Members() const override { return kMembers; }

  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override {
    result = TVariant();
    switch (id) {
      case kLine: result = TVariant(line_); return true;
      case kColumn: result = TVariant(column_); return true;
      case kAtEndOfStream: NeedReading(); result = TVariant(pos_ >= text_.size()); return true;
      case kAtEndOfLine: NeedReading(); result = TVariant(pos_ >= text_.size() || IsBreak(text_[pos_])); return true;
      case kRead: {
        RequireArgs(args, 1);
        const int32_t count = args[0].ToInteger();
        if (count < 0) RaiseRuntimeError(TRuntimeError::InvalidArgument);
        result = TVariant(Take(static_cast<std::size_t>(count)));
        return true;
      }
      case kReadLine: result = TVariant(ReadLine()); return true;
      case kReadAll: {
        NeedReading();
        if (pos_ >= text_.size()) RaiseRuntimeError(TRuntimeError::InputPastEnd);
        result = TVariant(Take(text_.size() - pos_));
        return true;
      }
      case kSkip: {
        RequireArgs(args, 1);
        const int32_t count = args[0].ToInteger();
        if (count < 0) RaiseRuntimeError(TRuntimeError::InvalidArgument);
        Take(static_cast<std::size_t>(count));
        return true;
      }
      case kSkipLine: ReadLine(); return true;
      case kWrite: RequireArgs(args, 1); Write(args[0].ToString()); return true;
      case kWriteLine: Write((args.empty() ? std::string() : args[0].ToString()) + std::string(kNewLine)); return true;
      case kWriteBlankLines: {
        RequireArgs(args, 1);
        const int32_t count = args[0].ToInteger();
        if (count < 0) RaiseRuntimeError(TRuntimeError::InvalidArgument);
        std::string lines;
        for (int32_t i = 0; i < count; ++i) lines += kNewLine;
        Write(lines);
        return true;
      }
      case kClose: Close(); return true;
      default: return false;
    }
  }

 private:
  static bool IsBreak(char16_t c) { return c == u'\n' || c == u'\r'; }

  void NeedReading() const {
    if (closed_ || mode_ != TTextStreamMode::Reading) RaiseRuntimeError(TRuntimeError::BadFileMode);
  }
  void NeedWriting() const {
    if (closed_ || mode_ == TTextStreamMode::Reading) RaiseRuntimeError(TRuntimeError::BadFileMode);
  }

  // Up to count characters (UTF-16 units) from the current position.
  std::string Take(std::size_t count) {
    NeedReading();
    if (pos_ >= text_.size() && count > 0) RaiseRuntimeError(TRuntimeError::InputPastEnd);
    const std::size_t end = std::min(text_.size(), pos_ + count);
    std::u16string_view taken(text_.data() + pos_, end - pos_);
    Advance(taken);
    pos_ = end;
    return Utf16ToUtf8(taken);
  }

  std::string ReadLine() {
    NeedReading();
    if (pos_ >= text_.size()) RaiseRuntimeError(TRuntimeError::InputPastEnd);
    std::size_t end = pos_;
    while (end < text_.size() && !IsBreak(text_[end])) ++end;
    std::string line = Utf16ToUtf8(std::u16string_view(text_.data() + pos_, end - pos_));
    if (end < text_.size()) end += (text_[end] == u'\r' && end + 1 < text_.size() && text_[end + 1] == u'\n') ? 2 : 1;
    pos_ = end;
    ++line_;
    column_ = 1;
    return line;
  }

  // Keeps Line and Column, counted over what was read or written.
  void Advance(std::u16string_view passed) {
    for (std::size_t i = 0; i < passed.size(); ++i) {
      const char16_t c = passed[i];
      if (c == u'\n' || (c == u'\r' && !(i + 1 < passed.size() && passed[i + 1] == u'\n'))) {
        ++line_;
        column_ = 1;
      } else if (c != u'\r') {
        ++column_;
      }
    }
  }

  void Write(const std::string& text) {
    NeedWriting();
    Advance(Utf8ToUtf16(text));
    encoding_->Encode(text, pending_);
    if (pending_.size() >= kFlushSize) Flush();
  }

  void Flush() {
    if (pending_.empty()) return;
    if (replacement_) {
      replacement_->Write(pending_);
    } else {
      std::string_view rest = pending_;
      while (!rest.empty()) {
        const ssize_t written = ::write(fd_, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) RaiseFileSystemError(errno, TRuntimeError::FileNotFound);
        rest.remove_prefix(static_cast<std::size_t>(written));
      }
    }
    pending_.clear();
  }

  void Close() {
    if (closed_) return;
    closed_ = true;
    if (mode_ == TTextStreamMode::Reading) return;
    Flush();
    if (replacement_) replacement_->Commit();
    if (fd_ >= 0) {
      const int fd = std::exchange(fd_, -1);
      if (::close(fd) != 0) RaiseFileSystemError(errno, TRuntimeError::FileNotFound);
    }
  }

  TTextStreamMode mode_;
  const TEncoding* encoding_ = nullptr;
  std::u16string text_;
  std::size_t pos_ = 0;
  int32_t line_ = 1;
  int32_t column_ = 1;
  bool closed_ = false;
  std::unique_ptr<TAtomicFile> replacement_;
  int fd_ = -1;
  std::string pending_;
};

const TEncoding& WriteEncoding(int format) {
  return format == static_cast<int>(TTextStreamFormat::Unicode) ? TEncoding::Utf16() : TEncoding::Utf8();
}

// Only UTF-16 text begins with a byte-order mark; the engine's own text has none.
std::string_view MarkOf(int format) {
  return format == static_cast<int>(TTextStreamFormat::Unicode) ? TEncoding::Utf16().Preamble() : std::string_view();
}

// A missing file is error 53 when its folder exists and 76 when the folder does not.
[[noreturn]] void RaiseMissing(const std::string& full) {
  std::error_code error;
  const std::string parent = RuntimeParentOf(full);
  if (!parent.empty() && !std::filesystem::is_directory(parent, error)) RaiseRuntimeError(TRuntimeError::PathNotFound);
  RaiseRuntimeError(TRuntimeError::FileNotFound);
}

std::shared_ptr<IDispatch> OpenForReading(const std::string& full, int format) {
  std::error_code error;
  if (std::filesystem::is_directory(full, error)) RaiseRuntimeError(TRuntimeError::PermissionDenied);
  if (!std::filesystem::exists(full, error)) RaiseMissing(full);
  const TEncoding* encoding = nullptr;
  if (format == static_cast<int>(TTextStreamFormat::Unicode)) {
    char head[3] = {};
    std::ifstream(full, std::ios::binary).read(head, sizeof head);
    std::size_t markLength = 0;
    if (!TEncoding::DetectPreamble(std::string_view(head, sizeof head), markLength)) encoding = &TEncoding::Utf16();
  }
  std::string text = TFileReader::LoadFromFile(full, encoding);
  return std::make_shared<TTextStreamObject>(Utf8ToUtf16(text));
}

std::shared_ptr<IDispatch> OpenForWriting(const std::string& full, bool create, int format) {
  std::error_code error;
  if (std::filesystem::is_directory(full, error)) RaiseRuntimeError(TRuntimeError::PermissionDenied);
  if (!std::filesystem::exists(full, error) && !create) RaiseMissing(full);
  const std::string parent = RuntimeParentOf(full);
  if (!parent.empty() && !std::filesystem::is_directory(parent, error)) RaiseRuntimeError(TRuntimeError::PathNotFound);
  const TEncoding& encoding = WriteEncoding(format);
  auto file = std::make_unique<TAtomicFile>(full, TLinkAtPath::Follow);
  file->Write(MarkOf(format));
  return std::make_shared<TTextStreamObject>(std::move(file), encoding);
}

std::shared_ptr<IDispatch> OpenForAppending(const std::string& full, bool create, int format) {
  std::error_code error;
  if (std::filesystem::is_directory(full, error)) RaiseRuntimeError(TRuntimeError::PermissionDenied);
  const int fd = ::open(full.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
  if (fd < 0) {
    if (errno == ENOENT) RaiseMissing(full);
    RaiseFileSystemError(errno, TRuntimeError::FileNotFound);
  }
  const TEncoding& encoding = WriteEncoding(format);
  struct stat info {};
  const std::string_view mark = MarkOf(format);
  if (::fstat(fd, &info) == 0 && info.st_size == 0 && !mark.empty()) {
    if (::write(fd, mark.data(), mark.size()) != static_cast<ssize_t>(mark.size())) {
      const int failure = errno;
      ::close(fd);
      RaiseFileSystemError(failure, TRuntimeError::FileNotFound);
    }
  }
  return std::make_shared<TTextStreamObject>(fd, encoding);
}

}  // namespace stream
}  // namespace

std::shared_ptr<IDispatch> OpenTextStream(const std::string& path, int mode, bool create, int format) {
  const std::string full = RuntimeFullPath(path);
  switch (static_cast<TTextStreamMode>(mode)) {
    case TTextStreamMode::Reading: return stream::OpenForReading(full, format);
    case TTextStreamMode::Writing: return stream::OpenForWriting(full, create, format);
    case TTextStreamMode::Appending: return stream::OpenForAppending(full, create, format);
  }
  RaiseRuntimeError(TRuntimeError::InvalidArgument);
}

}  // namespace quillon

#include "core/utils/file_dates.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>

namespace quillon {

namespace {

// Closes the descriptor on every way out.
class TFileHandle {
 public:
  explicit TFileHandle(int fd) : fd_(fd) {}
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;
  ~TFileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

TDateTime ToLocalDateTime(int64_t seconds, uint32_t nanoseconds) {
  const double milliseconds = double(seconds) * 1000.0 + double(nanoseconds / 1'000'000);
  return UniversalToLocal(kUnixDateDelta + milliseconds / kMSecsPerDay);
}

timespec ToTimespec(TDateTime local) {
  const double milliseconds = std::round((LocalToUniversal(local) - kUnixDateDelta) * kMSecsPerDay);
  const auto total = static_cast<int64_t>(milliseconds);
  int64_t seconds = total / 1000;
  int64_t rest = total % 1000;
  if (rest < 0) {  // before 1970: nanoseconds stay positive
    rest += 1000;
    --seconds;
  }
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(seconds);
  ts.tv_nsec = static_cast<long>(rest * 1'000'000);
  return ts;
}

// O_NONBLOCK: opening a FIFO must not wait for a writer.
int OpenForReading(const std::string& fileName) {
  return ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace

bool GetFileTimes(const std::string& fileName, TDateTime& created, TDateTime& modified, TDateTime& accessed) {
  created = modified = accessed = 0;
  const TFileHandle file(OpenForReading(fileName));
  if (!file.Valid()) return false;
  struct statx info{};
  if (::statx(file.Get(), "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) return false;
  modified = ToLocalDateTime(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
  accessed = ToLocalDateTime(info.stx_atime.tv_sec, info.stx_atime.tv_nsec);
  created = (info.stx_mask & STATX_BTIME) ? ToLocalDateTime(info.stx_btime.tv_sec, info.stx_btime.tv_nsec)
                                          : modified;
  return true;
}

bool GetFileTimes(const std::string& fileName, TDateTime& time, TFileTimes which) {
  TDateTime created = 0;
  TDateTime modified = 0;
  TDateTime accessed = 0;
  const bool ok = GetFileTimes(fileName, created, modified, accessed);
  time = which == ftCreated ? created : which == ftModified ? modified : accessed;
  return ok;
}

namespace {

// times[0] is the access time, times[1] the modification time; UTIME_OMIT keeps one.
bool SetTimes(const std::string& fileName, const timespec (&times)[2]) {
  const TFileHandle file(::open(fileName.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file.Valid()) return false;
  return ::futimens(file.Get(), times) == 0;
}

}  // namespace

bool SetFileTimes(const std::string& fileName, TDateTime created, TDateTime modified, TDateTime accessed) {
  const timespec times[2] = {ToTimespec(accessed), ToTimespec(modified)};
  if (!SetTimes(fileName, times)) return false;
  // A creation time that was asked for and could not be set is not reported as set.
  return created == 0;
}

bool SetFileTimes(const std::string& fileName, TDateTime time, TFileTimes which) {
  if (which == ftCreated) return false;
  timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
  times[which == ftAccessed ? 0 : 1] = ToTimespec(time);
  return SetTimes(fileName, times);
}

}  // namespace quillon

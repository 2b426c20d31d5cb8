/*
 * Keeps flags as letters in one extended attribute and converts them to bits and back. Reading
 * within an open folder tries getxattrat first and falls back to the path, a choice remembered for
 * the whole process. Readers answer 0 on failure, while the writer returns an errno value.
 */
#include "platform/filesystem/file_flags.h"

#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#include "platform/filesystem/file_system.h"

namespace quillon {
namespace {

constexpr uint32_t kFlagBits = file_attributes::kHidden | file_attributes::kSystem | file_attributes::kArchive;

// Unknown letters are skipped and order does not matter: "HA" gives 0x02 | 0x20 = 0x22.
uint32_t ParseFlags(const char* value, ssize_t length) {
  uint32_t flags = 0;
  for (ssize_t i = 0; i < length; ++i) {
    if (value[i] == 'H') flags |= file_attributes::kHidden;
    if (value[i] == 'S') flags |= file_attributes::kSystem;
    if (value[i] == 'A') flags |= file_attributes::kArchive;
  }
  return flags;
}

// Reading through the folder spares the walk of the whole path; kernels before 6.13 lack the
// call, and the path serves there.
#ifndef SYS_getxattrat
#define SYS_getxattrat 464
#endif

// Layout the kernel expects, with the buffer's address held as a 64-bit integer.
struct TXattrArgs {
  uint64_t value;
  uint32_t size;
  uint32_t flags;
};

// Relaxed reads suffice: a thread seeing the old value merely makes one more failing call.
std::atomic<bool> atUnavailable{false};

}  // namespace

uint32_t ReadFileFlags(const std::string& path) {
  // A value over 16 bytes fails with ERANGE and reads as no flags.
  char value[16];
  const ssize_t length = ::getxattr(path.c_str(), kFileFlagsAttribute, value, sizeof value);
  return length > 0 ? ParseFlags(value, length) : 0;
}

uint32_t ReadFileFlagsAt(int folderFd, const char* name, std::string_view folder) {
  if (!atUnavailable.load(std::memory_order_relaxed)) {
    char value[16];
    TXattrArgs args{reinterpret_cast<uintptr_t>(value), sizeof value, 0};
    const long length = ::syscall(SYS_getxattrat, folderFd, name, 0, kFileFlagsAttribute, &args, sizeof args);
    if (length > 0) return ParseFlags(value, length);
    // Reading a flag is never refused otherwise: these tell of a kernel or a filter without it.
    if (length == 0 || (errno != ENOSYS && errno != EINVAL && errno != EPERM)) return 0;
    atUnavailable = true;
  }
  // Plain joining works because folder ends in "/" or is empty.
  std::string path(folder);
  return ReadFileFlags(path.append(name));
}

int WriteFileFlags(const std::string& path, uint32_t flags) {
  flags &= kFlagBits;
  if (ReadFileFlags(path) == flags) return 0;
  if (flags == 0) {
    // ENODATA means the attribute went after the read above, which is the wanted result.
    if (::removexattr(path.c_str(), kFileFlagsAttribute) == 0 || errno == ENODATA) return 0;
    return errno;
  }
  std::string value;
  if (flags & file_attributes::kHidden) value += 'H';
  if (flags & file_attributes::kSystem) value += 'S';
  if (flags & file_attributes::kArchive) value += 'A';
  return ::setxattr(path.c_str(), kFileFlagsAttribute, value.data(), value.size(), 0) == 0 ? 0 : errno;
}

}  // namespace quillon

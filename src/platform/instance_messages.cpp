#include "platform/instance_messages.h"

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/base/errno_text.h"
#include "core/base/exception.h"
#include "platform/make_folders.h"
#include "platform/special_folders.h"

namespace quillon {
namespace {

constexpr uint32_t kWireMagic = 0x514C4D31;  // "QLM1"
constexpr std::string_view kSuffix = ".sock";

struct TWire {
  uint32_t magic;
  uint32_t msg;
  uint32_t wParam;
  uint32_t lParam;
};

bool FillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

std::vector<std::string> SocketFiles(const std::string& folder) {
  std::vector<std::string> files;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return files;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() > kSuffix.size() && name.substr(name.size() - kSuffix.size()) == kSuffix) {
      files.push_back(folder + "/" + std::string(name));
    }
  }
  ::closedir(dir);
  return files;
}

// Sends to one peer; false when it is dead or did not take the message in time.
bool SendTo(const std::string& path, const TWire& wire, std::chrono::milliseconds timeout) {
  sockaddr_un address;
  if (!FillAddress(path, address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  bool sent = false;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (::send(fd, &wire, sizeof wire, MSG_NOSIGNAL) == ssize_t(sizeof wire)) {
        sent = true;
        break;
      }
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) break;
      // A full queue: the peer is busy; wait for room until its time is up.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd poll{fd, POLLOUT, 0};
      if (::poll(&poll, 1, int(left.count())) <= 0) break;
    }
  } else if (errno == ECONNREFUSED) {
    ::unlink(path.c_str());  // nobody listens there any more
  }
  ::close(fd);
  return sent;
}

std::atomic<uint32_t> receiverCount{0};

}  // namespace

std::string InstanceSocketFolder() { return SpecialFolderPath(TSpecialFolder::Runtime) + "/instances"; }

TInstanceMessageReceiver::TInstanceMessageReceiver() {
  const std::string folder = InstanceSocketFolder();
  if (!MakeFolders(folder, 0700)) {
    ThrowFileError<Exception>("Cannot create folder", folder, errno);
  }
  path_ = folder + "/" + std::to_string(::getpid()) + "-" + std::to_string(receiverCount++) + std::string(kSuffix);
  sockaddr_un address;
  if (!FillAddress(path_, address)) throw Exception("The socket path \"" + path_ + "\" is too long.");
  fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  ::unlink(path_.c_str());  // left behind by an earlier process of the same number
  if (fd_ < 0 || ::setsockopt(fd_, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 ||
      ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ThrowFileError<Exception>("Cannot open socket", path_, error);
  }
}

TInstanceMessageReceiver::~TInstanceMessageReceiver() {
  if (fd_ >= 0) ::close(fd_);
  if (!path_.empty()) ::unlink(path_.c_str());
}

bool TInstanceMessageReceiver::Receive(TInstanceMessage& message, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd poll{fd_, POLLIN, 0};
    const int ready = ::poll(&poll, 1, int(std::max<int64_t>(left.count(), 0)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    TWire wire{};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    iovec data{&wire, sizeof wire};
    msghdr header{};
    header.msg_iov = &data;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    const ssize_t got = ::recvmsg(fd_, &header, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    bool ownUser = false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c != nullptr; c = CMSG_NXTHDR(&header, c)) {
      if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS && c->cmsg_len == CMSG_LEN(sizeof(ucred))) {
        ucred credentials;
        std::memcpy(&credentials, CMSG_DATA(c), sizeof credentials);
        ownUser = credentials.uid == ::geteuid();
      }
    }
    if (!ownUser || got != ssize_t(sizeof wire) || (header.msg_flags & MSG_TRUNC) || wire.magic != kWireMagic) continue;
    message = {wire.msg, wire.wParam, wire.lParam};
    return true;
  }
}

void BroadcastInstanceMessage(const TInstanceMessage& message, std::chrono::milliseconds timeoutPerPeer) {
  const TWire wire{kWireMagic, message.Msg, message.WParam, message.LParam};
  for (const std::string& path : SocketFiles(InstanceSocketFolder())) SendTo(path, wire, timeoutPerPeer);
}

}  // namespace quillon

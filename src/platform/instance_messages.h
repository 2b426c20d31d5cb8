// Messages between the running host processes of one user (close a project, reload the
// packages): each process binds a datagram socket in a private folder under the runtime
// folder, and a broadcast sends to every socket there.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

// A message number and its two arguments.
struct TInstanceMessage {
  uint32_t Msg = 0;
  uint32_t WParam = 0;
  uint32_t LParam = 0;
};

// The number of a message registered by name (letter case aside): the same in every process,
// between 0xC000 and 0xFFFF.
constexpr uint32_t RegisteredMessageNumber(std::string_view name) {
  uint32_t hash = 2166136261u;
  for (char c : name) {
    const char folded = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    hash = (hash ^ uint8_t(folded)) * 16777619u;
  }
  return 0xC000u | (hash & 0x3FFFu);
}

// The folder of the sockets (made with mode 0700 by the first receiver).
std::string InstanceSocketFolder();

// This process's socket; removed when the receiver goes.
class TInstanceMessageReceiver {
 public:
  // Raises Exception naming the socket when it cannot be bound.
  TInstanceMessageReceiver();
  ~TInstanceMessageReceiver();
  TInstanceMessageReceiver(const TInstanceMessageReceiver&) = delete;
  TInstanceMessageReceiver& operator=(const TInstanceMessageReceiver&) = delete;

  // The next message from a process of the same user; false when none came in time. A message
  // of another user, or of a form not ours, is dropped.
  bool Receive(TInstanceMessage& message, std::chrono::milliseconds timeout);
  const std::string& Path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

// Sends the message to every socket in the folder, this process's own included; each peer gets
// at most timeoutPerPeer to take it, a dead one is skipped (and its socket file removed).
// Never raises.
void BroadcastInstanceMessage(const TInstanceMessage& message, std::chrono::milliseconds timeoutPerPeer);

}  // namespace quillon

// HTTP client throughput over loopback: a 100 MB download into memory, and many small GETs on
// one client (its connection stays open between them). The server is a minimal in-process
// HTTP/1.1 responder, so the figures measure the client.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "libs/http/http_client.h"
#include "libs/http/request.h"
#include "libs/http/response.h"

namespace {

using namespace quillon::http;

// 100 * 2^20 = 104,857,600 bytes.
constexpr std::size_t kBigSize = std::size_t(100) << 20;

// One thread accepts connections and each connection gets a thread of its own. big_ is filled
// before any thread starts and only read afterwards, so the threads share it without a lock.
class BenchServer {
 public:
  BenchServer() : big_(kBigSize, '\0') {
    // The cast keeps the low byte, so the pattern repeats every 256 bytes: i = 37 gives 259,
    // stored as 3.
    for (std::size_t i = 0; i < big_.size(); ++i) big_[i] = char(i * 7);
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is left at 0, so the system picks a free one and getsockname writes it back into
    // address. Listening starts before the constructor returns, so a client can connect even if
    // the acceptor thread has not run yet.
    if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listen_, 16) != 0 || ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      std::abort();
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
  }
  // The order matters. Shutting the listening socket down makes the blocked accept4 fail, which
  // ends the acceptor; only after its join is connections_ sure not to grow while it is walked.
  // Each remaining join waits until Serve sees its connection end, so clients must have closed
  // theirs.
  ~BenchServer() {
    ::shutdown(listen_, SHUT_RDWR);
    acceptor_.join();
    ::close(listen_);
    for (std::thread& connection : connections_) connection.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  void Accept() {
    for (;;) {
      const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      const int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      connections_.emplace_back([this, fd] { Serve(fd); });
    }
  }
  static bool SendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
      // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a connection
      // closed by the client into an error return instead of a SIGPIPE that would end the program.
      const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
      if (sent <= 0) return false;
      data += sent;
      size -= std::size_t(sent);
    }
    return true;
  }
  // Answers requests on one connection until the client closes it.
  void Serve(int fd) {
    std::string pending;
    char chunk[4096];
    for (;;) {
      std::size_t end;
      // A request head may arrive in several pieces, so bytes are gathered until the blank line
      // that ends it.
      while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t received = ::recv(fd, chunk, sizeof chunk, 0);
        if (received <= 0) {
          ::close(fd);
          return;
        }
        pending.append(chunk, std::size_t(received));
      }
      // The space after the path is part of the match, so "/bigger" would get the small "ok" body,
      // as any other path does.
      const bool big = pending.compare(0, 9, "GET /big ") == 0;
      // Bytes after the blank line stay as the start of the next request. Request bodies are not
      // read, so only requests without one can be served.
      pending.erase(0, end + 4);
      // A view, so that answering does not copy the large body.
      const std::string_view body = big ? std::string_view(big_) : std::string_view("ok");
      const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\n\r\n";
      if (!SendAll(fd, head.data(), head.size()) || !SendAll(fd, body.data(), body.size())) {
        ::close(fd);
        return;
      }
    }
  }

  std::string big_;
  int listen_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  std::vector<std::thread> connections_;
};

BenchServer& Server() {
  static BenchServer server;
  return server;
}

void BM_Download100MBIntoMemory(benchmark::State& state) {
  const auto client = THttpClientFactory::CreateClient(Server().Url());
  for (auto _ : state) {
    const auto response = client->Get(client->CreateRequest("big"));
    if (response->GetContentLength() != int64_t(kBigSize)) state.SkipWithError("short body");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBigSize));
}
// Wall time, since the client's thread also waits for the server's threads, which its own CPU time
// would leave out.
BENCHMARK(BM_Download100MBIntoMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

// The same download written to /dev/null: the transport alone, without filling fresh memory.
void BM_Download100MBToFile(benchmark::State& state) {
  const auto client = THttpClientFactory::CreateClient(Server().Url());
  for (auto _ : state) client->Get(client->CreateRequest("big")->WillSaveAsFile("/dev/null"));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBigSize));
}
BENCHMARK(BM_Download100MBToFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_SmallGetsOnOneClient(benchmark::State& state) {
  const auto client = THttpClientFactory::CreateClient(Server().Url());
  for (auto _ : state) {
    const auto response = client->Get(client->CreateRequest("small"));
    if (response->GetStatusCode() != 200) state.SkipWithError("failed");
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_SmallGetsOnOneClient)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

}  // namespace

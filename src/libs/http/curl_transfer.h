// One HTTP exchange over libcurl: the client's transport. A transfer object keeps its handles
// (and so its pooled connections) across exchanges; one exchange runs at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "libs/http/http_types.h"

namespace quillon::http {

class ICancellationToken;

// Everything one exchange needs, from the request and from the client's settings.
struct TransferSettings {
  std::string method;                // "GET", "POST", ...
  std::string url;                   // absolute, without user information
  std::vector<std::string> headers;  // "Name: value", checked by the caller
  std::string_view body;             // sent only when the method is not GET
  bool followRedirects = true;
  bool allowHttpDowngrade = false;
  int connectTimeoutMs = 0;  // 0: no limit of our own
  int sendTimeoutMs = 0;     // longest stall while the body goes out; 0: none
  std::string userAgent;
  THttpAuthType authType = THttpAuthType::None;
  std::string userName, password;
  std::string proxyUrl, proxyBypass, proxyUserName, proxyPassword;
  bool useHttp2 = false;
  bool enableTls13 = false;
  bool revocationCheck = false;
  bool allowSelfSigned = false;
};

// Receives the final response: its status line and headers first, then the body in blocks.
// Either may throw; the exchange then ends as a callback failure.
class ITransferSink {
 public:
  virtual ~ITransferSink() = default;
  virtual void OnHeaders(int statusCode, std::string_view rawHeaders) = 0;
  virtual void OnData(const char* bytes, std::size_t count) = 0;
};

struct TransferResult {
  enum class Kind { Completed, Failed, Cancelled, TimedOut };
  Kind kind = Kind::Completed;
  uint32_t error = 0;  // transport error code when Failed
};

class CurlTransfer {
 public:
  CurlTransfer();
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  // Runs the exchange until it completes, fails, the token is cancelled or responseTimeoutMs
  // (when 1 or more) has passed.
  TransferResult Perform(const TransferSettings& settings, ITransferSink& sink, const ICancellationToken* token,
                         int responseTimeoutMs);

 private:
  struct Handles;
  std::unique_ptr<Handles> handles_;
};

}  // namespace quillon::http

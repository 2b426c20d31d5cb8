// The HTTP client: settings shared by its requests (base address, credentials, proxy, TLS
// switches, time-outs) and synchronous sends that a cancellation token can abandon.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"
#include "libs/http/http_types.h"

namespace quillon::http {

class ICancellationToken;
class IHttpRequest;
class IHttpResponse;
class IUri;

// Body serialization is declared for callers but not offered.
class IRestSerializer : public IInterface {
 public:
  static constexpr std::string_view IID = "{5C1E6B2A-8D43-4F0E-9A77-2B9C6E41D0F3}";
};
using TUseSerializerFunc = std::function<std::shared_ptr<IRestSerializer>()>;

class IHttpClient : public IInterface {
 public:
  static constexpr std::string_view IID = "{27ED69B0-7294-45F8-9DE8-DD0648B2EA80}";
  using Token = std::shared_ptr<ICancellationToken>;
  using Request = std::shared_ptr<IHttpRequest>;
  using Response = std::shared_ptr<IHttpResponse>;

  // Accepts a server certificate that signs itself; names, dates and purpose still count.
  virtual bool GetAllowSelfSignedCertificates() const = 0;
  virtual void SetAllowSelfSignedCertificates(bool value) = 0;
  // Scheme, "://", host and a port other than the scheme's default.
  virtual std::string GetBaseUri() const = 0;
  virtual void SetBaseUri(std::string_view value) = 0;
  virtual std::string GetUserAgent() const = 0;
  virtual void SetUserAgent(std::string value) = 0;
  virtual void SetAuthType(THttpAuthType value) = 0;
  virtual THttpAuthType GetAuthType() const = 0;
  virtual bool GetUseHttp2() const = 0;
  virtual void SetUseHttp2(bool value) = 0;
  virtual bool GetEnableTLS1_3() const = 0;
  virtual void SetEnableTLS1_3(bool value) = 0;
  virtual bool GetEnableCertificateRevocationCheck() const = 0;
  virtual void SetEnableCertificateRevocationCheck(bool value) = 0;
  virtual std::string GetUserName() const = 0;
  virtual void SetUserName(std::string value) = 0;
  virtual std::string GetPassword() const = 0;
  virtual void SetPassword(std::string value) = 0;
  virtual std::string GetProxyUserName() const = 0;
  virtual void SetProxyUserName(std::string value) = 0;
  virtual std::string GetProxyPassword() const = 0;
  virtual void SetProxyPassword(std::string value) = 0;
  virtual std::string GetProxyUrl() const = 0;
  virtual void SetProxyUrl(std::string value) = 0;
  virtual std::string GetProxyBypass() const = 0;
  virtual void SetProxyBypass(std::string value) = 0;
  virtual int GetConnectionTimeout() const = 0;
  virtual void SetConnectionTimeout(int value) = 0;
  virtual int GetSendTimeout() const = 0;
  virtual void SetSendTimeout(int value) = 0;
  virtual int GetResponseTimeout() const = 0;
  virtual void SetResponseTimeout(int value) = 0;
  virtual int64_t GetMaxResponseSize() const = 0;
  virtual void SetMaxResponseSize(int64_t value) = 0;
  // A resource joined to the base address; an empty one shares the client's URI object.
  virtual Request CreateRequest(std::string_view resource) = 0;
  virtual Request CreateRequest(std::shared_ptr<IUri> uri) = 0;
  virtual void UseSerializer(TUseSerializerFunc func) = 0;
  virtual void UseSerializer(std::shared_ptr<IRestSerializer> serializer) = 0;
  // Set the request's method, then Send.
  virtual Response Get(const Request& request, const Token& token = nullptr) = 0;
  virtual Response Post(const Request& request, const Token& token = nullptr) = 0;
  virtual Response Patch(const Request& request, const Token& token = nullptr) = 0;
  virtual Response Put(const Request& request, const Token& token = nullptr) = 0;
  virtual Response Delete(const Request& request, const Token& token = nullptr) = 0;
  // Blocks until the exchange completes; raises EHttpClientException when it fails, times out
  // or is cancelled. An HTTP error status is no failure: the response carries it.
  virtual Response Send(const Request& request, const Token& token = nullptr) = 0;
};

// What requests need of the client that made them.
class IHttpClientInternal {
 public:
  static constexpr std::string_view IID = "{1F09A9A8-A32E-41F3-811B-BA7D5B352185}";
  virtual ~IHttpClientInternal() = default;
  virtual IHttpClient::Response Send(const IHttpClient::Request& request, const IHttpClient::Token& token) = 0;
  virtual std::string GetBaseUri() const = 0;
  virtual std::shared_ptr<IUri> GetUri() const = 0;
};

class THttpClientFactory {
 public:
  // Raises EArgumentOutOfRangeException "Invalid Uri : <error>" for an unparsable address.
  static std::shared_ptr<IHttpClient> CreateClient(std::string_view baseUri);
  // Keeps the URI object itself; time-outs start at the factory's defaults.
  static std::shared_ptr<IHttpClient> CreateClient(std::shared_ptr<IUri> baseUri);

  static inline int DefaultConnectionTimeout = 60000;
  static inline int DefaultSendTimeout = 60000;
  static inline int DefaultResponseTimeout = 60000;
};

}  // namespace quillon::http

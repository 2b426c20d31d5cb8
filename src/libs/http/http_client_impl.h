// The HTTP client over libcurl. One transfer handle per client is reused by every send, so
// connections to a server stay open between requests; one send runs at a time.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "libs/http/http_client.h"

namespace quillon::http {

// Declared only by name, so libcurl's types stay out of this header. The unique_ptr member below
// can hold it while it is incomplete, but can delete it only where its full definition is visible.
class CurlTransfer;

// One object serves both callers, through IHttpClient, and requests, through IHttpClientInternal.
// Send and GetBaseUri are declared in both bases with matching signatures, so one override fills
// both slots. The default token belongs to the IHttpClient and THttpClient views; a call through
// IHttpClientInternal has to pass one. shared_from_this needs a shared_ptr that already owns the
// client, so it must not be called from the constructor.
class THttpClient : public IHttpClient, public IHttpClientInternal, public std::enable_shared_from_this<THttpClient> {
 public:
  explicit THttpClient(std::shared_ptr<IUri> uri);
  // Must be defined where CurlTransfer is complete: an inline or implicit destructor here would
  // fail to compile on transfer_.
  ~THttpClient() override;

  // The accessors written inline here touch their fields without taking requestLock_, so one
  // thread must not change a setting while another may be reading it.
  bool GetAllowSelfSignedCertificates() const override { return allowSelfSignedCertificates_; }
  void SetAllowSelfSignedCertificates(bool value) override { allowSelfSignedCertificates_ = value; }
  std::string GetBaseUri() const override;
  void SetBaseUri(std::string_view value) override;
  std::string GetUserAgent() const override { return userAgent_; }
  void SetUserAgent(std::string value) override { userAgent_ = std::move(value); }
  void SetAuthType(THttpAuthType value) override { authTyp_ = value; }
  THttpAuthType GetAuthType() const override { return authTyp_; }
  bool GetUseHttp2() const override { return useHttp2_; }
  void SetUseHttp2(bool value) override { useHttp2_ = value; }
  bool GetEnableTLS1_3() const override { return enableTLS1_3_; }
  void SetEnableTLS1_3(bool value) override { enableTLS1_3_ = value; }
  bool GetEnableCertificateRevocationCheck() const override { return enableCertificateRevocationCheck_; }
  void SetEnableCertificateRevocationCheck(bool value) override { enableCertificateRevocationCheck_ = value; }
  std::string GetUserName() const override { return userName_; }
  void SetUserName(std::string value) override { userName_ = std::move(value); }
  std::string GetPassword() const override { return password_; }
  void SetPassword(std::string value) override { password_ = std::move(value); }
  std::string GetProxyUserName() const override { return proxyUserName_; }
  void SetProxyUserName(std::string value) override { proxyUserName_ = std::move(value); }
  std::string GetProxyPassword() const override { return proxyPassword_; }
  void SetProxyPassword(std::string value) override { proxyPassword_ = std::move(value); }
  std::string GetProxyUrl() const override { return proxyUrl_; }
  void SetProxyUrl(std::string value) override { proxyUrl_ = std::move(value); }
  std::string GetProxyBypass() const override { return proxyBypass_; }
  void SetProxyBypass(std::string value) override { proxyBypass_ = std::move(value); }
  int GetConnectionTimeout() const override { return connectionTimeout_; }
  void SetConnectionTimeout(int value) override { connectionTimeout_ = value; }
  int GetSendTimeout() const override { return sendTimeout_; }
  void SetSendTimeout(int value) override { sendTimeout_ = value; }
  int GetResponseTimeout() const override { return responseTimeout_; }
  void SetResponseTimeout(int value) override { responseTimeout_ = value; }
  int64_t GetMaxResponseSize() const override { return maxResponseSize_; }
  void SetMaxResponseSize(int64_t value) override { maxResponseSize_ = value; }
  Request CreateRequest(std::string_view resource) override;
  Request CreateRequest(std::shared_ptr<IUri> uri) override;
  void UseSerializer(TUseSerializerFunc func) override;
  void UseSerializer(std::shared_ptr<IRestSerializer> serializer) override;
  // These five set the method on the caller's own request object, so a request passed to Get and
  // then to Post carries POST afterwards.
  Response Get(const Request& request, const Token& token = nullptr) override;
  Response Post(const Request& request, const Token& token = nullptr) override;
  Response Patch(const Request& request, const Token& token = nullptr) override;
  Response Put(const Request& request, const Token& token = nullptr) override;
  Response Delete(const Request& request, const Token& token = nullptr) override;
  // requestLock_ is not recursive: code that runs during a send must not start another on this
  // client from the same thread.
  Response Send(const Request& request, const Token& token = nullptr) override;
  // Hands out the shared object, not a copy.
  std::shared_ptr<IUri> GetUri() const override { return uri_; }

 private:
  std::shared_ptr<IUri> uri_;
  // Zero is just the value before set-up; a client from THttpClientFactory starts with the
  // factory's defaults, 60000 each unless they were changed.
  int connectionTimeout_ = 0;
  int sendTimeout_ = 0;
  int responseTimeout_ = 0;
  int64_t maxResponseSize_ = 0;
  std::string userAgent_ = "Quillon.HttpClient";
  THttpAuthType authTyp_ = THttpAuthType::None;
  std::string userName_, password_;
  std::string proxyUserName_, proxyPassword_;
  std::string proxyUrl_, proxyBypass_;
  // The four switches start off, so a caller has to opt in to each.
  bool useHttp2_ = false;
  bool enableTLS1_3_ = false;
  bool enableCertificateRevocationCheck_ = false;
  bool allowSelfSignedCertificates_ = false;
  std::unique_ptr<CurlTransfer> transfer_;
  std::mutex requestLock_;  // held for the whole of a send
};

}  // namespace quillon::http

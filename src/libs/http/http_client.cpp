/*
 * Turns a request object and the client's settings into one blocking exchange and returns the
 * filled response. The verb methods set their method on the request and call Send, which checks
 * the request, flattens it into TransferSettings and runs the transfer with a sink that writes
 * into the response. Send holds a lock throughout, so an overlapping call from another thread is
 * refused rather than queued. A status such as 404 comes back as a response; a failed, cancelled
 * or timed-out exchange is raised as EHttpClientException.
 */
#include "libs/http/http_client.h"

#include <charconv>

#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/base/stream.h"
#include "libs/http/cancellation_token.h"
#include "libs/http/curl_transfer.h"
#include "libs/http/errors.h"
#include "libs/http/http_client_impl.h"
#include "libs/http/request.h"
#include "libs/http/response.h"
#include "libs/http/uri.h"

namespace quillon::http {

namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Percent-escapes what may not stand in a request target; escapes already made are kept.
std::string EscapePath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string result;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    // A percent sign counts as an escape only with two hex digits after it, so "a b%20c%" becomes
    // "a%20b%20c%25". Bytes from 0x7F up are escaped one by one.
    const bool escaped = c == '%' && i + 2 < path.size() && IsHexDigit(path[i + 1]) && IsHexDigit(path[i + 2]);
    if (c <= 0x20 || c >= 0x7F || std::string_view("\"#<>\\^`{|}").find(char(c)) != std::string_view::npos ||
        (c == '%' && !escaped)) {
      result += '%';
      result += kHex[c >> 4];
      result += kHex[c & 15];
    } else {
      result += char(c);
    }
  }
  return result;
}

void ReplaceIgnoringCase(std::string& text, std::string_view pattern, std::string_view replacement) {
  if (pattern.empty()) return;
  const std::string lowerPattern = LowerAscii(pattern);
  std::size_t from = 0;
  for (;;) {
    // The position found in the lowered copy is used on the original text, so lowering must not
    // change the length. The copy is made anew each round because the text has changed.
    const std::size_t at = LowerAscii(text).find(lowerPattern, from);
    if (at == std::string::npos) return;
    text.replace(at, pattern.size(), replacement);
    // Goes on behind the inserted value: a value that holds its own placeholder would otherwise be
    // replaced for ever.
    from = at + replacement.size();
  }
}

// The request target: the resource, with URL segments and parameters for GET.
std::string RequestTarget(IHttpRequest& request) {
  std::string path = request.GetResource();
  const bool get = request.GetHttpMethod() == THttpMethod::GET;
  if (get) {
    for (const auto& segment : request.GetUrlSegments()) ReplaceIgnoringCase(path, "{" + segment.Name + "}", segment.Value);
  }
  // Escaping follows the segments, since it turns "{" into "%7B" and the placeholders would no
  // longer match. A slash inside a segment's value stays a slash.
  path = EscapePath(path);
  if (get) {
    bool first = true;
    for (const auto& param : request.GetParameters()) {
      path += first ? '?' : '&';
      // Names and values are encoded separately here, since EscapePath leaves "&" and "=" as they
      // are and a value holding them would split into further parameters.
      path += UrlEncode(param.Name) + "=" + UrlEncode(param.Value);
      first = false;
    }
  }
  return path;
}

// Header names are tokens; names and values never hold line breaks, which would let one
// header smuggle in others.
bool IsValidHeader(std::string_view name, std::string_view value) {
  if (name.empty()) return false;
  for (const char c : name) {
    // Where char is signed, bytes from 0x80 up are negative and caught by the first test; where it
    // is unsigned, the second catches them.
    if (c <= ' ' || c >= 0x7F || c == ':') return false;
  }
  // The length is given because the set contains a zero byte, at which a plain literal would end.
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// Hands the same reference back so that the check can stand in front of the first use of the
// request.
const IHttpClient::Request& Require(const IHttpClient::Request& request) {
  if (!request) throw EArgumentException("No request given");
  return request;
}

// Passes what the transfer delivers on to the response as it arrives. It holds only a reference,
// so the response must outlive the transfer.
class ResponseSink : public ITransferSink {
 public:
  explicit ResponseSink(THttpResponse& response) : response_(response) {}
  void OnHeaders(int statusCode, std::string_view rawHeaders) override {
    response_.SetStatusCode(statusCode);
    response_.SetHeaders(rawHeaders);
    const std::string length = response_.GetHeaders().Get("Content-Length");
    int64_t expected = 0;
    // A missing or unreadable length fails to parse and merely skips the reservation; the body is
    // still written block by block.
    if (std::from_chars(length.data(), length.data() + length.size(), expected).ec == std::errc())
      response_.ReserveBody(expected);
  }
  void OnData(const char* bytes, std::size_t count) override { response_.WriteBuffer(bytes, count); }

 private:
  THttpResponse& response_;
};

}  // namespace

THttpClient::THttpClient(std::shared_ptr<IUri> uri) : uri_(std::move(uri)) {}

THttpClient::~THttpClient() = default;

std::string THttpClient::GetBaseUri() const { return uri_->GetBaseUriString(); }

void THttpClient::SetBaseUri(std::string_view value) { uri_->SetBaseUriString(value); }

IHttpClient::Request THttpClient::CreateRequest(std::string_view resource) {
  if (resource.empty()) return std::make_shared<TRequest>(*this, uri_);
  // shared_from_this needs a client already owned by a shared_ptr, as the factory makes it.
  return TRequest::Create(shared_from_this(), resource);
}

IHttpClient::Request THttpClient::CreateRequest(std::shared_ptr<IUri> uri) { return TRequest::Create(shared_from_this(), std::move(uri)); }

void THttpClient::UseSerializer(TUseSerializerFunc) { throw ENotImplemented("Serialization not implemented yet"); }

void THttpClient::UseSerializer(std::shared_ptr<IRestSerializer>) {
  throw ENotImplemented("Serialization not implemented yet");
}

IHttpClient::Response THttpClient::Get(const Request& request, const Token& token) {
  Require(request)->SetHttpMethod(THttpMethod::GET);
  return Send(request, token);
}

IHttpClient::Response THttpClient::Post(const Request& request, const Token& token) {
  Require(request)->SetHttpMethod(THttpMethod::POST);
  return Send(request, token);
}

IHttpClient::Response THttpClient::Patch(const Request& request, const Token& token) {
  Require(request)->SetHttpMethod(THttpMethod::PATCH);
  return Send(request, token);
}

IHttpClient::Response THttpClient::Put(const Request& request, const Token& token) {
  Require(request)->SetHttpMethod(THttpMethod::PUT);
  return Send(request, token);
}

IHttpClient::Response THttpClient::Delete(const Request& request, const Token& token) {
  Require(request)->SetHttpMethod(THttpMethod::DELETE);
  return Send(request, token);
}

IHttpClient::Response THttpClient::Send(const Request& request, const Token& token) {
  // Does not wait: the transfer object can run only one exchange at a time, and a second caller
  // gets an exception at once.
  std::unique_lock<std::mutex> lock(requestLock_, std::try_to_lock);
  if (!lock.owns_lock()) throw Exception("A request is in progress.. winhttp is not reentrant!");

  // The request's own address says where it goes.
  const auto uri = Require(request)->GetUri();
  const std::string scheme = LowerAscii(uri->GetScheme());
  if (scheme != "http" && scheme != "https") {
    throw EHttpClientException(ClientErrorToString("Error parsing Uri", errors::kUnrecognizedScheme),
                               errors::kUnrecognizedScheme);
  }
  if (uri->GetHost().empty())
    throw EHttpClientException(ClientErrorToString("Error parsing Uri", errors::kInvalidUrl), errors::kInvalidUrl);
  // Zero is accepted and means no limit set here: curl's own for connecting, none for a stalled
  // upload or the whole exchange.
  if (request->GetConnectionTimeout() < 0 || request->GetSendTimeout() < 0 || request->GetResponseTimeout() < 0)
    throw EHttpClientException("Timeout values must be non-negative", errors::kInvalidParameter);

  TransferSettings settings;
  settings.method = HttpMethodToString(request->GetHttpMethod());
  settings.url = scheme + "://" + uri->GetHost();
  if (const int port = uri->GetPort(); port > 0 && port != (scheme == "https" ? 443 : 80))
    settings.url.append(":").append(std::to_string(port));
  settings.url += RequestTarget(*request);

  // Building the body may set the content type, so it comes before the headers.
  const int64_t length = request->GetContentLength();
  std::string body;
  if (request->GetHttpMethod() != THttpMethod::GET && length > 0) {
    body.resize(std::size_t(length));
    request->GetBody()->ReadBuffer(body.data(), body.size());
  }
  // This is a view, not a copy, so the local string must stay unchanged until Perform returns.
  settings.body = body;

  const std::string charSet = request->GetCharSet();
  for (const auto& header : request->GetHeaders()) {
    if (!IsValidHeader(header.Name, header.Value)) {
      std::string name = header.Name;
      // Line breaks in the refused name become spaces, which keeps the message on one line.
      for (char& c : name)
        if (c == '\r' || c == '\n') c = ' ';
      throw Exception("Could not configure request : Invalid header " + name);
    }
    std::string line = header.Name + ": " + header.Value;
    // With the character set "utf-8", "text/plain" is sent as "text/plain; charset=utf-8"; a value
    // that already names a charset is left as it is.
    if (header.Name == "Content-Type" && !charSet.empty() && LowerAscii(header.Value).find("charset=") == std::string::npos)
      line += "; charset=" + charSet;
    settings.headers.push_back(std::move(line));
  }

  settings.followRedirects = request->GetFollowRedirects();
  settings.allowHttpDowngrade = request->GetAllowHttpDowngrade();
  settings.connectTimeoutMs = request->GetConnectionTimeout();
  settings.sendTimeoutMs = request->GetSendTimeout();
  settings.userAgent = userAgent_;
  settings.authType = authTyp_;
  settings.userName = userName_;
  settings.password = password_;
  settings.proxyUrl = proxyUrl_;
  settings.proxyBypass = proxyBypass_;
  settings.proxyUserName = proxyUserName_;
  settings.proxyPassword = proxyPassword_;
  settings.useHttp2 = useHttp2_;
  settings.enableTls13 = enableTLS1_3_;
  settings.revocationCheck = enableCertificateRevocationCheck_;
  settings.allowSelfSigned = allowSelfSignedCertificates_;

  auto response = std::make_shared<THttpResponse>(0, "", "", request->GetSaveAsFile());
  // Set before the transfer starts, because body blocks reach the response while it runs.
  response->SetMaxResponseSize(maxResponseSize_);
  ResponseSink sink(*response);
  // Made on the first send and then kept, so that later requests can reuse its connections. Making
  // it loads libcurl, so a load failure surfaces here and not when the client is created.
  if (!transfer_) transfer_ = std::make_unique<CurlTransfer>();
  const TransferResult result = transfer_->Perform(settings, sink, token.get(), request->GetResponseTimeout());
  switch (result.kind) {
    case TransferResult::Kind::Completed:
      // Only a completed exchange is finalized and returned; on the other paths the exception
      // drops this function's hold on the partial response.
      response->FinalizeContent();
      return response;
    case TransferResult::Kind::Cancelled:
      throw EHttpClientException("Request cancelled", errors::kOperationCancelled);
    case TransferResult::Kind::TimedOut:
      throw EHttpClientException(ClientErrorToString("Timed out", errors::kTimeout), errors::kTimeout);
    case TransferResult::Kind::Failed:
      break;
  }
  throw EHttpClientException(ClientErrorToString("", int32_t(result.error)), result.error);
}

std::shared_ptr<IHttpClient> THttpClientFactory::CreateClient(std::string_view baseUri) {
  std::shared_ptr<IUri> uri;
  std::string error;
  if (!TUriFactory::TryParseWithError(baseUri, true, uri, error))
    throw EArgumentOutOfRangeException("Invalid Uri : " + error);
  // Both overloads meet in the one that takes a parsed address, so the default timeouts are
  // applied in one place.
  return CreateClient(std::move(uri));
}

std::shared_ptr<IHttpClient> THttpClientFactory::CreateClient(std::shared_ptr<IUri> baseUri) {
  auto client = std::make_shared<THttpClient>(std::move(baseUri));
  client->SetConnectionTimeout(DefaultConnectionTimeout);
  client->SetSendTimeout(DefaultSendTimeout);
  client->SetResponseTimeout(DefaultResponseTimeout);
  return client;
}

}  // namespace quillon::http

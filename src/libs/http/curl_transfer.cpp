/*
 * Runs an HTTP exchange on a curl easy handle driven through a multi handle, so that the waiting
 * loop can also watch a cancellation token and a deadline. Perform sets the options afresh and
 * then loops; curl calls back into the header, body and progress functions, which share one
 * Exchange on Perform's stack. Headers are collected as text and reach the sink with the first
 * body block or, failing that, at the end. A callback that stops the transfer records why, and
 * Perform reads those records before it maps curl's own code to a transport error.
 */
#include "libs/http/curl_transfer.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <chrono>
#include <exception>

#include "core/base/exception.h"
#include "core/base/names.h"
#include "libs/http/cancellation_token.h"
#include "libs/http/curl_library.h"
#include "libs/http/errors.h"
#include "platform/crypto_library.h"

namespace quillon::http {

namespace {

using Clock = std::chrono::steady_clock;

// State of the exchange in progress, shared with curl's callbacks.
struct Exchange {
  ITransferSink* sink = nullptr;
  CURL* easy = nullptr;
  std::string rawHeaders;
  bool headersDelivered = false;
  // Set when the sink throws during a body block. Perform only tests whether it is set and reports
  // a callback failure; the exception is not thrown on.
  std::exception_ptr failure;
  // Stall detection while the body goes out.
  int sendTimeoutMs = 0;
  curl_off_t bodySize = 0;
  // No real count is -1, so the first progress call under a send limit counts as a change and
  // starts the stall clock there.
  curl_off_t lastUploaded = -1;
  Clock::time_point lastUploadProgress;
  bool sendStalled = false;

  void DeliverHeaders() {
    if (headersDelivered) return;
    // Set before the sink runs, so a sink that throws is not given the headers a second time.
    headersDelivered = true;
    long status = 0;
    Curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    sink->OnHeaders(int(status), rawHeaders);
  }
};

// curl aborts the transfer when the returned count differs from what it passed in, so both exits
// return the full line size.
size_t OnHeaderLine(char* data, size_t size, size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  const std::string_view line(data, size * count);
  if (exchange.headersDelivered) return line.size();  // trailers of a chunked body
  // Each status line starts another response (redirects, challenges, a proxy's CONNECT
  // answer); only the last one's headers are the response's.
  if (line.substr(0, 5) == "HTTP/") exchange.rawHeaders.clear();
  exchange.rawHeaders.append(line);
  return line.size();
}

// An exception must not unwind through curl's C frames, so it is stored and 0 is returned; for a
// block that holds data curl takes that as a write error and ends the transfer.
size_t OnBodyData(char* data, size_t size, size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  try {
    // curl does not pass on the bodies of responses it follows up itself, such as a redirect, so
    // the first block belongs to the final response and its headers are complete.
    exchange.DeliverHeaders();
    exchange.sink->OnData(data, size * count);
    return size * count;
  } catch (...) {
    exchange.failure = std::current_exception();
    return 0;
  }
}

// Returning non-zero makes curl abort the transfer. With sendTimeoutMs 30000, an upload that stays
// at 65536 bytes for more than 30 seconds is stopped, while any change of the count restarts the
// clock. A GET has bodySize 0 and so is never checked, nor is a body that has gone out in full.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
  auto& exchange = *static_cast<Exchange*>(user);
  if (exchange.sendTimeoutMs <= 0 || uploaded >= exchange.bodySize) return 0;
  const auto now = Clock::now();
  if (uploaded != exchange.lastUploaded) {
    exchange.lastUploaded = uploaded;
    exchange.lastUploadProgress = now;
    return 0;
  }
  if (now - exchange.lastUploadProgress > std::chrono::milliseconds(exchange.sendTimeoutMs)) {
    exchange.sendStalled = true;
    return 1;
  }
  return 0;
}

// Accepts a certificate that signs itself, and nothing else: names, dates, purpose and
// signatures are still checked.
int VerifyAllowingSelfSigned(int preverified, X509_STORE_CTX* store) {
  // OpenSSL calls this for each certificate it checks and for each error it finds; returning 0
  // ends the handshake.
  if (preverified) return 1;
  const int error = Crypto().X509_STORE_CTX_get_error(store);
  if (error == X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT || error == X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN) {
    // The stored error must be cleared as well: curl reads the verify result after the handshake
    // and would still refuse the connection.
    Crypto().X509_STORE_CTX_set_error(store, X509_V_OK);
    return 1;
  }
  return 0;
}

// curl calls this once its own context set-up is done, before the handshake. The verify mode curl
// chose is passed back unchanged; only the callback is replaced.
CURLcode OnSslContext(CURL*, void* sslContext, void*) {
  auto* context = static_cast<SSL_CTX*>(sslContext);
  Ssl().SSL_CTX_set_verify(context, Ssl().SSL_CTX_get_verify_mode(context), VerifyAllowingSelfSigned);
  return CURLE_OK;
}

// Refines curl's single "verification failed" code with OpenSSL's verify result: an expired
// certificate, for example, gives X509_V_ERR_CERT_HAS_EXPIRED and so kCertDateInvalid.
uint32_t CertificateError(CURL* easy) {
  long result = X509_V_OK;
  Curl().easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &result);
  switch (result) {
    // The chain passed, or was not judged yet (curl starts from "unspecified"): the host-name
    // check, which curl runs on its own, refused the certificate.
    case X509_V_OK:
    case X509_V_ERR_UNSPECIFIED:
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return errors::kCertCnInvalid;
    case X509_V_ERR_CERT_NOT_YET_VALID:
    case X509_V_ERR_CERT_HAS_EXPIRED:
      return errors::kCertDateInvalid;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_CERT_UNTRUSTED:
      return errors::kInvalidCa;
    case X509_V_ERR_CERT_REVOKED:
      return errors::kCertRevoked;
    case X509_V_ERR_INVALID_PURPOSE:
      return errors::kCertWrongUsage;
    default:
      return errors::kSecureInvalidCert;
  }
}

uint32_t MapCurlError(CURLcode code, CURL* easy) {
  long connectCode = 0;
  Curl().easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &connectCode);
  // Looked at before curl's code: when a proxy refuses the tunnel for want of credentials, curl
  // reports a general connection failure that would hide the cause.
  if (connectCode == 407) return errors::kLoginFailure;
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:  // the first address is checked: only a redirect gets here
    case CURLE_TOO_MANY_REDIRECTS:
      return errors::kRedirectFailed;
    case CURLE_URL_MALFORMAT:
      return errors::kInvalidUrl;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
      return errors::kNameNotResolved;
    case CURLE_COULDNT_CONNECT:
      return errors::kCannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
      return errors::kTimeout;
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
      return errors::kLoginFailure;
    case CURLE_OUT_OF_MEMORY:
      return errors::kOutOfHandles;
    case CURLE_PEER_FAILED_VERIFICATION:
      return CertificateError(easy);
    case CURLE_SSL_CONNECT_ERROR: {
      long result = X509_V_OK;
      // curl uses this code for handshake failures of many kinds. The verify result tells them
      // apart: X509_V_OK means the chain check recorded no error, so the fault is reported as a
      // general TLS one.
      Curl().easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &result);
      return result == X509_V_OK ? errors::kSecureFailure : CertificateError(easy);
    }
    case CURLE_SSL_INVALIDCERTSTATUS:
      return errors::kRevocationOffline;
    case CURLE_SSL_CLIENTCERT:
      return errors::kClientAuthCertNeeded;
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_USE_SSL_FAILED:
      return errors::kSecureFailure;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
      return errors::kInvalidServerResponse;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
    case CURLE_PROXY:
      return errors::kConnectionError;
    default:
      return errors::kInternalError;
  }
}

// Bypass lists are written "a.example;*.local;<local>"; curl takes "a.example,.local".
std::string NoProxyList(std::string_view bypass) {
  std::string result;
  std::size_t start = 0;
  // For "a.example;*.local;<local>" the first pass takes the 9 characters before the separator and
  // goes on at 10; the second strips the star and leaves ".local"; the third is dropped. Two
  // separators in a row, as in "; ", give an empty entry, which is dropped too. After the last
  // entry start is one past the size, which ends the loop.
  while (start < bypass.size()) {
    std::size_t end = bypass.find_first_of(";, \t", start);
    if (end == std::string_view::npos) end = bypass.size();
    std::string_view entry = bypass.substr(start, end - start);
    start = end + 1;
    while (!entry.empty() && entry.front() == '*') entry.remove_prefix(1);
    if (entry.empty() || SameText(entry, "<local>")) continue;
    if (!result.empty()) result += ',';
    result += entry;
  }
  return result;
}

// Owns a curl header list. curl keeps only the pointer it is given, so the list has to live until
// the transfer is over; the text of each line is copied on appending.
class HeaderList {
 public:
  ~HeaderList() { Curl().slist_free_all(list_); }
  void Add(const std::string& line) {
    // A failed append returns null and leaves the old list as it was, so list_ is overwritten only
    // on success and the destructor can still free the earlier lines.
    curl_slist* next = Curl().slist_append(list_, line.c_str());
    if (!next) throw std::bad_alloc();
    list_ = next;
  }
  curl_slist* get() const { return list_; }

 private:
  curl_slist* list_ = nullptr;
};

// Compares the text before the colon, without regard to case. For "Content-Type" the colon must
// stand at index 12, so "Content-Type-X: a" does not match.
bool HasHeader(const std::vector<std::string>& headers, std::string_view name) {
  for (const std::string& line : headers) {
    if (line.size() > name.size() && line[name.size()] == ':' && SameText(line.substr(0, name.size()), name))
      return true;
  }
  return false;
}

}  // namespace

// The pair of curl handles that outlives single exchanges. The multi handle holds the connection
// pool, which is why it is kept rather than made for each request.
struct CurlTransfer::Handles {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  bool allowSelfSigned = false;

  Handles() { Open(); }
  ~Handles() { Close(); }

  void Open() {
    multi = Curl().multi_init();
    easy = Curl().easy_init();
    if (!multi || !easy) {
      // A throw from the constructor means the destructor will not run, so the handle that did
      // open is released here.
      Close();
      throw std::bad_alloc();
    }
  }
  // The easy handle goes first, in the order curl asks for. The pointers are cleared because Close
  // can run more than once, for example from Open after a failure and then from the destructor.
  void Close() {
    if (easy) Curl().easy_cleanup(easy);
    if (multi) Curl().multi_cleanup(multi);
    easy = nullptr;
    multi = nullptr;
  }
  // Pooled connections and TLS sessions were verified under one policy; a changed policy
  // starts afresh so that none of them is reused under the other.
  void UsePolicy(bool selfSigned) {
    if (selfSigned == allowSelfSigned) return;
    Close();
    Open();
    allowSelfSigned = selfSigned;
  }
};

CurlTransfer::CurlTransfer() {
  Curl();  // loads the library, or raises why it cannot
  handles_ = std::make_unique<Handles>();
}

// Defined here because unique_ptr needs the complete Handles type to delete it, and the header
// only declares it.
CurlTransfer::~CurlTransfer() = default;

// The result describes the transport, not the HTTP outcome: a 404 is Completed, and only an
// unanswered login challenge turns a status into a failure. The token may be null. The strings and
// the body behind the settings must stay valid until the call returns.
TransferResult CurlTransfer::Perform(const TransferSettings& settings, ITransferSink& sink,
                                     const ICancellationToken* token, int responseTimeoutMs) {
  handles_->UsePolicy(settings.allowSelfSigned);
  CURL* easy = handles_->easy;
  CURLM* multi = handles_->multi;
  // Clears the last exchange's options, among them the pointers to its Exchange and header list,
  // but keeps live connections. Everything this exchange needs must therefore be set after this
  // point.
  Curl().easy_reset(easy);

  Exchange exchange;
  exchange.sink = &sink;
  exchange.easy = easy;
  exchange.sendTimeoutMs = settings.sendTimeoutMs;
  exchange.lastUploadProgress = Clock::now();

  HeaderList headers;
  for (const std::string& line : settings.headers) headers.Add(line);
  // A name with nothing after the colon tells curl to leave out a header it would otherwise add.
  headers.Add("Expect:");  // the body goes at once; no waiting for a go-ahead

  // Keeps curl from using signals for its timeouts, which would not suit a process with several
  // threads.
  Curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  Curl().easy_setopt(easy, CURLOPT_BUFFERSIZE, 32768L);  // the body arrives in blocks of at most 32 KiB
  Curl().easy_setopt(easy, CURLOPT_URL, settings.url.c_str());
  Curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  if (settings.method == "GET") {
    Curl().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else {
    // CURLOPT_CUSTOMREQUEST changes only the method word; it is the POSTFIELDS option below that
    // makes curl send a body with it.
    if (settings.method == "POST")
      Curl().easy_setopt(easy, CURLOPT_POST, 1L);
    else
      Curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, settings.method.c_str());
    // With an explicit size the body may hold zero bytes; otherwise curl would measure it as a C
    // string.
    Curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(settings.body.size()));
    // curl does not copy the body. An empty view may hold a null pointer, which would make curl
    // ask its read callback for the data; "" with size 0 sends an empty body instead.
    Curl().easy_setopt(easy, CURLOPT_POSTFIELDS, settings.body.empty() ? "" : settings.body.data());
    exchange.bodySize = curl_off_t(settings.body.size());
    // curl would label a body as a form by itself; only the request says what it is.
    if (!HasHeader(settings.headers, "Content-Type")) headers.Add("Content-Type:");
  }
  Curl().easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());
  Curl().easy_setopt(easy, CURLOPT_USERAGENT, settings.userAgent.c_str());
  Curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeaderLine);
  Curl().easy_setopt(easy, CURLOPT_HEADERDATA, &exchange);
  Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBodyData);
  Curl().easy_setopt(easy, CURLOPT_WRITEDATA, &exchange);
  // Progress calls are off by default, and without them OnProgress would never see a stalled
  // upload.
  Curl().easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  Curl().easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
  Curl().easy_setopt(easy, CURLOPT_XFERINFODATA, &exchange);
  // With 0 the option is left alone and curl's built-in connect limit applies.
  if (settings.connectTimeoutMs > 0) Curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(settings.connectTimeoutMs));

  if (settings.followRedirects) {
    Curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    // A redirect from https to http is refused unless the settings allow it; curl then reports an
    // unsupported protocol, which MapCurlError turns into kRedirectFailed.
    const bool secure = SameText(std::string_view(settings.url).substr(0, 6), "https:");
    Curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR,
                     secure && !settings.allowHttpDowngrade ? "https" : "http,https");
  }

  if (settings.authType != THttpAuthType::None && !settings.userName.empty()) {
    // With Basic alone curl sends the credentials at once. With the two-scheme mask it first waits
    // for the server's challenge and picks from what is offered.
    Curl().easy_setopt(easy, CURLOPT_HTTPAUTH,
                     settings.authType == THttpAuthType::Basic ? CURLAUTH_BASIC : CURLAUTH_NEGOTIATE | CURLAUTH_NTLM);
    Curl().easy_setopt(easy, CURLOPT_USERNAME, settings.userName.c_str());
    Curl().easy_setopt(easy, CURLOPT_PASSWORD, settings.password.c_str());
  }
  const std::string noProxy = NoProxyList(settings.proxyBypass);
  // With no proxy address the option stays unset, and curl may still take a proxy from environment
  // variables such as https_proxy.
  if (!settings.proxyUrl.empty()) {
    Curl().easy_setopt(easy, CURLOPT_PROXY, settings.proxyUrl.c_str());
    Curl().easy_setopt(easy, CURLOPT_NOPROXY, noProxy.c_str());
    if (!settings.proxyUserName.empty()) {
      Curl().easy_setopt(easy, CURLOPT_PROXYAUTH, CURLAUTH_NEGOTIATE | CURLAUTH_NTLM | CURLAUTH_BASIC);
      Curl().easy_setopt(easy, CURLOPT_PROXYUSERNAME, settings.proxyUserName.c_str());
      Curl().easy_setopt(easy, CURLOPT_PROXYPASSWORD, settings.proxyPassword.c_str());
    }
  }

  // The 2TLS choice offers HTTP/2 on https connections only; plain http stays at HTTP/1.1.
  Curl().easy_setopt(easy, CURLOPT_HTTP_VERSION, settings.useHttp2 ? CURL_HTTP_VERSION_2TLS : CURL_HTTP_VERSION_1_1);
  // One option carries both ends of the range: TLS 1.2 is the lowest version, and the MAX flag
  // sets the highest to 1.3 or 1.2.
  Curl().easy_setopt(easy, CURLOPT_SSLVERSION,
                   long(CURL_SSLVERSION_TLSv1_2) |
                       long(settings.enableTls13 ? CURL_SSLVERSION_MAX_TLSv1_3 : CURL_SSLVERSION_MAX_TLSv1_2));
  Curl().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  Curl().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Asks for a stapled OCSP answer in the handshake. A server that sends none fails the exchange,
  // reported as kRevocationOffline.
  if (settings.revocationCheck) Curl().easy_setopt(easy, CURLOPT_SSL_VERIFYSTATUS, 1L);
  if (settings.allowSelfSigned) {
    // Opened here, where a failure can be raised, so that the hooks libcurl calls never raise.
    try {
      Ssl();
      Crypto();
    } catch (const Exception& failure) {
      throw EHttpClientException(failure.Message(), errors::kInternalError);
    }
    Curl().easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, OnSslContext);
  }

  TransferResult result;
  if (Curl().multi_add_handle(multi, easy) != CURLM_OK) return {TransferResult::Kind::Failed, errors::kInternalError};

  // The limit covers the whole exchange from here on, connecting, sending and receiving the body
  // included, not just the wait for the first byte.
  const bool limited = responseTimeoutMs >= 1;
  const auto deadline = Clock::now() + std::chrono::milliseconds(limited ? responseTimeoutMs : 0);
  // The token's descriptor is polled beside curl's sockets, so a cancellation can end the wait
  // early. With no descriptor, the wait of at most a second bounds how late the flag is noticed.
  curl_waitfd cancelWait{};
  cancelWait.fd = token ? token->GetHandle() : -1;
  cancelWait.events = CURL_WAIT_POLLIN;
  const unsigned extraCount = cancelWait.fd >= 0 ? 1 : 0;
  bool finished = false;
  CURLcode code = CURLE_OK;
  for (;;) {
    int running = 0;
    if (Curl().multi_perform(multi, &running) != CURLM_OK) {
      result = {TransferResult::Kind::Failed, errors::kInternalError};
      break;
    }
    int queued = 0;
    while (CURLMsg* message = Curl().multi_info_read(multi, &queued)) {
      if (message->msg == CURLMSG_DONE) {
        code = message->data.result;
        finished = true;
      }
    }
    // Tested before the token and the deadline, so an exchange that has already finished keeps its
    // own result even if it was cancelled or ran out of time in the same round.
    if (finished) break;
    if (token && token->IsCancelled()) {
      result.kind = TransferResult::Kind::Cancelled;
      break;
    }
    int waitMs = 1000;
    if (limited) {
      // Rounded down to whole milliseconds, so less than 1 ms left counts as timed out. With 250
      // ms left the wait is 250 rather than 1000, and the next round finds the deadline reached.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        result.kind = TransferResult::Kind::TimedOut;
        break;
      }
      waitMs = int(std::min<long long>(waitMs, left));
    }
    Curl().multi_poll(multi, extraCount ? &cancelWait : nullptr, extraCount, waitMs, nullptr);
  }
  // Reached from each way out of the loop: the easy handle must be detached before it can be added
  // again, and an unfinished transfer is cut off by this.
  Curl().multi_remove_handle(multi, easy);
  if (!finished) return result;

  if (code == CURLE_OK) {
    long status = 0;
    Curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // A challenge still standing at the end was either not answerable or answered wrongly.
    if (status == 407 || (status == 401 && settings.authType != THttpAuthType::None))
      return {TransferResult::Kind::Failed, errors::kLoginFailure};
    try {
      // A response without a body, such as a 204, never reached OnBodyData, so its headers go out
      // here. After a body this does nothing.
      exchange.DeliverHeaders();
    } catch (...) {
      return {TransferResult::Kind::Failed, errors::kCallbackFailure};
    }
    return {};
  }
  // Both checks come before the mapping: curl reports a callback's stop as a write error or an
  // abort, which MapCurlError would turn into kInternalError.
  if (exchange.failure) return {TransferResult::Kind::Failed, errors::kCallbackFailure};
  if (exchange.sendStalled) return {TransferResult::Kind::Failed, errors::kTimeout};
  return {TransferResult::Kind::Failed, MapCurlError(code, easy)};
}

}  // namespace quillon::http

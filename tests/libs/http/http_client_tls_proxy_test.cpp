/*
 * Checks certificate handling and proxy use against loopback servers that run as child processes.
 * TlsTest keeps its servers in a map by kind, starting one when a test first asks for it, while
 * ProxyTest starts an origin and a proxy before its first test and points new clients at both.
 * Sends that should fail go through ProxyFailure, which turns the exception into a code and
 * message to compare.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/base/exception.h"
#include "libs/http/errors.h"
#include "libs/http/http_client.h"
#include "libs/http/loopback_server.h"
#include "libs/http/request.h"
#include "libs/http/response.h"
#include "libs/http/uri.h"

namespace quillon::http {
namespace {

using testing::Certificate;
using testing::LoopbackServer;
using testing::TempFolder;

void ClearProxyVariables() {
  for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTP_PROXY", "HTTPS_PROXY",
                           "ALL_PROXY", "NO_PROXY"})
    ::unsetenv(name);
}

template <class Call>
std::pair<uint32_t, std::string> ProxyFailure(Call call) {
  try {
    call();
  } catch (const EHttpClientException& e) {
    return {e.ErrorCode(), e.Message()};
  }
  return {0, "no failure"};
}

// Servers start on first use: each test runs in a process of its own.
class TlsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ClearProxyVariables(); }
  // Stops the servers here rather than during static destruction, while the folder with their
  // certificate files still exists.
  static void TearDownTestSuite() { servers_.clear(); }

  // The folder is made on the first call and lives until the process exits, so certificates made
  // for different servers share it.
  static const TempFolder& Folder() {
    static TempFolder folder;
    return folder;
  }
  static LoopbackServer& Server(const std::string& kind) {
    // Indexing adds an empty pointer for a new kind, and the check below starts a server for it
    // just once. References into a std::map stay valid when other kinds are added later.
    auto& server = servers_[kind];
    if (!server) {
      if (kind == "plain") {
        server = std::make_unique<LoopbackServer>();
      } else {
        // "expired" has the right address but past dates, "wrong" has valid dates but names
        // another host, and other kinds such as "good" are correct apart from being self-signed.
        // The kind is also the file name: "good" writes good.crt and good.key.
        const Certificate certificate = kind == "expired" ? testing::MakeExpired(Folder())
                                        : kind == "wrong" ? testing::MakeSelfSigned(Folder(), kind, "DNS:wrong.example")
                                                          : testing::MakeSelfSigned(Folder(), kind);
        server = std::make_unique<LoopbackServer>(std::vector<std::string>{"--tls", certificate.cert, certificate.key});
      }
    }
    return *server;
  }
  static std::string Https(const std::string& kind) { return Server(kind).Url("https"); }

  static inline std::map<std::string, std::unique_ptr<LoopbackServer>> servers_;
};

TEST_F(TlsTest, SelfSignedRefusedThenAllowed) {
  const auto client = THttpClientFactory::CreateClient(Https("good"));
  EXPECT_FALSE(client->GetAllowSelfSignedCertificates());
  const auto [code, message] = ProxyFailure([&] { client->Get(client->CreateRequest("echo")); });
  EXPECT_EQ(code, 12045u);
  EXPECT_EQ(message, ClientErrorToString("", 12045));
  client->SetAllowSelfSignedCertificates(true);
  const auto response = client->Get(client->CreateRequest("echo"));
  EXPECT_EQ(response->GetStatusCode(), 200);
  EXPECT_NE(response->GetResponse().find("method GET"), std::string::npos);
  client->SetAllowSelfSignedCertificates(false);
  EXPECT_EQ(ProxyFailure([&] { client->Get(client->CreateRequest("echo")); }).first, 12045u)
      << "a connection opened under the relaxed check is not reused";
}

// The switch waives the issuer check alone. Each server here has one more defect: the name
// mismatch gives 12038 and the past end date gives 12037.
TEST_F(TlsTest, SelfSignedSwitchKeepsNameAndDateChecks) {
  const auto named = THttpClientFactory::CreateClient(Https("wrong"));
  named->SetAllowSelfSignedCertificates(true);
  EXPECT_EQ(ProxyFailure([&] { named->Get(named->CreateRequest("echo")); }).first, 12038u);

  const auto dated = THttpClientFactory::CreateClient(Https("expired"));
  dated->SetAllowSelfSignedCertificates(true);
  EXPECT_EQ(ProxyFailure([&] { dated->Get(dated->CreateRequest("echo")); }).first, 12037u);
}

TEST_F(TlsTest, RedirectToPlainHttpOnlyWhenDowngradeIsAllowed) {
  const auto client = THttpClientFactory::CreateClient(Https("good"));
  client->SetAllowSelfSignedCertificates(true);
  // The redirect leads from the TLS server to a plain HTTP one, which this call starts if needed.
  // The same request is sent twice: refused at first, then followed once the flag is set on the
  // request, not on the client.
  const auto request = client->CreateRequest("redirect")->WithParameter("to", Server("plain").Url() + "/echo");
  EXPECT_EQ(ProxyFailure([&] { client->Get(request); }), std::make_pair(12156u, std::string(": Redirect failed.")));
  request->SetAllowHttpDowngrade(true);
  const auto response = client->Get(request);
  EXPECT_EQ(response->GetStatusCode(), 200);
  EXPECT_NE(response->GetResponse().find("path /echo"), std::string::npos);
}

TEST_F(TlsTest, Tls13OnRequest) {
  const auto client = THttpClientFactory::CreateClient(Https("good"));
  client->SetAllowSelfSignedCertificates(true);
  client->SetEnableTLS1_3(true);
  EXPECT_EQ(client->Get(client->CreateRequest("echo"))->GetStatusCode(), 200);
}

class ProxyTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ClearProxyVariables();
    origin_ = new LoopbackServer();
    proxy_ = new LoopbackServer({"--proxy", "puser:ppass"});
  }
  static void TearDownTestSuite() {
    delete origin_;
    delete proxy_;
  }

  // Leaves the proxy credentials unset, so a test that goes through the proxy has to supply them
  // itself.
  std::shared_ptr<IHttpClient> Client() {
    const auto client = THttpClientFactory::CreateClient(origin_->Url());
    client->SetProxyUrl(proxy_->Url());
    return client;
  }

  static LoopbackServer *origin_, *proxy_;
};

LoopbackServer* ProxyTest::origin_ = nullptr;
LoopbackServer* ProxyTest::proxy_ = nullptr;

// Missing and wrong credentials end in the same code, 12015. The last send is a POST, so it also
// shows that the body reaches the origin once the proxy has accepted the login.
TEST_F(ProxyTest, CredentialsAreAnsweredToTheProxy) {
  const auto client = Client();
  EXPECT_EQ(ProxyFailure([&] { client->Get(client->CreateRequest("echo")); }),
            std::make_pair(12015u, std::string(": Login failure.")));
  client->SetProxyUserName("puser");
  client->SetProxyPassword("wrong");
  EXPECT_EQ(ProxyFailure([&] { client->Get(client->CreateRequest("echo")); }).first, 12015u);
  client->SetProxyPassword("ppass");
  const auto response = client->Post(client->CreateRequest("echo")->WithParameter("a", "1"));
  EXPECT_EQ(response->GetStatusCode(), 200);
  EXPECT_EQ(response->GetHeaders().Get("X-Proxied"), "yes");
  EXPECT_NE(response->GetResponse().find("method POST"), std::string::npos);
  EXPECT_NE(response->GetResponse().find("\nbody a=1"), std::string::npos);
  // The origin echoes the headers it received, so their absence here shows that the proxy's
  // credentials were not passed on to it.
  EXPECT_EQ(response->GetResponse().find("Proxy-Authorization"), std::string::npos);
}

TEST_F(ProxyTest, BypassListGoesDirect) {
  const auto client = Client();
  // Entries are separated by semicolons, and the second is the origin's host. Without proxy
  // credentials a send through the proxy would fail with 12015, so the 200 already points to a
  // direct connection; the absent X-Proxied header reads as an empty string.
  client->SetProxyBypass("example.invalid;127.0.0.1");
  const auto response = client->Get(client->CreateRequest("echo"));
  EXPECT_EQ(response->GetStatusCode(), 200);
  EXPECT_EQ(response->GetHeaders().Get("X-Proxied"), "");
}

}  // namespace
}  // namespace quillon::http

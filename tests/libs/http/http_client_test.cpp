/*
 * Runs the HTTP client end to end against a real loopback server, so the expectations cover what
 * crossed a socket and came back. One server process starts before the first test and serves the
 * whole suite, while the client is made anew for each test, so credentials, size limits and base
 * addresses set in one test do not reach the next. A typical test builds a request from the
 * client, sends it, and then looks for lines of the server's echoed text through Echoed, or for an
 * error code and message through Failure.
 */
#include "libs/http/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "core/base/exception.h"
#include "core/base/stream.h"
#include "libs/http/cancellation_token.h"
#include "libs/http/errors.h"
#include "libs/http/loopback_server.h"
#include "libs/http/request.h"
#include "libs/http/response.h"
#include "libs/http/uri.h"

namespace quillon::http {
namespace {

using testing::LoopbackServer;
using testing::TempFolder;

// The environment's proxies must not stand between the tests and their loopback servers.
void ClearProxyEnvironment() {
  for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTP_PROXY", "HTTPS_PROXY",
                           "ALL_PROXY", "NO_PROXY"})
    ::unsetenv(name);
}

// A file that cannot be opened gives an empty string rather than an exception, so a missing
// download shows up as a content mismatch in the caller's comparison.
std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The bytes /bytes/N sends: 0, 1, ..., 255, 0, 1, ...
std::string Pattern(std::size_t count) {
  std::string bytes(count, '\0');
  // The mask wraps the index at 256: byte 256 is 0 again and byte 299999 is 223. Data lost or
  // shifted by anything but a multiple of 256 therefore shows as a mismatch.
  for (std::size_t i = 0; i < count; ++i) bytes[i] = char(i & 255);
  return bytes;
}

// A line of the echo handler's answer ("method GET", "header Host: ...").
bool Echoed(const std::shared_ptr<IHttpResponse>& response, const std::string& line) {
  // The newline put in front lets the first line match like the others, and the newlines around
  // the searched line demand a whole line, so "method GET" does not match "method GETX". A last
  // line without a newline after it is not found, which is why the tests check the body with
  // ends_with.
  const std::string text = "\n" + response->GetResponse();
  return text.find("\n" + line + "\n") != std::string::npos;
}

// Runs the call and gives the failure's code and message.
template <class Call>
std::pair<uint32_t, std::string> Failure(Call call) {
  // Exceptions of other types pass through and fail the calling test. A call that succeeds gives
  // code 0, which differs from the codes the tests expect, so an unexpected success is reported as
  // a mismatch.
  try {
    call();
  } catch (const EHttpClientException& e) {
    return {e.ErrorCode(), e.Message()};
  }
  return {0, "no failure"};
}

class HttpClientTest : public ::testing::Test {
 protected:
  // Runs once, before the first fixture object exists. The environment is cleared before the
  // server starts, so the child process inherits it without the proxy variables too.
  static void SetUpTestSuite() {
    ClearProxyEnvironment();
    server_ = new LoopbackServer();
  }
  static void TearDownTestSuite() {
    // Destroying the server closes its stdin and waits about a second (50 polls of 20 ms) for it
    // to exit before killing it.
    delete server_;
    server_ = nullptr;
  }

  // GoogleTest builds a new fixture object per test, after SetUpTestSuite, so server_ is already
  // set when this initializer uses it.
  std::shared_ptr<IHttpClient> client_ = THttpClientFactory::CreateClient(server_->Url());
  static LoopbackServer* server_;
};

LoopbackServer* HttpClientTest::server_ = nullptr;

// The template says {ID} and the segment is added as "id", so the match ignores case. In the query
// the space becomes "+" and the "&" inside the value becomes "%26"; left bare, it would split b
// into two parameters.
TEST_F(HttpClientTest, GetWithParametersAndSegments) {
  const auto request = client_->CreateRequest("/echo/{ID}")
                           ->AddUrlSegement("id", "7")
                           ->WithParameter("a", "1")
                           ->WithParameter("b", "x y&z")
                           ->WithHeader("X-Custom", "custom value");
  const auto response = client_->Get(request);
  EXPECT_EQ(response->GetStatusCode(), 200);
  EXPECT_EQ(response->GetContentType(), "text/plain");
  EXPECT_TRUE(Echoed(response, "method GET"));
  EXPECT_TRUE(Echoed(response, "path /echo/7?a=1&b=x+y%26z")) << response->GetResponse();
  EXPECT_TRUE(Echoed(response, "header User-Agent: Quillon.HttpClient"));
  EXPECT_TRUE(Echoed(response, "header X-Custom: custom value"));
  EXPECT_EQ(response->GetErrorMessage(), "");
}

// With POST the parameters move from the query to the body, and the placeholder stays in the path,
// where its braces are percent-encoded: "{" to "%7B" and "}" to "%7D".
TEST_F(HttpClientTest, PostSendsParametersAsAForm) {
  const auto request = client_->CreateRequest("/echo/{id}")->AddUrlSegement("id", "7");
  request->WithParameter("a", "1")->WithParameter("b", "x y");
  const auto response = client_->Post(request);
  EXPECT_TRUE(Echoed(response, "method POST"));
  EXPECT_TRUE(Echoed(response, "path /echo/%7Bid%7D")) << "only GET fills segments: " << response->GetResponse();
  EXPECT_TRUE(Echoed(response, "header Content-Type: application/x-www-form-urlencoded; charset=utf-8"));
  EXPECT_TRUE(response->GetResponse().ends_with("\nbody a=1&b=x+y"));
}

TEST_F(HttpClientTest, OtherMethodsAndBodies) {
  // The body is the UTF-8 text "café", whose last letter is the two bytes C3 A9. The client adds
  // the charset to the content type that the request names.
  auto response = client_->Put(client_->CreateRequest("echo")->WithBody("caf\xC3\xA9")->WithContentType("text/plain"));
  EXPECT_TRUE(Echoed(response, "method PUT"));
  EXPECT_TRUE(Echoed(response, "header Content-Type: text/plain; charset=utf-8"));
  EXPECT_TRUE(response->GetResponse().ends_with("\nbody caf\xC3\xA9"));

  // A stream body goes out as it is: Content-Length is the 9 bytes of "raw bytes". The stream is a
  // named local, so it is still alive while Patch sends it.
  TStringStream raw("raw bytes");
  response = client_->Patch(client_->CreateRequest("echo")->WithBody(raw));
  EXPECT_TRUE(Echoed(response, "method PATCH"));
  EXPECT_TRUE(Echoed(response, "header Content-Length: 9"));
  EXPECT_EQ(response->GetResponse().find("Content-Type"), std::string::npos) << "no type unless the request has one";

  response = client_->Delete(client_->CreateRequest("echo"));
  EXPECT_TRUE(Echoed(response, "method DELETE"));
}

TEST_F(HttpClientTest, MultipartUpload) {
  TempFolder folder;
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the upload reads it.
  std::ofstream(folder / "up.txt") << "uploaded text";
  const auto request = client_->CreateRequest("echo")->WithParameter("field", "value")->WithFile(folder / "up.txt", "doc");
  const auto response = client_->Post(request);
  const std::string text = response->GetResponse();
  // The request's content type is read after the send and has to equal the header the server
  // received, boundary included, or the server could not split the body into parts.
  EXPECT_TRUE(Echoed(response, "header Content-Type: " + request->GetContentType())) << text;
  EXPECT_NE(text.find("Content-Disposition: form-data; name=\"doc\"; filename=\"up.txt\"\r\nContent-Type: text/plain\r\n"
                      "\r\nuploaded text\r\n"),
            std::string::npos)
      << text;
}

// An HTTP error status does not throw: the status, its reason text and the body can all be read
// from the response. Only failures of the send itself become exceptions.
TEST_F(HttpClientTest, ErrorStatusIsAResponse) {
  const auto response = client_->Get(client_->CreateRequest("status/404"));
  EXPECT_EQ(response->GetStatusCode(), 404);
  EXPECT_EQ(response->GetErrorMessage(), "Not Found");
  EXPECT_EQ(response->GetResponse(), "status body");
}

// The limit is inclusive, since 1000 bytes pass under a limit of 1000, and 0 lifts it. Going over
// it fails with code 1, which has no wording of its own and so gets the hexadecimal fallback text.
TEST_F(HttpClientTest, BodyOverTheMaximumSizeFailsTheSend) {
  client_->SetMaxResponseSize(1000);
  EXPECT_EQ(client_->Get(client_->CreateRequest("bytes/1000"))->GetContentLength(), 1000);
  const auto [code, message] = Failure([&] { client_->Get(client_->CreateRequest("bytes/5000")); });
  EXPECT_EQ(code, 1u);
  EXPECT_EQ(message, ": Unknown Error 0x00000001");
  client_->SetMaxResponseSize(0);
  EXPECT_EQ(client_->Get(client_->CreateRequest("bytes/5000"))->GetContentLength(), 5000);
}

TEST_F(HttpClientTest, DownloadToFile) {
  TempFolder folder;
  // The downloads folder does not exist yet, so the send has to create it. The body goes to the
  // file instead of memory, hence the null response stream below.
  const std::string path = folder / "downloads/data.bin";
  const auto response = client_->Get(client_->CreateRequest("bytes/300000")->WillSaveAsFile(path));
  EXPECT_EQ(response->GetStatusCode(), 200);
  EXPECT_EQ(response->GetResponseStream(), nullptr);
  EXPECT_EQ(response->GetFileName(), path);
  EXPECT_EQ(FileText(path), Pattern(300000));
}

// GetFileName reports the server's name unchanged, while SaveTo keeps just its last component.
// Joined as it stands, "in" plus "../../evil.txt" would land beside the temporary folder, which is
// the place the last check looks at.
TEST_F(HttpClientTest, SaveToKeepsTheServersNameInsideTheFolder) {
  TempFolder folder;
  const auto response = client_->Get(client_->CreateRequest("attachment")->WithParameter("name", "../../evil.txt"));
  EXPECT_FALSE(response->GetIsStringResponse());
  EXPECT_EQ(response->GetFileName(), "../../evil.txt");
  response->SaveTo(folder / "in");
  EXPECT_EQ(FileText(folder / "in/evil.txt"), "attached body");
  EXPECT_FALSE(std::filesystem::exists(folder.Dir().parent_path() / "evil.txt"));
}

TEST_F(HttpClientTest, BasicAuthentication) {
  EXPECT_EQ(client_->Get(client_->CreateRequest("auth"))->GetStatusCode(), 401) << "no authentication: a response";

  // Choosing an authentication type changes how a 401 is reported: from here on it is an exception
  // with code 12015 instead of a response. The steps build on one another, because the client
  // keeps its settings between sends.
  client_->SetAuthType(THttpAuthType::Basic);
  EXPECT_EQ(Failure([&] { client_->Get(client_->CreateRequest("auth")); }),
            std::make_pair(12015u, std::string(": Login failure.")))
      << "no user name";
  client_->SetUserName("user");
  client_->SetPassword("wrong");
  EXPECT_EQ(Failure([&] { client_->Get(client_->CreateRequest("auth")); }).first, 12015u);
  client_->SetPassword("secret");
  const auto response = client_->Get(client_->CreateRequest("auth"));
  EXPECT_EQ(response->GetStatusCode(), 200);
  EXPECT_EQ(response->GetResponse(), "welcome");
}

TEST_F(HttpClientTest, Redirects) {
  auto response = client_->Get(client_->CreateRequest("redirect")->WithParameter("to", "/echo?r=1"));
  EXPECT_EQ(response->GetStatusCode(), 200);
  EXPECT_TRUE(Echoed(response, "path /echo?r=1"));

  // With following switched off, the 302 itself is the response and its Location header can be
  // read.
  response = client_->Get(client_->CreateRequest("redirect")->WithParameter("to", "/echo")->WillNotFollowRedirects());
  EXPECT_EQ(response->GetStatusCode(), 302);
  EXPECT_EQ(response->GetHeaders().Get("Location"), "/echo");

  // Redirects that do not come to an end are a failure of the send, not a last 302 handed back to
  // the caller.
  EXPECT_EQ(Failure([&] { client_->Get(client_->CreateRequest("loop")); }),
            std::make_pair(12156u, std::string(": Redirect failed.")));
}

TEST_F(HttpClientTest, EncodedQueryOfAnAddressIsSentOnceEncoded) {
  // Parsing decodes the query into parameters, and sending encodes them once. Both "+" and "%20"
  // are read as a space, so "x+y%20z" goes out as "x+y+z"; without the decoding, "%2F" would go
  // out as "%252F".
  const auto request = client_->CreateRequest(TUriFactory::Parse(server_->Url() + "/echo?to=%2Fa%3Fb&s=x+y%20z"));
  EXPECT_EQ(request->GetParameters().Get("to"), "/a?b");
  EXPECT_EQ(request->GetParameters().Get("s"), "x y z");
  EXPECT_TRUE(Echoed(client_->Get(request), "path /echo?to=%2Fa%3Fb&s=x+y+z"));
}

TEST_F(HttpClientTest, TheRequestsOwnAddressIsHonoured) {
  // Nothing is expected to listen on port 1, so a send that uses this base address fails to
  // connect. A request made from a full address succeeds all the same, which shows that its own
  // host and port win over the base.
  const auto elsewhere = THttpClientFactory::CreateClient("http://127.0.0.1:1");
  const auto response = elsewhere->Get(elsewhere->CreateRequest(TUriFactory::Parse(server_->Url() + "/echo?q=1")));
  EXPECT_TRUE(Echoed(response, "path /echo?q=1"));
  EXPECT_EQ(Failure([&] { elsewhere->Get(elsewhere->CreateRequest("echo")); }),
            std::make_pair(12029u, std::string(": Cannot connect.")));
  elsewhere->SetBaseUri(server_->Url());
  EXPECT_EQ(elsewhere->Get(elsewhere->CreateRequest("echo"))->GetStatusCode(), 200);
}

TEST_F(HttpClientTest, ConnectionsAreReused) {
  const auto first = client_->Get(client_->CreateRequest("echo"));
  const auto second = client_->Get(client_->CreateRequest("echo"));
  const auto peer = [](const std::shared_ptr<IHttpResponse>& response) {
    const std::string text = response->GetResponse();
    // Cuts out the server's "peer" line, which has to be equal for two sends over one connection.
    // Searching from at + 1 skips the newline the match starts with. If the line is absent, substr
    // throws, so two missing lines cannot pass as equal.
    const auto at = text.find("\npeer ");
    return text.substr(at, text.find('\n', at + 1) - at);
  };
  EXPECT_EQ(peer(first), peer(second));
}

TEST_F(HttpClientTest, CancellationEndsTheSendAtOnce) {
  using Clock = std::chrono::steady_clock;
  const auto source = TCancellationTokenSourceFactory::Create();
  // Best of three, so that a machine starved of CPU for a moment does not decide it.
  Clock::duration best = Clock::duration::max();
  // Stops at the first attempt that finishes in under 300 ms; a slower one is repeated, up to
  // three in all.
  for (int attempt = 0; attempt < 3 && best >= std::chrono::milliseconds(300); ++attempt) {
    // The token stays cancelled after the previous attempt, and the next send would end before it
    // began.
    source->Reset();
    // Atomic because the canceller thread writes it while this thread runs the send.
    std::atomic<Clock::time_point> cancelled{};
    std::thread canceller([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      // Taken just before Cancel, so a send that ended for some other reason before the
      // cancellation fails the EXPECT_GE below.
      cancelled = Clock::now();
      source->Cancel();
    });
    const auto start = Clock::now();
    const auto failure = Failure([&] { client_->Get(client_->CreateRequest("slow/5000"), source->Token()); });
    const auto end = Clock::now();
    // Joining comes before cancelled is read and before the locals the thread refers to go away.
    // Destroying a thread that is still joinable would end the test program.
    canceller.join();
    EXPECT_EQ(failure, std::make_pair(12017u, std::string("Request cancelled")));
    EXPECT_GE(end, cancelled.load());
    best = std::min(best, end - start);
  }
  // Cancelled 100 ms in, the 5-second request is over well within 300 ms of its start.
  EXPECT_LT(best, std::chrono::milliseconds(300));
  // The client stays usable; a cancelled token cancels at once until it is reset.
  EXPECT_EQ(Failure([&] { client_->Get(client_->CreateRequest("echo"), source->Token()); }).first, 12017u);
  source->Reset();
  EXPECT_EQ(client_->Get(client_->CreateRequest("echo"), source->Token())->GetStatusCode(), 200);
}

TEST_F(HttpClientTest, ResponseTimeout) {
  const auto request = client_->CreateRequest("slow/3000");
  // The limit counts in milliseconds: 200 is far below the server's 3-second delay, so the send
  // has to give up first.
  request->SetResponseTimeout(200);
  EXPECT_EQ(Failure([&] { client_->Get(request); }), std::make_pair(12002u, std::string("Timed out: Timeout.")));
  // The setter accepts a negative value; it is the next send that refuses it, with code 87.
  request->SetResponseTimeout(-1);
  EXPECT_EQ(Failure([&] { client_->Get(request); }),
            std::make_pair(87u, std::string("Timeout values must be non-negative")));
}

TEST_F(HttpClientTest, OneSendAtATime) {
  // The server is shared by the whole suite, and requests that earlier tests cancelled or
  // timed out may still be sleeping there: the tag tells this test's slow request apart.
  // The busy send runs as a task, so that a failure there is reported here rather than
  // escaping its thread and ending the test program.
  auto busy = std::async(std::launch::async, [&] {
    return client_->Get(client_->CreateRequest("slow/1500?tag=busy"))->GetStatusCode();
  });
  // Once the server holds the slow request, the client is inside its send.
  const auto observer = THttpClientFactory::CreateClient(server_->Url());
  // Polls until the server counts a request with this tag, or until the busy send has ended and
  // there is nothing left to wait for. The 10 ms wait on the future doubles as the pause between
  // polls.
  while (observer->Get(observer->CreateRequest("slow-requests?tag=busy"))->GetResponse() == "0" &&
         busy.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
  }
  // A wait of zero seconds just looks at the state. If this fails and the test returns, the
  // destructor of the future from std::async still waits for the task.
  ASSERT_NE(busy.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "the slow send ended early";
  try {
    client_->Get(client_->CreateRequest("echo"));
    ADD_FAILURE() << "a second send ran";
  } catch (const EHttpClientException& e) {
    ADD_FAILURE() << "wrong failure: " << e.Message();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "A request is in progress.. winhttp is not reentrant!");
  }
  int busyStatus = 0;
  // get() rethrows whatever the task threw, which turns a failure of the busy send into a failure
  // of this test.
  EXPECT_NO_THROW(busyStatus = busy.get());
  EXPECT_EQ(busyStatus, 200);
  EXPECT_EQ(client_->Get(client_->CreateRequest("echo"))->GetStatusCode(), 200);
}

TEST_F(HttpClientTest, HeadersCannotCarryLineBreaks) {
  // The cases are a CR LF in the value, a lone LF in the value, a CR LF in the name, and a space
  // in the name.
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"X-Bad", "a\r\nX-Injected: 1"}, {"X-Bad", "a\nb"}, {"X-Bad\r\nX-Injected", "1"}, {"Bad Name", "1"}}) {
    try {
      client_->Get(client_->CreateRequest("echo")->WithHeader(name, value));
      ADD_FAILURE() << name;
    } catch (const Exception& e) {
      // rfind from position 0 can match only at the start, so this tests for a prefix and leaves
      // the rest of the message free.
      EXPECT_EQ(e.Message().rfind("Could not configure request : Invalid header", 0), 0u) << e.Message();
    }
  }
  // An accepted request afterwards shows that the refused headers left nothing behind on the
  // client.
  EXPECT_FALSE(Echoed(client_->Get(client_->CreateRequest("echo")), "header X-Injected: 1"));
}

TEST_F(HttpClientTest, AddressFailures) {
  EXPECT_EQ(Failure([&] { client_->Get(client_->CreateRequest(TUriFactory::Parse("ftp://127.0.0.1/x"))); }),
            std::make_pair(12006u, std::string("Error parsing Uri: Unrecognized scheme.")));
  // Failure catches just EHttpClientException, so this argument error needs a try block of its
  // own. The address is refused because its scheme begins with the digit 1.
  try {
    THttpClientFactory::CreateClient("1http://x");
    FAIL();
  } catch (const EArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.Message(), "Invalid Uri : Uri must start with alpha character [a..z,A..Z]");
  }
  EXPECT_THROW(client_->UseSerializer(TUseSerializerFunc()), ENotImplemented);
  EXPECT_THROW(client_->Get(nullptr), EArgumentException);
  // The typed null pointer makes it plain which CreateRequest overload is meant.
  EXPECT_THROW(client_->CreateRequest(std::shared_ptr<IUri>()), EArgumentException);
}

}  // namespace
}  // namespace quillon::http

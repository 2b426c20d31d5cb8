/*
 * Checks how a client's requests get their address, timeouts, headers and body, without sending
 * one. Each test gets a fresh client from the fixture, makes a request from a resource or a whole
 * address, and chains With calls on it. BodyText then asks GetBody for the finished bytes. A new
 * request is a GET, which carries no body, so the tests that expect one set POST or PUT before
 * they read it.
 */
#include "libs/http/request.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/base/exception.h"
#include "core/base/stream.h"
#include "libs/http/http_client.h"
#include "libs/http/loopback_server.h"
#include "libs/http/uri.h"

namespace quillon::http {
namespace {

std::string BodyText(IHttpRequest& request) {
  TStream* body = request.GetBody();
  if (!body) return "<none>";
  std::string bytes(std::size_t(body->Size()), '\0');
  body->ReadBuffer(bytes.data(), bytes.size());
  return bytes;
}

// GoogleTest builds a new fixture object for each test, so a timeout changed on client_ in one
// test does not reach the next.
class RequestTest : public ::testing::Test {
 protected:
  std::shared_ptr<IHttpClient> client_ = THttpClientFactory::CreateClient("http://host:8080/api/");
};

TEST_F(RequestTest, ResourceJoinsTheBaseAddressWithoutItsPath) {
  for (const char* resource : {"items", "/items"}) {
    const auto request = client_->CreateRequest(resource);
    EXPECT_EQ(request->GetUri()->GetAbsoluteUri(), "http://host:8080/items") << resource;
    EXPECT_EQ(request->GetResource(), "/items");
  }
  EXPECT_EQ(client_->CreateRequest("a/b?x=1")->GetParameters().Get("x"), "1");
}

TEST_F(RequestTest, EmptyResourceSharesTheClientsAddress) {
  const auto request = client_->CreateRequest("");
  const auto internal = std::dynamic_pointer_cast<IHttpClientInternal>(client_);
  // GetUri gives pointers, so this compares identity: an empty resource reuses the client's own
  // address object instead of making an equal copy.
  EXPECT_EQ(request->GetUri(), internal->GetUri());
}

TEST_F(RequestTest, TimeoutsComeFromTheClient) {
  EXPECT_EQ(client_->GetConnectionTimeout(), 60000);
  EXPECT_EQ(client_->GetSendTimeout(), 60000);
  EXPECT_EQ(client_->GetResponseTimeout(), 60000);
  // The client is changed before the request is made, so 5 shows that the request takes the
  // client's current value, while the other two timeouts stay at 60000.
  client_->SetResponseTimeout(5);
  const auto request = client_->CreateRequest("x");
  EXPECT_EQ(request->GetConnectionTimeout(), 60000);
  EXPECT_EQ(request->GetSendTimeout(), 60000);
  EXPECT_EQ(request->GetResponseTimeout(), 5);
  EXPECT_TRUE(request->GetFollowRedirects());
  EXPECT_FALSE(request->GetAllowHttpDowngrade());
  EXPECT_EQ(request->GetHttpMethod(), THttpMethod::GET);
}

TEST_F(RequestTest, QueryParametersOfTheAddressBecomeParameters) {
  auto request = client_->CreateRequest(TUriFactory::Parse("http://host/x?a=1&b=2"));
  EXPECT_EQ(request->GetResource(), "/x");
  ASSERT_EQ(request->GetParameters().Count(), 2);
  EXPECT_EQ(request->GetParameters()[1], (TNameValueList::Entry{"b", "2"}));
  // A repeated name keeps the last value; an empty value adds nothing.
  request = client_->CreateRequest(TUriFactory::Parse("http://host/x?a=1&a=2&c="));
  ASSERT_EQ(request->GetParameters().Count(), 1);
  EXPECT_EQ(request->GetParameters().Get("a"), "2");
}

TEST_F(RequestTest, PostParametersMakeAFormBody) {
  const auto request = client_->CreateRequest("f")->WithParameter("a", "1")->WithParameter("b", "x y");
  request->SetHttpMethod(THttpMethod::POST);
  EXPECT_EQ(BodyText(*request), "a=1&b=x+y");
  EXPECT_EQ(request->GetContentType(), "application/x-www-form-urlencoded");
  EXPECT_EQ(request->GetCharSet(), "utf-8");
  // The space in "x y" is sent as "+", so "a=1", "&" and "b=x+y" make 3 + 1 + 5 = 9 bytes.
  EXPECT_EQ(request->GetContentLength(), 9);
  // The built body stays: later parameters are not sent.
  request->WithParameter("c", "3");
  EXPECT_EQ(BodyText(*request), "a=1&b=x+y");
}

TEST_F(RequestTest, GetHasNoBody) {
  // Both a text body and a parameter are given, yet neither yields a body while the method is
  // still GET.
  const auto request = client_->CreateRequest("f")->WithBody("text")->WithParameter("a", "1");
  EXPECT_EQ(request->GetBody(), nullptr);
  EXPECT_EQ(request->GetContentLength(), 0);
}

TEST_F(RequestTest, FilesMakeAMultipartBodyFieldsFirst) {
  testing::TempFolder folder;
  std::ofstream(folder / "f.txt") << "file text";
  // The file is added before the parameter on purpose: the field must still come first in the
  // body, so insertion order alone would not pass.
  const auto request = client_->CreateRequest("f")->WithFile(folder / "f.txt")->WithParameter("a", "1");
  request->SetHttpMethod(THttpMethod::POST);
  const std::string body = BodyText(*request);
  const std::string type = request->GetContentType();
  // Finding the prefix at position 0 is a starts-with check; the boundary text after it is left
  // open.
  ASSERT_EQ(type.rfind("multipart/form-data; boundary=", 0), 0u) << type;
  const auto field = body.find("name=\"a\"\r\n\r\n1\r\n");
  // Without a field name, WithFile uses the file's name for both name and filename.
  const auto file = body.find("name=\"f.txt\"; filename=\"f.txt\"\r\nContent-Type: text/plain\r\n\r\nfile text\r\n");
  ASSERT_NE(field, std::string::npos) << body;
  ASSERT_NE(file, std::string::npos) << body;
  EXPECT_LT(field, file);
}

TEST_F(RequestTest, ForcedFormDataWithoutFiles) {
  const auto request = client_->CreateRequest("f")->WithParameter("a", "1")->ForceFormData();
  request->SetHttpMethod(THttpMethod::PUT);
  EXPECT_NE(BodyText(*request).find("name=\"a\""), std::string::npos);
}

TEST_F(RequestTest, MissingUploadFailsWhileTheBodyIsBuilt) {
  // WithFile accepts a path that does not exist; the file is needed only when GetBody assembles
  // the parts, so the error appears there.
  const auto request = client_->CreateRequest("f")->WithFile("/nonexistent/x.bin", "doc");
  request->SetHttpMethod(THttpMethod::POST);
  EXPECT_THROW(request->GetBody(), EArgumentException);
}

TEST_F(RequestTest, TextBodyInItsCharacterSet) {
  // The input is UTF-8, where the last letter takes the two bytes C3 A9; in ISO-8859-1 it is the
  // single byte E9.
  const auto request = client_->CreateRequest("f")->WithBody("caf\xC3\xA9", "ISO-8859-1");
  request->SetHttpMethod(THttpMethod::POST);
  EXPECT_EQ(BodyText(*request), "caf\xE9");
  EXPECT_EQ(request->GetCharSet(), "ISO-8859-1");
  request->WithBody("caf\xC3\xA9");
  EXPECT_EQ(BodyText(*request), "caf\xC3\xA9");
  EXPECT_EQ(request->GetCharSet(), "utf-8");
  EXPECT_THROW(request->WithBody("x", "no-such-charset"), EArgumentException);
  // E2 82 AC is the euro sign, which ISO-8859-1 cannot express. That is a conversion error, while
  // an unknown character set name is an argument error.
  EXPECT_THROW(request->WithBody("\xE2\x82\xAC", "ISO-8859-1"), EConvertError);
}

TEST_F(RequestTest, StreamBodiesOwnedOrBorrowed) {
  // Declared outside the inner block so that it outlives the request, which only borrows it. The
  // check after the block shows that neither replacing the body nor destroying the request harmed
  // it.
  TStringStream borrowed("kept by caller");
  {
    const auto request = client_->CreateRequest("f")->WithBody(borrowed);
    request->SetHttpMethod(THttpMethod::POST);
    EXPECT_EQ(BodyText(*request), "kept by caller");
    // A stream given without a character set reports an empty one, unlike a text body, which
    // defaults to utf-8.
    EXPECT_EQ(request->GetCharSet(), "");
    request->WithBody(std::make_unique<TStringStream>("owned"), "utf-8");
    EXPECT_EQ(BodyText(*request), "owned");
  }
  EXPECT_EQ(borrowed.DataString(), "kept by caller");
}

TEST_F(RequestTest, HeaderHelpers) {
  const auto request = client_->CreateRequest("f")
                           ->WithAccept("text/plain")
                           ->WithAcceptCharSet("utf-8")
                           ->WithAcceptEncoding("identity")
                           ->WithAcceptLanguage("en")
                           ->WithContentType("text/plain", "utf-8")
                           ->WithHeader("X-Custom", "1");
  EXPECT_EQ(request->GetAccept(), "text/plain");
  EXPECT_EQ(request->GetAcceptCharSet(), "utf-8");
  EXPECT_EQ(request->GetAcceptEncoding(), "identity");
  EXPECT_EQ(request->GetAcceptLanguage(), "en");
  EXPECT_EQ(request->GetContentType(), "text/plain; charset=utf-8");
  // An empty value removes the header, and the name is matched without regard to case.
  request->WithHeader("x-custom", "");
  EXPECT_EQ(request->GetHeaders().IndexOf("X-Custom"), -1);
  request->WillNotFollowRedirects();
  EXPECT_FALSE(request->GetFollowRedirects());
  request->SetResource("other/path");
  EXPECT_EQ(request->GetResource(), "/other/path");
  EXPECT_EQ(request->WillSaveAsFile("/tmp/x")->GetSaveAsFile(), "/tmp/x");
}

}  // namespace
}  // namespace quillon::http

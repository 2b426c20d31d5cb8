/*
 * Checks how a response collects headers and content, then gives the content back as text, as a
 * stream or as a saved file. The tests build THttpResponse directly and play the transport's part:
 * SetHeaders, then WriteBuffer, then FinalizeContent. The fourth constructor argument decides
 * where the bytes go: an empty path keeps them in memory, any other sends them to that file. Files
 * are written below a TempFolder, and FileText reads them back.
 */
#include "libs/http/response.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/base/exception.h"
#include "core/base/stream.h"
#include "libs/http/errors.h"
#include "libs/http/loopback_server.h"

namespace quillon::http {
namespace {

using testing::TempFolder;

// Binary mode keeps line ends as they are on every platform, so the comparison is byte for byte.
std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Builds a finished in-memory response in the order headers, body, finalize. The headers go
// through SetHeaders and not the constructor, because only SetHeaders yields a content
// disposition.
std::shared_ptr<THttpResponse> MemoryResponse(int status, std::string_view body, std::string_view headers = {}) {
  auto response = std::make_shared<THttpResponse>(status, "", "", "");
  response->SetHeaders(headers);
  response->WriteBuffer(body.data(), body.size());
  response->FinalizeContent();
  return response;
}

TEST(ResponseTest, ErrorMessages) {
  EXPECT_EQ(THttpResponse(404, "", "", "").GetErrorMessage(), "Not Found");
  EXPECT_EQ(THttpResponse(200, "", "", "").GetErrorMessage(), "");
  EXPECT_EQ(THttpResponse(500, "given", "", "").GetErrorMessage(), "given");
  // A status without a known text falls back to this message, while a message given at creation
  // wins over the status text.
  EXPECT_EQ(THttpResponse(599, "", "", "").GetErrorMessage(), "Unknown error.");
  EXPECT_EQ(HttpStatusText(416), "Range Not Satisfiaable");
  EXPECT_EQ(HttpStatusText(302), "Moved Temporarily");
  EXPECT_TRUE(THttpResponse(204, "", "", "").IsSuccess());
  EXPECT_FALSE(THttpResponse(301, "", "", "").IsSuccess());
}

TEST(ResponseTest, HeadersGivenAtCreationAreNotParsedForADisposition) {
  // The header list is filled from the constructor argument, but no disposition object is made
  // from it.
  const THttpResponse response(200, "", "Content-Disposition: attachment; filename=\"a.txt\"\nX: 1", "");
  EXPECT_EQ(response.GetHeaders().Get("X"), "1");
  EXPECT_EQ(response.GetContentDisposition(), nullptr);
}

TEST(ResponseTest, RawHeaders) {
  THttpResponse response(0, "", "", "");
  response.SetHeaders(
      "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nGET /x HTTP/1.1\r\nDeleted-At: today\r\n"
      "Set-Cookie: a=1\r\nSet-Cookie: b=2\r\nX-Spaced :  padded value  \r\n\r\n");
  const TNameValueList& headers = response.GetHeaders();
  // Seven lines go in and five entries come out: the status line and the request line are dropped.
  // "Deleted-At" stays although it begins like the DELETE method, and the repeated Set-Cookie
  // keeps both entries in order.
  ASSERT_EQ(headers.Count(), 5);
  EXPECT_EQ(response.GetContentType(), "text/plain");
  EXPECT_EQ(headers.Get("Deleted-At"), "today");
  EXPECT_EQ(headers[2], (TNameValueList::Entry{"Set-Cookie", "a=1"}));
  EXPECT_EQ(headers[3], (TNameValueList::Entry{"Set-Cookie", "b=2"}));
  EXPECT_EQ(headers.Get("x-spaced"), "padded value");
  EXPECT_EQ(response.GetContentDisposition(), nullptr);
  EXPECT_TRUE(response.GetIsStringResponse());
}

TEST(ResponseTest, AttachmentIsNoStringResponse) {
  const auto response = MemoryResponse(200, "%PDF", "Content-Disposition: attachment; filename=\"report.pdf\"\r\n");
  ASSERT_NE(response->GetContentDisposition(), nullptr);
  EXPECT_EQ(response->GetContentDisposition()->GetDispositionType(), "attachment");
  EXPECT_EQ(response->GetFileName(), "report.pdf");
  EXPECT_FALSE(response->GetIsStringResponse());
  // The text stays empty for an attachment although its 4 bytes have been stored; callers reach
  // them through the stream or SaveTo.
  EXPECT_EQ(response->GetResponse(), "");
  EXPECT_EQ(response->GetContentLength(), 4);
}

TEST(ResponseTest, TextIsUtf8WithInvalidBytesReplaced) {
  EXPECT_EQ(MemoryResponse(200, "caf\xC3\xA9")->GetResponse(), "caf\xC3\xA9");
  // The literal is split because a hex escape takes every hex digit that follows, and "b" is one.
  // FF is never valid in UTF-8 and becomes U+FFFD, the bytes EF BF BD.
  EXPECT_EQ(MemoryResponse(200, "a\xFF" "b")->GetResponse(), "a\xEF\xBF\xBD" "b");
}

TEST(ResponseTest, MaximumSize) {
  THttpResponse limited(0, "", "", "");
  limited.SetMaxResponseSize(8);
  limited.WriteBuffer("12345", 5);
  try {
    // The limit applies to the running total: each write of 5 fits into 8, but 5 + 5 = 10 does
    // not.
    limited.WriteBuffer("67890", 5);
    FAIL();
  } catch (const EHttpClientException& e) {
    EXPECT_EQ(e.Message(), "Response size exceeds maximum allowed size");
    EXPECT_EQ(e.ErrorCode(), 122u);
  }
  // Zero and negative limits both mean no limit.
  for (const int64_t unlimited : {0, -1}) {
    THttpResponse response(0, "", "", "");
    response.SetMaxResponseSize(unlimited);
    response.WriteBuffer("1234567890", 10);
    EXPECT_EQ(response.GetContentLength(), 10);
  }
}

TEST(ResponseTest, SetContentAppendsAndRewinds) {
  THttpResponse response(200, "", "", "");
  response.WriteBuffer("ab", 2);
  TStringStream more("xcd");
  // SetContent copies from the source's current position, so the "x" is skipped and "ab" + "cd"
  // gives "abcd". A null source leaves the content unchanged.
  more.SetPosition(1);
  response.SetContent(&more);
  EXPECT_EQ(response.GetResponseStream()->Position(), 0);
  EXPECT_EQ(response.GetResponse(), "abcd");
  response.SetContent(nullptr);
  EXPECT_EQ(response.GetResponse(), "abcd");
}

TEST(ResponseTest, DownloadToFile) {
  TempFolder folder;
  const std::string path = folder / "new/sub/out.bin";
  THttpResponse response(0, "", "", path);
  ASSERT_TRUE(std::filesystem::exists(path)) << "created when the response is";
  response.WriteBuffer("payload", 7);
  response.FinalizeContent();
  // Once finalized, a file download has no stream and reports length 0, although 7 bytes were
  // written; the content is in the file alone.
  EXPECT_EQ(response.GetResponseStream(), nullptr);
  EXPECT_EQ(response.GetContentLength(), 0);
  EXPECT_EQ(response.GetFileName(), path);
  EXPECT_EQ(FileText(path), "payload");
  // With no stream left, SaveTo has to take the bytes from the downloaded file. It also creates
  // the missing "copy" folder.
  response.SaveTo(folder / "copy", "again.bin");
  EXPECT_EQ(FileText(folder / "copy/again.bin"), "payload");
}

TEST(ResponseTest, SaveToUsesTheGivenOrTheServersName) {
  TempFolder folder;
  const auto response = MemoryResponse(200, "body", "Content-Disposition: attachment; filename=\"server.txt\"\r\n");
  response->SaveTo(folder / "out");
  EXPECT_EQ(FileText(folder / "out/server.txt"), "body");
  // The old text is longer than "body", so a save that overwrote without truncating would leave a
  // visible tail.
  std::ofstream(folder / "out/mine.txt") << "old contents that are longer";
  response->SaveTo(folder / "out", "mine.txt");
  EXPECT_EQ(FileText(folder / "out/mine.txt"), "body");
  // Exactly server.txt and mine.txt may remain; a leftover temporary file would make it 3.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "out"), {}), 2) << "no temporary files left";

  try {
    MemoryResponse(200, "x")->SaveTo(folder / "out");
    FAIL();
  } catch (const EArgumentException& e) {
    EXPECT_EQ(e.Message(), "Filename parameter is empty and content-disposition header did not provide a filename");
  }
}

TEST(ResponseTest, SaveToNeverLeavesItsFolder) {
  TempFolder folder;
  std::filesystem::create_directories(folder / "inside");
  // A server's name keeps only its last part.
  for (const char* name : {"../../escape.txt", "/etc/escape.txt", "..\\escape.txt", "a/b/escape.txt"}) {
    // The name doubles as the body, so each pass writes different text and the read below proves
    // that this pass replaced the file.
    const auto response = MemoryResponse(200, name, std::string("Content-Disposition: attachment; filename=\"") + name + "\"\r\n");
    response->SaveTo(folder / "inside");
    EXPECT_EQ(FileText(folder / "inside/escape.txt"), name);
  }
  // These have no usable last part: they name folders, so the save is refused.
  for (const char* name : {"..", "."}) {
    const auto response = MemoryResponse(200, "x", std::string("Content-Disposition: attachment; filename=\"") + name + "\"\r\n");
    EXPECT_THROW(response->SaveTo(folder / "inside"), EArgumentException) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "escape.txt"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "inside"), {}), 1);
}

// The caller chooses where its file goes; only the file's own name must be one.
TEST(ResponseTest, SaveToTakesFoldersInTheCallersName) {
  TempFolder folder;
  MemoryResponse(200, "a")->SaveTo(folder / "inside", "sub/deeper/a.txt");
  EXPECT_EQ(FileText(folder / "inside/sub/deeper/a.txt"), "a");
  // A backslash counts as a folder separator in the caller's name as well.
  MemoryResponse(200, "b")->SaveTo(folder / "inside", "sub\\b.txt");
  EXPECT_EQ(FileText(folder / "inside/sub/b.txt"), "b");
  MemoryResponse(200, "c")->SaveTo(folder / "inside", "../c.txt");
  EXPECT_EQ(FileText(folder / "c.txt"), "c");
  // In each of these the part after the last separator is "..", "." or empty, so no file name
  // remains.
  for (const char* name : {"..", "sub/..", "sub/", "."}) {
    EXPECT_THROW(MemoryResponse(200, "x")->SaveTo(folder / "inside", name), EArgumentException) << name;
  }
}

}  // namespace
}  // namespace quillon::http

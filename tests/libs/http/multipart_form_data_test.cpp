/*
 * Checks multipart form bodies byte for byte, and has Python's mail parser read one back as an
 * independent judge. A form gets its boundary when it is created, takes parts, and is closed by
 * Generate, which hands out the body as a stream. ReadAll turns that stream into bytes, and the
 * expected texts are built around the form's own boundary because it differs from form to form.
 */
#include "libs/http/multipart_form_data.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/base/exception.h"
#include "core/base/stream.h"
#include "libs/http/loopback_server.h"

namespace quillon::http {
namespace {

using testing::Python;
using testing::RunProgram;
using testing::TempFolder;

// Rewinds before reading, so the result is the whole stream wherever it stood.
std::string ReadAll(TStream& stream) {
  std::string bytes(std::size_t(stream.Size()), '\0');
  stream.SetPosition(0);
  stream.ReadBuffer(bytes.data(), bytes.size());
  return bytes;
}

std::string Hex(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string result;
  // The unsigned type matters: as a signed char, a byte from 0x80 up would be negative and index
  // outside the digits. Byte 0xC3 gives 12 and 3, so "c3".
  for (const unsigned char c : bytes) {
    result += kHex[c >> 4];
    result += kHex[c & 15];
  }
  return result;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  // The temporary stream closes at the end of the statement, so the file is complete when the
  // function returns.
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

TEST(MultipartFormDataTest, BoundaryIsAGuidBetweenHyphens) {
  const auto form = TMultipartFormDataFactory::Create();
  const std::string boundary = form->GetBoundary();
  // 11 hyphens, 32 hexadecimal digits and 11 hyphens make 54 characters, so the second run of
  // hyphens starts at 43.
  ASSERT_EQ(boundary.size(), 54u);
  EXPECT_EQ(boundary.substr(0, 11), std::string(11, '-'));
  EXPECT_EQ(boundary.substr(43), std::string(11, '-'));
  EXPECT_EQ(boundary.substr(11, 32).find_first_not_of("0123456789ABCDEF"), std::string::npos) << boundary;
  EXPECT_EQ(form->GetContentType(), "multipart/form-data; boundary=" + boundary);
  form->AddField("a", "1");
  EXPECT_EQ(form->GetBoundary(), boundary);
  EXPECT_NE(TMultipartFormDataFactory::Create()->GetBoundary(), boundary);
}

TEST(MultipartFormDataTest, OneFieldByteForByte) {
  const auto form = TMultipartFormDataFactory::Create();
  const std::string b = form->GetBoundary();
  form->AddField("a", "1");
  const auto body = form->Generate();
  // Checked before ReadAll, which would rewind the stream itself and hide a wrong position.
  EXPECT_EQ(body->Position(), 0);
  EXPECT_EQ(ReadAll(*body), "--" + b + "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--" + b + "--\r\n");
}

TEST(MultipartFormDataTest, StreamPartWithTypeLookedUpByFileName) {
  const auto form = TMultipartFormDataFactory::Create();
  const std::string b = form->GetBoundary();
  TStringStream data("%PDF");
  data.SetPosition(2);  // the whole stream goes, wherever it stands
  form->AddStream("doc", data, "", "report.PDF");
  TStringStream empty;
  // Without a file name the part has no filename attribute. The empty content leaves the blank
  // line after the headers followed directly by the line break before the next boundary.
  form->AddStream("raw", empty, "application/x-custom");
  EXPECT_EQ(ReadAll(*form->Generate()),
            "--" + b + "\r\nContent-Disposition: form-data; name=\"doc\"; filename=\"report.PDF\"\r\n" +
                "Content-Type: application/pdf\r\n\r\n%PDF\r\n" + "--" + b +
                "\r\nContent-Disposition: form-data; name=\"raw\"\r\nContent-Type: application/x-custom\r\n\r\n\r\n" +
                "--" + b + "--\r\n");
}

TEST(MultipartFormDataTest, ParsedBackByThePythonMailParser) {
  TempFolder folder;
  std::string binary;
  // Four rounds of the 256 byte values give 1024 bytes. The tail added after them looks like the
  // start of a delimiter but lacks the boundary, so it has to come back as data.
  for (int round = 0; round < 4; ++round)
    for (int c = 0; c < 256; ++c) binary += char(c);
  binary += "\r\n--\r\n--" + std::string("tail");
  const std::string text = "first line\nsecond line\n";
  WriteFile(folder / "data.bin", binary);
  WriteFile(folder / "notes.txt", text);
  const std::string comment = "h\xC3\xA9llo\r\nworld";

  const auto form = TMultipartFormDataFactory::Create();
  form->AddField("comment", comment);
  form->AddFile("upload", folder / "data.bin");
  form->AddFile("notes", folder / "notes.txt", "text/x-notes");
  const auto body = form->Generate();
  WriteFile(folder / "body", ReadAll(*body));

  // The parser gets the content type as an argument because the boundary it must split on is found
  // there. RunProgram throws if the parser exits with an error.
  const std::string parsed = RunProgram([&] {
    auto argv = Python("parse_multipart.py");
    argv.push_back(form->GetContentType());
    argv.push_back(folder / "body");
    return argv;
  }());
  // Contents are compared in hexadecimal so that line breaks and binary bytes stay on one line per
  // part. The plain field was sent without a type, and the parser reports it as text/plain, with
  // "-" for its missing file name.
  EXPECT_EQ(parsed, "comment - text/plain " + Hex(comment) + "\n" +
                        "upload data.bin application/x-macbinary " + Hex(binary) + "\n" +
                        "notes notes.txt text/x-notes " + Hex(text) + "\n");
}

// Line breaks in a field name or content type are refused, while quotes in names and line breaks
// in file names are escaped, so the part is still sent: a quote becomes "%22" and CR LF becomes
// "%0D%0A". The last check shows that the refused calls wrote nothing into the body.
TEST(MultipartFormDataTest, NamesCannotBreakOutOfTheirHeader) {
  const auto form = TMultipartFormDataFactory::Create();
  EXPECT_THROW(form->AddField("a\r\nX-Injected: 1", "v"), EArgumentException);
  EXPECT_THROW(form->AddField("a\nb", "v"), EArgumentException);
  TStringStream data("x");
  EXPECT_THROW(form->AddStream("f", data, "text/plain\r\nX-Injected: 1"), EArgumentException);
  form->AddField("say \"hi\"", "v");
  form->AddStream("f", data, "", "evil\".txt\r\nX: 1");
  const std::string body = ReadAll(*form->Generate());
  EXPECT_NE(body.find("name=\"say %22hi%22\"\r\n"), std::string::npos) << body;
  EXPECT_NE(body.find("filename=\"evil%22.txt%0D%0AX: 1\"\r\n"), std::string::npos) << body;
  EXPECT_EQ(body.find("X-Injected"), std::string::npos);
}

// The failed AddFile must not spoil the form: it can still be generated, and the field added
// earlier is in the body.
TEST(MultipartFormDataTest, MissingFileKeepsWhatWasWritten) {
  const auto form = TMultipartFormDataFactory::Create();
  form->AddField("a", "1");
  try {
    form->AddFile("f", "/nonexistent/dir/x.txt");
    FAIL();
  } catch (const EArgumentException& e) {
    EXPECT_EQ(e.Message(), "File not found: /nonexistent/dir/x.txt");
  }
  EXPECT_NE(ReadAll(*form->Generate()).find("name=\"a\""), std::string::npos);
}

TEST(MultipartFormDataTest, GeneratedFormTakesNoMoreParts) {
  const auto form = TMultipartFormDataFactory::Create();
  // A form without parts can be generated too; it is this call that closes the form to later
  // additions and to a second Generate.
  form->Generate();
  EXPECT_THROW(form->AddField("a", "1"), Exception);
  EXPECT_THROW(form->Generate(), Exception);
}

}  // namespace
}  // namespace quillon::http

/*
 * Receives a response's headers and body and lets callers read the body as text or save it to a
 * file. Without a save path, WriteBuffer collects bytes in the string received_, and Body() moves
 * them into stream_ when someone needs a stream; with a save path they go straight to that file.
 * Methods that use stream_ therefore call Body() first. FinalizeContent follows the last write: it
 * rewinds a memory body, but closes a file body, after which Body() returns null and SaveTo copies
 * from the saved file instead.
 */
#include "libs/http/response.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <utility>

#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/base/stream.h"
#include "core/base/unicode.h"
#include "libs/http/errors.h"
#include "libs/http/http_types.h"
#include "platform/atomic_file.h"

namespace quillon::http {

namespace fs = std::filesystem;

namespace {

// Carriage returns count as blanks because SetHeaders splits at the line feed alone.
std::string_view TrimHeaderBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// A request line echoed among headers ("GET /x HTTP/1.1") is no header.
bool IsRequestLine(std::string_view line) {
  // The space after each method matters: without it a header such as "Get-Count: 1" would be taken
  // for a request line.
  for (const std::string_view method : {"GET ", "POST ", "PUT ", "PATCH ", "DELETE "}) {
    if (line.size() >= method.size() && SameText(line.substr(0, method.size()), method)) return true;
  }
  return false;
}

// The last part of a path in either separator: a server's name never picks the folder.
std::string_view BaseName(std::string_view name) {
  // "a\b/c.txt" gives "c.txt"; a name ending in a separator gives an empty one, which SaveTo
  // refuses.
  const auto separator = name.find_last_of("/\\");
  return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

bool IsPlainFileName(std::string_view name) {
  // The explicit length 3 keeps the NUL in the set of refused characters; as a plain literal the
  // set would end before it.
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// Writes through a temporary file beside the target, renamed over it when complete.
template <class WriteBody>
void ReplaceFile(const fs::path& target, WriteBody writeBody) {
  TAtomicFile replacement(target.string(), TLinkAtPath::Follow);
  {
    // The inner block closes the file before Commit renames it. If writeBody throws, Commit is not
    // reached and the target keeps its old content.
    TFileStream file(replacement.TemporaryName(), fmOpenWrite);
    writeBody(file);
  }
  replacement.Commit();
}

}  // namespace

std::string HttpStatusText(int statusCode) {
  static const std::pair<int, const char*> kTexts[] = {
      {100, "Continue"},
      {101, "Switching Protocols"},
      {200, "OK"},
      {201, "Created"},
      {202, "Accepted"},
      {203, "Non-Authoritative Information"},
      {204, "No Content"},
      {205, "Reset Content"},
      {206, "Partial Content"},
      {300, "Multiple Choices"},
      {301, "Moved Permanently"},
      {302, "Moved Temporarily"},
      {303, "See Other"},
      {304, "Not Modified"},
      {305, "Use Proxy"},
      {400, "Bad Request"},
      {401, "Unauthorized"},
      {402, "Payment Required"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {406, "Not Acceptable"},
      {407, "Proxy Authentication Required"},
      {408, "Request Time-out"},
      {409, "Conflict"},
      {410, "Gone"},
      {411, "Length Required"},
      {412, "Precondition Failed"},
      {413, "Request Entity Too Large"},
      {414, "Request-URI Too Large"},
      {415, "Unsupported Media Type"},
      {416, "Range Not Satisfiaable"},
      {417, "Expectation Failed"},
      {418, "I'm a teapot"},
      {422, "Unprocessable Entity"},
      {425, "Too Early"},
      {426, "Upgrade Required"},
      {429, "Too Many Requests"},
      {431, "Request Header Fields Too Large"},
      {451, "Unavailable for Legal Reasons"},
      {500, "Internal Server Error"},
      {501, "Not Implemented"},
      {502, "Bad Gateway"},
      {503, "Service Unavailable"},
      {504, "Gateway Time-out"},
      {505, "HTTP Version not supported"},
      {506, "Variant Also Negotiates"},
      {507, "Insuffcient Storage"},
      {508, "Loop Detected"},
      {510, "Not Extended"},
      {511, "Network Authentication Required"},
  };
  for (const auto& [code, text] : kTexts)
    if (code == statusCode) return text;
  return "Unknown error.";
}

// Members are initialised in the order they are declared, so fileName_ must be declared before
// saveAsFile_; otherwise it would copy a string that was already moved from.
THttpResponse::THttpResponse(int httpResult, std::string errorMsg, std::string_view headers, std::string fileName)
    : statusCode_(httpResult), fileName_(fileName), saveAsFile_(std::move(fileName)), errorMessage_(std::move(errorMsg)) {
  SetHeaders(headers);
  contentDisposition_.reset();
  if (saveAsFile_.empty()) {
    stream_ = std::make_unique<TMemoryStream>();
    memoryBody_ = true;
  } else {
    const fs::path folder = fs::path(saveAsFile_).parent_path();
    // A bare file name has no parent folder, and there is nothing to create then.
    if (!folder.empty()) fs::create_directories(folder);
    stream_ = std::make_unique<TFileStream>(saveAsFile_, fmCreate);
  }
}

THttpResponse::~THttpResponse() = default;

// Adds to the headers already held, so repeated calls accumulate. Lines without a colon, such as
// the status line, are skipped, and the split is at the first colon: "Host: a:80" gives "Host" and
// "a:80".
void THttpResponse::SetHeaders(std::string_view rawHeaders) {
  while (!rawHeaders.empty()) {
    const auto end = rawHeaders.find('\n');
    const std::string_view line = rawHeaders.substr(0, end);
    rawHeaders = end == std::string_view::npos ? std::string_view() : rawHeaders.substr(end + 1);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || IsRequestLine(line)) continue;
    headers_.Add(TrimHeaderBlanks(line.substr(0, colon)), TrimHeaderBlanks(line.substr(colon + 1)));
  }
  if (headers_.IndexOf("Content-Disposition") >= 0)
    contentDisposition_ = std::make_shared<TContentDisposition>(headers_.Get("Content-Disposition"));
}

// Although const, this may replace stream_, so a pointer from an earlier call must not be kept
// across further writes. The stream is left at its end after bytes were moved in, and untouched
// otherwise.
TStream* THttpResponse::Body() const {
  if (!received_.empty()) {
    if (stream_->Size() == 0) {
      stream_ = std::make_unique<TStringStream>(std::move(received_));  // takes the bytes without a copy
    } else {
      stream_->Seek(0, soEnd);
      stream_->WriteBuffer(received_.data(), received_.size());
    }
    stream_->Seek(0, soEnd);
    received_ = std::string();
  }
  return stream_.get();
}

void THttpResponse::ReserveBody(int64_t expectedSize) {
  constexpr int64_t kLargestReservation = int64_t(512) << 20;  // a server's figure is only a hint
  if (!memoryBody_ || expectedSize <= 0 || expectedSize > kLargestReservation) return;
  // WriteBuffer would refuse a body this large anyway, so no memory is set aside for it.
  if (maxResponseSize_ > 0 && expectedSize > maxResponseSize_) return;
  received_.reserve(std::size_t(expectedSize));
  // A large body fills fresh memory page by page; huge pages make that hundreds of times
  // fewer faults where the system offers them.
  constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
  if (received_.capacity() >= 4 * kHugePage) {
    const auto start = reinterpret_cast<uintptr_t>(received_.data());
    // The start is rounded up and the end down, so that only whole huge pages inside the buffer
    // are advised: a buffer from 3 to 13 MiB gives 4 to 12 MiB. The 8 MiB minimum above ensures
    // that the range is not empty. The call's result is ignored because it is only a hint.
    const uintptr_t begin = (start + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (start + received_.capacity()) & ~(kHugePage - 1);
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  }
}

std::string THttpResponse::GetResponse() const {
  if (!Body() || !GetIsStringResponse()) return {};
  // The reading position is put back afterwards, so fetching the text does not disturb someone
  // reading the stream.
  const int64_t position = stream_->Position();
  std::string bytes(std::size_t(stream_->Size()), '\0');
  stream_->SetPosition(0);
  stream_->ReadBuffer(bytes.data(), bytes.size());
  stream_->SetPosition(position);
  if (!IsValidUtf8(bytes)) bytes = Utf16ToUtf8(Utf8ToUtf16(bytes));  // invalid bytes become U+FFFD
  return bytes;
}

// A body for which the server gave a file name counts as a file, and GetResponse returns an empty
// text for it.
bool THttpResponse::GetIsStringResponse() const {
  return !contentDisposition_ || contentDisposition_->GetFileName().empty();
}

std::string THttpResponse::GetFileName() const {
  // The name given at construction wins; otherwise the server's is stored on first use and kept
  // from then on.
  if (fileName_.empty() && contentDisposition_) fileName_ = contentDisposition_->GetFileName();
  return fileName_;
}

// Counts the bytes held and not the Content-Length header; it is 0 once a file body has been
// finalized.
int64_t THttpResponse::GetContentLength() const { return Body() ? stream_->Size() : 0; }

std::string THttpResponse::GetErrorMessage() const {
  if (!errorMessage_.empty()) return errorMessage_;
  return IsSuccess() ? std::string() : HttpResultString();
}

std::string THttpResponse::HttpResultString() const { return HttpStatusText(statusCode_); }

void THttpResponse::SetContent(TStream* stream) {
  if (!stream || !Body()) return;
  stream_->Seek(0, soEnd);
  // Only what lies after the source's position is appended: size 100 at position 40 adds 60 bytes.
  // The test for a positive rest matters because CopyFrom is used elsewhere with a count of 0 to
  // copy a whole stream.
  if (const int64_t rest = stream->Size() - stream->Position(); rest > 0) stream_->CopyFrom(*stream, rest);
  stream_->SetPosition(0);
}

void THttpResponse::WriteBuffer(const void* bytes, std::size_t count) {
  if (!stream_) return;
  // Checked before storing, so the chunk that would cross the limit is not kept. With a limit of
  // 1000 and 900 received, 100 more bytes pass and 101 raise; a limit of 0 or less means none.
  if (maxResponseSize_ > 0 && totalBytesReceived_ + int64_t(count) > maxResponseSize_)
    throw EHttpClientException("Response size exceeds maximum allowed size", errors::kInsufficientBuffer);
  if (memoryBody_)
    received_.append(static_cast<const char*>(bytes), count);
  else
    stream_->WriteBuffer(bytes, count);
  totalBytesReceived_ += int64_t(count);
}

void THttpResponse::FinalizeContent() {
  if (!Body()) return;
  // Closing the file ends writing to it, and SaveTo can then open it for reading.
  if (!memoryBody_)
    stream_.reset();
  else
    stream_->SetPosition(0);
}

void THttpResponse::SaveTo(const std::string& folder, std::string_view fileName) {
  std::string name(fileName);
  const bool serversName = name.empty();
  if (serversName && contentDisposition_) name = BaseName(contentDisposition_->GetFileName());
  if (name.empty())
    throw EArgumentException("Filename parameter is empty and content-disposition header did not provide a filename");
  // The server's name never leads out of the folder; the caller's own may name subfolders.
  if (!serversName) std::replace(name.begin(), name.end(), '\\', '/');
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is checked. For
  // the caller's "a\b.txt", now "a/b.txt", it is "b.txt".
  const std::string_view last = serversName ? std::string_view(name) : std::string_view(name).substr(name.rfind('/') + 1);
  if (!IsPlainFileName(last)) throw EArgumentException("Invalid file name: " + name);
  const fs::path target = fs::path(folder) / name;
  fs::create_directories(target.parent_path());
  if (Body()) {
    const int64_t position = stream_->Position();
    ReplaceFile(target, [&](TStream& file) { file.CopyFrom(*stream_, 0); });
    stream_->SetPosition(position);
  } else if (!saveAsFile_.empty()) {
    // The body went to its own file already.
    std::error_code error;
    // When the target is the very file the body was saved to, there is nothing to copy. With the
    // error_code overload a target that does not exist yet gives false instead of an exception.
    if (fs::equivalent(saveAsFile_, target, error)) return;
    TFileStream source(saveAsFile_, fmOpenRead);
    ReplaceFile(target, [&](TStream& file) { file.CopyFrom(source, 0); });
  }
}

}  // namespace quillon::http

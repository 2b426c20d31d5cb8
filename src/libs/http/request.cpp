/*
 * Gathers everything a request needs and turns it into a body only when GetBody or
 * GetContentLength asks for one. Create joins the resource to the client's base address and parses
 * it; the constructor then copies the client's timeouts and decodes the address's query into the
 * parameter list. A body set by WithBody takes precedence; otherwise GetBody builds a multipart or
 * form-encoded one from files and parameters. Once built, the body is kept, so files and
 * parameters have to be added before the first of those calls.
 */
#include "libs/http/request.h"

#include <iconv.h>

#include <cerrno>
#include <filesystem>

#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/base/stream.h"
#include "libs/http/http_client.h"
#include "libs/http/multipart_form_data.h"
#include "libs/http/uri.h"

namespace quillon::http {

namespace {

bool IsUtf8(std::string_view charSet) { return SameText(charSet, "utf-8") || SameText(charSet, "utf8"); }

// The UTF-8 text in another character set.
std::string Encode(std::string_view text, std::string_view charSet) {
  if (IsUtf8(charSet)) return std::string(text);
  iconv_t converter = ::iconv_open(std::string(charSet).c_str(), "UTF-8");
  if (converter == iconv_t(-1)) throw EArgumentException("Unknown character set: " + std::string(charSet));
  // One UTF-8 byte can grow to four, as ASCII does in UTF-32, and the 16 spare bytes leave room
  // for a byte order mark: 3 letters need 12 bytes plus the mark, and get 28.
  std::string result(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* out = result.data();
  std::size_t outLeft = result.size();
  const std::size_t rc = ::iconv(converter, &in, &inLeft, &out, &outLeft);
  // Saved at once because iconv_close may change errno. EILSEQ selects the first message; other
  // errors, such as EINVAL for a sequence cut off at the end, select the second.
  const int error = errno;
  ::iconv_close(converter);
  if (rc == std::size_t(-1)) {
    throw EConvertError(error == EILSEQ ? "The text cannot be written in " + std::string(charSet)
                                        : "Invalid text for " + std::string(charSet));
  }
  // outLeft is the unused tail of the oversized buffer, so this cuts the result to the bytes
  // written.
  result.resize(result.size() - outLeft);
  return result;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Form decoding: "+" is a space and "%XX" a byte; a "%" without two digits stays as it is.
std::string FormDecode(std::string_view text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      result += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      // "%41" gives 4 * 16 + 1 = 65, the letter A. The decoded byte is not looked at again, so
      // "%2B" yields a plus sign and not a space.
      result += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      result += text[i];
    }
  }
  return result;
}

std::unique_ptr<TStream> StreamOf(std::string bytes) {
  auto stream = std::make_unique<TStringStream>(std::move(bytes));
  stream->SetPosition(0);
  return stream;
}

}  // namespace

std::shared_ptr<TRequest> TRequest::Create(const std::shared_ptr<IHttpClient>& client, std::string_view resource) {
  const auto internal = std::dynamic_pointer_cast<IHttpClientInternal>(client);
  // A null client ends here too, since casting a null pointer gives null.
  if (!internal) throw Exception("Client does not implement interface!");
  std::string base = internal->GetBaseUri();
  std::string text;
  if (base.empty()) {
    text = resource;
  } else {
    // Exactly one slash must join the two parts: "a/" and "/b" lose one, "a" and "b" gain one, and
    // both give "a/b". An empty resource after "a" gives "a/".
    const bool baseSlash = base.back() == '/';
    const bool resourceSlash = !resource.empty() && resource.front() == '/';
    if (baseSlash && resourceSlash) base.pop_back();
    text = base + (!baseSlash && !resourceSlash ? "/" : "") + std::string(resource);
  }
  std::shared_ptr<IUri> uri;
  std::string error;
  if (!TUriFactory::TryParseWithError(text, true, uri, error)) throw EArgumentException("Invalid Uri : " + error);
  return Create(client, std::move(uri));
}

std::shared_ptr<TRequest> TRequest::Create(const std::shared_ptr<IHttpClient>& client, std::shared_ptr<IUri> uri) {
  if (!uri) throw EArgumentException("Invalid Uri : no address given");
  // The request must be owned by a shared_ptr, because the chaining methods return
  // shared_from_this().
  return std::make_shared<TRequest>(*client, std::move(uri));
}

// The timeouts are copied, so changing them on the client later does not affect this request.
TRequest::TRequest(const IHttpClient& client, std::shared_ptr<IUri> uri)
    : connectionTimeout_(client.GetConnectionTimeout()),
      sendTimeout_(client.GetSendTimeout()),
      responseTimeout_(client.GetResponseTimeout()),
      uri_(std::move(uri)) {
  // An address carries its query encoded; parameters are encoded when they are sent.
  for (const TQueryParam& param : uri_->GetQueryParams()) params_.Set(FormDecode(param.Name), FormDecode(param.Value));
}

TRequest::~TRequest() = default;

std::string TRequest::GetResource() const { return uri_->GetAbsolutePath(); }

// The address object is shared, so a caller that passed in its own IUri sees the new path as well.
void TRequest::SetResource(std::string value) { uri_->SetPath(std::move(value)); }

// Keeps content_ in step with the owner. The previous owned body is destroyed, so a pointer from
// an earlier GetBody is no longer valid; a null body makes the next GetBody build one again.
void TRequest::SetOwnedBody(std::unique_ptr<TStream> body) {
  ownedContent_ = std::move(body);
  content_ = ownedContent_.get();
}

// Besides returning the body, the first call may build it and overwrite the Content-Type header,
// so headers should be read for sending only after this call.
TStream* TRequest::GetBody() {
  if (method_ == THttpMethod::GET) return nullptr;
  if (!content_) {
    if (!files_.empty() || forceFormData_) {
      const auto form = TMultipartFormDataFactory::Create();
      for (const auto& param : params_) form->AddField(param.Name, param.Value);
      for (const FileEntry& file : files_) form->AddFile(file.FieldName, file.FilePath, file.ContentType);
      SetOwnedBody(form->Generate());
      // The header has to name the same boundary that separates the parts, so it replaces any
      // content type set before.
      headers_.Set("Content-Type", form->GetContentType());
    } else if (params_.Count() > 0) {
      charSet_ = "utf-8";
      headers_.Set("Content-Type", "application/x-www-form-urlencoded");
      std::string text;
      for (const auto& param : params_) {
        if (!text.empty()) text += '&';
        text += UrlEncode(param.Name) + "=" + UrlEncode(param.Value);
      }
      SetOwnedBody(StreamOf(std::move(text)));
    }
  }
  // Rewound on every call, so a body that was already read can be sent again in full.
  if (content_) content_->SetPosition(0);
  return content_;
}

int64_t TRequest::GetContentLength() {
  TStream* body = GetBody();
  return body ? body->Size() : 0;
}

IHttpRequest::Ptr TRequest::WithAccept(std::string_view value) {
  SetAccept(value);
  return Self();
}
IHttpRequest::Ptr TRequest::WithAcceptEncoding(std::string_view value) {
  SetAcceptEncoding(value);
  return Self();
}
IHttpRequest::Ptr TRequest::WithAcceptCharSet(std::string_view value) {
  SetAcceptCharSet(value);
  return Self();
}
IHttpRequest::Ptr TRequest::WithAcceptLanguage(std::string_view value) {
  SetAcceptLanguage(value);
  return Self();
}

IHttpRequest::Ptr TRequest::WithContentType(std::string_view value, std::string_view charSet) {
  headers_.Set("Content-Type", charSet.empty() ? std::string(value) : std::string(value) + "; charset=" + std::string(charSet));
  return Self();
}

IHttpRequest::Ptr TRequest::WithHeader(std::string_view name, std::string_view value) {
  headers_.Set(name, value);
  return Self();
}

IHttpRequest::Ptr TRequest::WithBody(std::string_view value, std::string_view charSet) {
  const std::string_view encoding = charSet.empty() ? std::string_view("utf-8") : charSet;
  // Encoding comes first: if it throws, the earlier body and charset are still in place.
  std::string bytes = Encode(value, encoding);
  SetOwnedBody(StreamOf(std::move(bytes)));
  charSet_ = encoding;
  return Self();
}

IHttpRequest::Ptr TRequest::WithBody(std::unique_ptr<TStream> value, std::string_view charSet) {
  SetOwnedBody(std::move(value));
  charSet_ = charSet;
  return Self();
}

IHttpRequest::Ptr TRequest::WithBody(TStream& value, std::string_view charSet) {
  // Frees a body the request owned before; content_ then points at the caller's stream, which is
  // never deleted here.
  ownedContent_.reset();
  content_ = &value;
  charSet_ = charSet;
  return Self();
}

IHttpRequest::Ptr TRequest::AddUrlSegement(std::string_view name, std::string_view value) {
  urlSegments_.Set(name, value);
  return Self();
}

IHttpRequest::Ptr TRequest::WithParameter(std::string_view name, std::string_view value) {
  params_.Set(name, value);
  return Self();
}

IHttpRequest::Ptr TRequest::WithFile(std::string_view filePath, std::string_view fieldName,
                                     std::string_view contentType) {
  std::string field(fieldName);
  if (field.empty()) field = std::filesystem::path(filePath).filename().string();
  // Only the path is recorded. The file is opened when GetBody builds the form, so a missing file
  // raises there and not here.
  files_.push_back({std::move(field), std::string(filePath), std::string(contentType)});
  return Self();
}

IHttpRequest::Ptr TRequest::WillSaveAsFile(std::string fileName) {
  saveAsFile_ = std::move(fileName);
  return Self();
}

IHttpRequest::Ptr TRequest::WillFollowRedirects() {
  followRedirects_ = true;
  return Self();
}

IHttpRequest::Ptr TRequest::WillNotFollowRedirects() {
  followRedirects_ = false;
  return Self();
}

// With true, parameters are sent as multipart even when there are no files. It has no effect on a
// body that is already set or built.
IHttpRequest::Ptr TRequest::ForceFormData(bool value) {
  forceFormData_ = value;
  return Self();
}

}  // namespace quillon::http

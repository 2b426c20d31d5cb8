/*
 * Assembles the whole body in one memory stream: each part is a boundary line, its header lines,
 * an empty line and then the content. Names and content types are checked before the first byte of
 * a part is written, so a refused argument leaves the body as it was. Generate writes the closing
 * boundary and gives the stream away, after which the adding methods raise. The boundary outlives
 * the stream, so GetContentType can still be called then.
 */
#include "libs/http/multipart_form_data.h"

#include <filesystem>

#include "core/base/exception.h"
#include "core/base/guid.h"
#include "core/base/stream.h"
#include "libs/http/mime_types.h"

namespace quillon::http {

namespace {

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// A quoted parameter of a part's header: quotes and line breaks are percent-escaped, as form
// submitters do, so that no name can end the parameter or the header line early.
std::string Quoted(std::string_view text) {
  std::string result = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': result += "%22"; break;
      case '\r': result += "%0D"; break;
      case '\n': result += "%0A"; break;
      default: result += c;
    }
  }
  return result + "\"";
}

void CheckFieldName(std::string_view fieldName) {
  if (HasLineBreak(fieldName))
    throw EArgumentException("Invalid field name (line break): " + std::string(fieldName));
}

}  // namespace

TMultipartFormData::TMultipartFormData() : data_(std::make_unique<TMemoryStream>()) {
  std::string digits;
  // Dropping the braces and dashes leaves only the GUID's digits, so the boundary can stand
  // unquoted in the Content-Type header.
  for (const char c : NewGuidString())
    if (c != '{' && c != '}' && c != '-') digits += c;
  boundary_ = "-----------" + digits + "-----------";
}

TMultipartFormData::~TMultipartFormData() = default;

std::string TMultipartFormData::GetContentType() const { return "multipart/form-data; boundary=" + boundary_; }

TMemoryStream& TMultipartFormData::Data() {
  // Generate moves data_ out, so a null pointer here marks a finished generator.
  if (!data_) throw Exception("Multipart form data was already generated");
  return *data_;
}

void TMultipartFormData::WriteLine(std::string_view text) {
  TMemoryStream& data = Data();
  data.WriteBuffer(text.data(), text.size());
  data.WriteBuffer("\r\n", 2);
}

void TMultipartFormData::AddField(std::string_view fieldName, std::string_view value) {
  CheckFieldName(fieldName);
  Data();
  WriteLine("--" + boundary_);
  WriteLine("Content-Disposition: form-data; name=" + Quoted(fieldName));
  WriteLine("");
  WriteLine(value);
}

void TMultipartFormData::AddStream(std::string_view fieldName, TStream& stream, std::string_view contentType,
                                   std::string_view fileName) {
  CheckFieldName(fieldName);
  if (HasLineBreak(contentType)) throw EArgumentException("Invalid content type (line break): " + std::string(contentType));
  // Raises on a finished generator; the direct use of data_ further down relies on this check.
  Data();
  WriteLine("--" + boundary_);
  std::string disposition = "Content-Disposition: form-data; name=" + Quoted(fieldName);
  if (!fileName.empty()) disposition += "; filename=" + Quoted(fileName);
  WriteLine(disposition);
  WriteLine("Content-Type: " + (contentType.empty() ? MimeTypeForFileName(fileName) : std::string(contentType)));
  WriteLine("");
  stream.SetPosition(0);
  data_->CopyFrom(stream, 0);
  WriteLine("");
}

void TMultipartFormData::AddFile(std::string_view fieldName, const std::string& filePath,
                                 std::string_view contentType) {
  std::error_code error;
  // The error_code overload does not throw, so a path that cannot be examined is also reported as
  // not found.
  if (!std::filesystem::exists(filePath, error)) throw EArgumentException("File not found: " + filePath);
  TFileStream file(filePath, fmOpenRead);
  AddStream(fieldName, file, contentType, std::filesystem::path(filePath).filename().string());
}

std::unique_ptr<TStream> TMultipartFormData::Generate() {
  // WriteLine goes through Data(), so a second Generate raises here before data_ is dereferenced
  // below.
  WriteLine("--" + boundary_ + "--");
  data_->SetPosition(0);
  return std::move(data_);
}

std::shared_ptr<IMultipartFormDataGenerator> TMultipartFormDataFactory::Create() {
  return std::make_shared<TMultipartFormData>();
}

}  // namespace quillon::http

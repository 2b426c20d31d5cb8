// Builds multipart/form-data request bodies: fields, files and streams as parts, in the order
// they are added, between lines of a boundary made from a fresh GUID.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"

namespace quillon {
class TStream;
class TMemoryStream;
}  // namespace quillon

namespace quillon::http {

class IMultipartFormDataGenerator : public IInterface {
 public:
  static constexpr std::string_view IID = "{9FB16CA8-0855-49DA-9DFC-BD67456D0A6E}";

  // "multipart/form-data; boundary=" and the boundary.
  virtual std::string GetContentType() const = 0;
  virtual std::string GetBoundary() const = 0;
  // Field names must not hold CR or LF (EArgumentException); quotes in names are escaped.
  virtual void AddField(std::string_view fieldName, std::string_view value) = 0;
  // Raises EArgumentException "File not found: <path>" for a missing file. An empty content
  // type is looked up by the file's extension.
  virtual void AddFile(std::string_view fieldName, const std::string& filePath, std::string_view contentType = {}) = 0;
  // The whole stream, from its start.
  virtual void AddStream(std::string_view fieldName, TStream& stream, std::string_view contentType = {},
                         std::string_view fileName = {}) = 0;
  // Closes the body and hands it over, positioned at its start; the generator is done then.
  virtual std::unique_ptr<TStream> Generate() = 0;
};

class TMultipartFormData : public IMultipartFormDataGenerator {
 public:
  TMultipartFormData();
  ~TMultipartFormData() override;

  std::string GetContentType() const override;
  std::string GetBoundary() const override { return boundary_; }
  void AddField(std::string_view fieldName, std::string_view value) override;
  void AddFile(std::string_view fieldName, const std::string& filePath, std::string_view contentType = {}) override;
  void AddStream(std::string_view fieldName, TStream& stream, std::string_view contentType = {},
                 std::string_view fileName = {}) override;
  std::unique_ptr<TStream> Generate() override;

 private:
  TMemoryStream& Data();
  void WriteLine(std::string_view text);

  std::unique_ptr<TMemoryStream> data_;
  std::string boundary_;
};

class TMultipartFormDataFactory {
 public:
  static std::shared_ptr<IMultipartFormDataGenerator> Create();
};

}  // namespace quillon::http

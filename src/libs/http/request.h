// An HTTP request: method, address, headers, parameters, URL segments, files and body. The
// body is built on first demand (form-encoded or multipart) and then stays.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"
#include "libs/http/headers.h"
#include "libs/http/http_types.h"

namespace quillon {
class TStream;
}

namespace quillon::http {

class IHttpClient;
class IUri;

class IHttpRequest : public IInterface {
 public:
  static constexpr std::string_view IID = "{6F143FFA-3F48-44C5-8462-4D8DF5B041BB}";
  using Ptr = std::shared_ptr<IHttpRequest>;

  // The lists themselves; callers may change them.
  virtual TNameValueList& GetHeaders() = 0;
  virtual TNameValueList& GetParameters() = 0;
  virtual TNameValueList& GetUrlSegments() = 0;
  virtual std::string GetContentType() const = 0;
  virtual std::string GetAccept() const = 0;
  virtual std::string GetAcceptCharSet() const = 0;
  virtual std::string GetAcceptEncoding() const = 0;
  virtual std::string GetAcceptLanguage() const = 0;
  virtual bool GetFollowRedirects() const = 0;
  virtual bool GetAllowHttpDowngrade() const = 0;
  virtual THttpMethod GetHttpMethod() const = 0;
  virtual std::string GetSaveAsFile() const = 0;
  // "/" and the address's path.
  virtual std::string GetResource() const = 0;
  virtual int GetConnectionTimeout() const = 0;
  virtual int GetSendTimeout() const = 0;
  virtual int GetResponseTimeout() const = 0;
  virtual void SetAccept(std::string_view value) = 0;
  virtual void SetAcceptCharSet(std::string_view value) = 0;
  virtual void SetAcceptEncoding(std::string_view value) = 0;
  virtual void SetAcceptLanguage(std::string_view value) = 0;
  virtual void SetContentType(std::string_view value) = 0;
  virtual void SetFollowRedirects(bool value) = 0;
  virtual void SetAllowHttpDowngrade(bool value) = 0;
  virtual void SetHttpMethod(THttpMethod value) = 0;
  virtual void SetSaveAsFile(std::string value) = 0;
  // The address's path, as given (without its leading "/").
  virtual void SetResource(std::string value) = 0;
  virtual void SetConnectionTimeout(int value) = 0;
  virtual void SetSendTimeout(int value) = 0;
  virtual void SetResponseTimeout(int value) = 0;
  // Size of the body, building it when needed; 0 without one.
  virtual int64_t GetContentLength() = 0;
  // The body at its start, or none (always none for GET). The request owns it.
  virtual TStream* GetBody() = 0;
  // The body's text encoding, empty when there is none.
  virtual std::string GetCharSet() const = 0;
  virtual Ptr WithAccept(std::string_view value) = 0;
  virtual Ptr WithAcceptEncoding(std::string_view value) = 0;
  virtual Ptr WithAcceptCharSet(std::string_view value) = 0;
  virtual Ptr WithAcceptLanguage(std::string_view value) = 0;
  virtual Ptr WithContentType(std::string_view value, std::string_view charSet = {}) = 0;
  virtual Ptr WithHeader(std::string_view name, std::string_view value) = 0;
  // The text encoded in the charset (UTF-8 when none is given, which becomes the encoding).
  virtual Ptr WithBody(std::string_view value, std::string_view charSet = {}) = 0;
  // A body the request takes over.
  virtual Ptr WithBody(std::unique_ptr<TStream> value, std::string_view charSet = {}) = 0;
  // A body that stays the caller's; it must outlive the request's sends.
  virtual Ptr WithBody(TStream& value, std::string_view charSet = {}) = 0;
  virtual Ptr AddUrlSegement(std::string_view name, std::string_view value) = 0;
  virtual Ptr WithParameter(std::string_view name, std::string_view value) = 0;
  // An empty field name becomes the file's name.
  virtual Ptr WithFile(std::string_view filePath, std::string_view fieldName = {},
                       std::string_view contentType = {}) = 0;
  virtual Ptr WillSaveAsFile(std::string fileName) = 0;
  virtual Ptr WillFollowRedirects() = 0;
  virtual Ptr WillNotFollowRedirects() = 0;
  virtual Ptr ForceFormData(bool value = true) = 0;
  // The request's address: its scheme, host and port are where it is sent.
  virtual std::shared_ptr<IUri> GetUri() const = 0;
};

class TRequest : public IHttpRequest, public std::enable_shared_from_this<TRequest> {
 public:
  struct FileEntry {
    std::string FieldName;
    std::string FilePath;
    std::string ContentType;
  };

  // The resource joined to the client's base address. Raises Exception "Client does not
  // implement interface!" for a foreign client and EArgumentException "Invalid Uri : ..." for
  // a resource that forms no address.
  static std::shared_ptr<TRequest> Create(const std::shared_ptr<IHttpClient>& client, std::string_view resource);
  // The address object is shared, not copied; its query parameters become parameters.
  static std::shared_ptr<TRequest> Create(const std::shared_ptr<IHttpClient>& client, std::shared_ptr<IUri> uri);

  TRequest(const IHttpClient& client, std::shared_ptr<IUri> uri);
  ~TRequest() override;

  TNameValueList& GetHeaders() override { return headers_; }
  TNameValueList& GetParameters() override { return params_; }
  TNameValueList& GetUrlSegments() override { return urlSegments_; }
  std::string GetContentType() const override { return headers_.Get("Content-Type"); }
  std::string GetAccept() const override { return headers_.Get("Accept"); }
  std::string GetAcceptCharSet() const override { return headers_.Get("Accept-Charset"); }
  std::string GetAcceptEncoding() const override { return headers_.Get("Accept-Encoding"); }
  std::string GetAcceptLanguage() const override { return headers_.Get("Accept-Language"); }
  bool GetFollowRedirects() const override { return followRedirects_; }
  bool GetAllowHttpDowngrade() const override { return allowHttpDowngrade_; }
  THttpMethod GetHttpMethod() const override { return method_; }
  std::string GetSaveAsFile() const override { return saveAsFile_; }
  std::string GetResource() const override;
  int GetConnectionTimeout() const override { return connectionTimeout_; }
  int GetSendTimeout() const override { return sendTimeout_; }
  int GetResponseTimeout() const override { return responseTimeout_; }
  void SetAccept(std::string_view value) override { headers_.Set("Accept", value); }
  void SetAcceptCharSet(std::string_view value) override { headers_.Set("Accept-Charset", value); }
  void SetAcceptEncoding(std::string_view value) override { headers_.Set("Accept-Encoding", value); }
  void SetAcceptLanguage(std::string_view value) override { headers_.Set("Accept-Language", value); }
  void SetContentType(std::string_view value) override { headers_.Set("Content-Type", value); }
  void SetFollowRedirects(bool value) override { followRedirects_ = value; }
  void SetAllowHttpDowngrade(bool value) override { allowHttpDowngrade_ = value; }
  void SetHttpMethod(THttpMethod value) override { method_ = value; }
  void SetSaveAsFile(std::string value) override { saveAsFile_ = std::move(value); }
  void SetResource(std::string value) override;
  void SetConnectionTimeout(int value) override { connectionTimeout_ = value; }
  void SetSendTimeout(int value) override { sendTimeout_ = value; }
  void SetResponseTimeout(int value) override { responseTimeout_ = value; }
  int64_t GetContentLength() override;
  TStream* GetBody() override;
  std::string GetCharSet() const override { return charSet_; }
  Ptr WithAccept(std::string_view value) override;
  Ptr WithAcceptEncoding(std::string_view value) override;
  Ptr WithAcceptCharSet(std::string_view value) override;
  Ptr WithAcceptLanguage(std::string_view value) override;
  Ptr WithContentType(std::string_view value, std::string_view charSet = {}) override;
  Ptr WithHeader(std::string_view name, std::string_view value) override;
  Ptr WithBody(std::string_view value, std::string_view charSet = {}) override;
  Ptr WithBody(std::unique_ptr<TStream> value, std::string_view charSet = {}) override;
  Ptr WithBody(TStream& value, std::string_view charSet = {}) override;
  Ptr AddUrlSegement(std::string_view name, std::string_view value) override;
  Ptr WithParameter(std::string_view name, std::string_view value) override;
  Ptr WithFile(std::string_view filePath, std::string_view fieldName = {}, std::string_view contentType = {}) override;
  Ptr WillSaveAsFile(std::string fileName) override;
  Ptr WillFollowRedirects() override;
  Ptr WillNotFollowRedirects() override;
  Ptr ForceFormData(bool value = true) override;
  std::shared_ptr<IUri> GetUri() const override { return uri_; }

  const std::vector<FileEntry>& Files() const { return files_; }

 private:
  Ptr Self() { return shared_from_this(); }
  void SetOwnedBody(std::unique_ptr<TStream> body);

  THttpMethod method_ = THttpMethod::GET;
  TNameValueList headers_;
  TNameValueList params_;
  std::vector<FileEntry> files_;
  TNameValueList urlSegments_;
  std::unique_ptr<TStream> ownedContent_;
  TStream* content_ = nullptr;  // ownedContent_, or a stream the caller keeps
  std::string saveAsFile_;
  std::string charSet_;
  bool forceFormData_ = false;
  bool followRedirects_ = true;
  bool allowHttpDowngrade_ = false;
  int connectionTimeout_ = 0;
  int sendTimeout_ = 0;
  int responseTimeout_ = 0;
  std::shared_ptr<IUri> uri_;
};

}  // namespace quillon::http

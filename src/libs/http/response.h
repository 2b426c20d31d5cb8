// An HTTP response: status, headers and the body, held in memory or written straight to a
// file. The client fills it through IHttpResponseInternal while the exchange runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"
#include "libs/http/headers.h"

namespace quillon {
class TStream;
}

namespace quillon::http {

class IHttpResponse : public IInterface {
 public:
  static constexpr std::string_view IID = "{CAF07179-6432-4AFA-8157-CC8DE8600EA9}";

  virtual std::string GetContentType() const = 0;
  // The body at its current position; none after a download to a file.
  virtual TStream* GetResponseStream() const = 0;
  // The body as UTF-8 text; empty for an attachment with a file name.
  virtual std::string GetResponse() const = 0;
  virtual int GetStatusCode() const = 0;
  virtual const TNameValueList& GetHeaders() const = 0;
  virtual bool GetIsStringResponse() const = 0;
  virtual std::string GetFileName() const = 0;
  virtual int64_t GetContentLength() const = 0;
  virtual std::shared_ptr<IContentDisposition> GetContentDisposition() const = 0;
  // The message given at creation, else the status text of a status that is no success.
  virtual std::string GetErrorMessage() const = 0;
  // Writes the body into the folder, under fileName or else the name the server gave. Only the
  // last part of the server's name counts, so the server never writes outside the folder; the
  // caller's own name may hold folders ("/" or "\\"), which are made.
  virtual void SaveTo(const std::string& folder, std::string_view fileName = {}) = 0;
};

class IHttpResponseInternal : public IHttpResponse {
 public:
  static constexpr std::string_view IID = "{CD23F38C-69E8-40F5-99B6-6308B57C2F34}";

  // Appends the stream's bytes from its position, then rewinds the body.
  virtual void SetContent(TStream* stream) = 0;
  // Raw header lines; the status line and request lines are skipped.
  virtual void SetHeaders(std::string_view rawHeaders) = 0;
  virtual void SetStatusCode(int value) = 0;
  // 0 or less: no limit.
  virtual void SetMaxResponseSize(int64_t value) = 0;
  // Raises EHttpClientException (code 122) past the maximum size.
  virtual void WriteBuffer(const void* bytes, std::size_t count) = 0;
  // Closes a file body (the stream becomes none) or rewinds a memory body.
  virtual void FinalizeContent() = 0;
};

class THttpResponse : public IHttpResponseInternal {
 public:
  // With a file name the file (and its folder) is created now and receives the body.
  THttpResponse(int httpResult, std::string errorMsg, std::string_view headers, std::string fileName);
  ~THttpResponse() override;

  std::string GetContentType() const override { return headers_.Get("Content-Type"); }
  TStream* GetResponseStream() const override { return Body(); }
  std::string GetResponse() const override;
  int GetStatusCode() const override { return statusCode_; }
  const TNameValueList& GetHeaders() const override { return headers_; }
  bool GetIsStringResponse() const override;
  std::string GetFileName() const override;
  int64_t GetContentLength() const override;
  std::shared_ptr<IContentDisposition> GetContentDisposition() const override { return contentDisposition_; }
  std::string GetErrorMessage() const override;
  void SaveTo(const std::string& folder, std::string_view fileName = {}) override;

  void SetContent(TStream* stream) override;
  void SetHeaders(std::string_view rawHeaders) override;
  void SetStatusCode(int value) override { statusCode_ = value; }
  void SetMaxResponseSize(int64_t value) override { maxResponseSize_ = value; }
  void WriteBuffer(const void* bytes, std::size_t count) override;
  void FinalizeContent() override;

  // Makes room for a body of the announced size, so a large one is not moved while it grows.
  void ReserveBody(int64_t expectedSize);

  bool IsSuccess() const { return statusCode_ >= 200 && statusCode_ <= 299; }
  std::string HttpResultString() const;

 private:
  // The body stream with every received byte in it.
  TStream* Body() const;

  TNameValueList headers_;
  mutable std::unique_ptr<TStream> stream_;
  mutable std::string received_;  // bytes of a memory body not yet moved into stream_
  bool memoryBody_ = false;
  int statusCode_ = 0;
  mutable std::string fileName_;
  std::string saveAsFile_;  // the download's file, kept after its stream is closed
  std::string errorMessage_;
  std::shared_ptr<IContentDisposition> contentDisposition_;
  int64_t maxResponseSize_ = 0;
  int64_t totalBytesReceived_ = 0;
};

// The status text of an HTTP status code ("Not Found"), "Unknown error." for others.
std::string HttpStatusText(int statusCode);

}  // namespace quillon::http

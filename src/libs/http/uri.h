// A parsed, editable URI: the base address of an HTTP client and the address of each request.
// Windows drive and UNC paths and POSIX absolute paths parse into "file" URIs.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"

namespace quillon::http {

struct TQueryParam {
  std::string Name;
  std::string Value;
  bool operator==(const TQueryParam&) const = default;
};

class IUri : public IInterface {
 public:
  static constexpr std::string_view IID = "{48515EE4-EA48-4BDB-B7B0-FB9D0A3E26CD}";

  virtual std::string GetOriginal() const = 0;
  virtual std::string GetScheme() const = 0;
  virtual std::string GetUsername() const = 0;
  virtual std::string GetPassword() const = 0;
  virtual std::string GetHost() const = 0;
  virtual int GetPort() const = 0;
  virtual std::string GetFragment() const = 0;
  virtual std::vector<TQueryParam> GetQueryParams() const = 0;
  virtual bool GetHasAuthority() const = 0;
  virtual bool GetIsEmpty() const = 0;
  virtual bool GetIsUnc() const = 0;
  virtual bool GetIsFile() const = 0;
  virtual std::string GetAbsoluteUri() const = 0;
  virtual std::string GetLocalPath() const = 0;
  virtual std::string GetAbsolutePath() const = 0;
  virtual std::string GetQueryString() const = 0;
  virtual std::string GetBaseUriString() const = 0;
  virtual std::string GetPath() const = 0;
  virtual std::string GetPathAndQuery() const = 0;
  virtual void SetBaseUriString(std::string_view value) = 0;
  virtual std::string ToString() const = 0;
  virtual void SetScheme(std::string value) = 0;
  virtual void SetUsername(std::string value) = 0;
  virtual void SetPassword(std::string value) = 0;
  virtual void SetHost(std::string value) = 0;
  virtual void SetPort(int value) = 0;
  virtual void SetPath(std::string value) = 0;
  virtual void SetFragment(std::string value) = 0;
  virtual void SetQueryParams(std::vector<TQueryParam> value) = 0;
  virtual void SetQueryString(std::string_view value) = 0;
  virtual void SetPathAndQuery(std::string_view value) = 0;
};

class TUriFactory {
 public:
  // Parses the text or raises (EArgumentException and Exception with the parse error).
  static std::shared_ptr<IUri> Parse(std::string_view uriString, bool decoded = false);
  // Trims the text, then parses; false and no URI on any failure.
  static bool TryParse(std::string_view uriString, bool decoded, std::shared_ptr<IUri>& uri);
  // As TryParse, with the parse error's message; failures other than Exception pass through.
  static bool TryParseWithError(std::string_view uriString, bool decoded, std::shared_ptr<IUri>& uri,
                                std::string& error);
  static std::shared_ptr<IUri> Create();
  static std::shared_ptr<IUri> Empty();
};

}  // namespace quillon::http

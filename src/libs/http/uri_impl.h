// The URI class behind IUri, and the splitting routines its parser and query strings use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "libs/http/uri.h"

namespace quillon::http {

// None keeps the empty piece between two neighbouring separators, ExcludeEmpty drops it.
enum class TStringSplitOptions { None, ExcludeEmpty };

// The pieces of text between any of the separator characters, at most count of them; a
// separator at the very end gives no empty last piece.
std::vector<std::string> Split(std::string_view text, std::string_view separators, std::size_t count,
                               TStringSplitOptions options = TStringSplitOptions::None);
// name=value pairs joined by "&"; nothing is decoded.
std::vector<TQueryParam> SplitQueryString(std::string_view text);

// Plain storage for the parts of a URI. The parser fills it through the long constructor; the
// simple setters store their value unchecked and leave the other parts alone, so going from http
// to https keeps port 80 until SetPort is called.
class TUriImpl : public IUri {
 public:
  TUriImpl() = default;
  // Only stores the text and does not parse it, so GetIsEmpty stays true.
  explicit TUriImpl(std::string original);
  // Takes the parts as already split: the path without its leading "/" and -1 for a port that is
  // not known.
  TUriImpl(std::string original, bool decoded, std::string scheme, std::string username, std::string password,
           std::string host, std::string path, std::string fragment, int port, std::vector<TQueryParam> queryParams,
           bool hasAuthority);

  static int GetDefaultPortForScheme(std::string_view scheme);

  std::string GetOriginal() const override { return original_; }
  std::string GetScheme() const override { return scheme_; }
  std::string GetUsername() const override { return username_; }
  std::string GetPassword() const override { return password_; }
  std::string GetHost() const override { return host_; }
  int GetPort() const override { return port_; }
  std::string GetFragment() const override { return fragment_; }
  std::vector<TQueryParam> GetQueryParams() const override { return queryParams_; }
  bool GetHasAuthority() const override { return hasAuthority_; }
  // The scheme alone decides: an object with a host but no scheme still counts as empty.
  bool GetIsEmpty() const override { return scheme_.empty(); }
  bool GetIsUnc() const override { return scheme_ == "file" && !host_.empty(); }
  bool GetIsFile() const override { return scheme_ == "file"; }
  std::string GetAbsoluteUri() const override;
  std::string GetLocalPath() const override;
  // An empty path gives "/".
  std::string GetAbsolutePath() const override { return "/" + path_; }
  std::string GetQueryString() const override;
  std::string GetBaseUriString() const override;
  std::string GetPath() const override { return path_; }
  std::string GetPathAndQuery() const override;
  void SetBaseUriString(std::string_view value) override;
  std::string ToString() const override { return GetAbsoluteUri(); }
  void SetScheme(std::string value) override { scheme_ = std::move(value); }
  void SetUsername(std::string value) override { username_ = std::move(value); }
  void SetPassword(std::string value) override { password_ = std::move(value); }
  void SetHost(std::string value) override { host_ = std::move(value); }
  void SetPort(int value) override { port_ = value; }
  // The value comes without a leading "/", because the getters add one.
  void SetPath(std::string value) override { path_ = std::move(value); }
  void SetFragment(std::string value) override { fragment_ = std::move(value); }
  void SetQueryParams(std::vector<TQueryParam> value) override { queryParams_ = std::move(value); }
  // Replaces all parameters. The text comes without its "?", which would otherwise end up in the
  // first name.
  void SetQueryString(std::string_view value) override { queryParams_ = SplitQueryString(value); }
  void SetPathAndQuery(std::string_view value) override;

 private:
  // The text that was parsed; the setters do not update it.
  std::string original_;
  bool decoded_ = false;  // recorded only; parsing never decodes
  std::string scheme_, username_, password_, host_;
  // 0 until set, -1 after parsing a URI with neither a port nor a known default.
  int port_ = 0;
  std::string path_;  // without its leading "/"
  std::string fragment_;
  std::vector<TQueryParam> queryParams_;
  // True when "//" followed the scheme; GetAbsoluteUri then writes "://" and a "/" before the
  // path.
  bool hasAuthority_ = false;
};

}  // namespace quillon::http

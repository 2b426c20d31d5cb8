/*
 * Keeps a URI as separate parts and builds each text form from them on request, so a changed part
 * shows up in the next call. The two setters that take combined text send it through the factory's
 * parser and copy the parts they need from the result. The parser in turn uses the splitting
 * routines defined here, so a change to them affects both parsing and editing.
 */
#include "libs/http/uri_impl.h"

#include <algorithm>

#include "core/base/names.h"
#include "libs/http/errors.h"

namespace quillon::http {

namespace {

// Expects a path without its leading "/": "C:" and "C:/dir" match, "C:x" and "/C:/dir" do not.
bool IsDrivePath(std::string_view path) {
  const bool letter = !path.empty() && ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'));
  return letter && path.size() >= 2 && path[1] == ':' && (path.size() == 2 || path[2] == '/');
}

std::string Backslashed(std::string text) {
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

// Gives the setters one exception type for a parse error, with the parser's message in it. The
// text is trimmed on the way.
std::shared_ptr<IUri> ParseBaseUri(std::string_view text) {
  std::shared_ptr<IUri> uri;
  std::string error;
  if (!TUriFactory::TryParseWithError(text, true, uri, error))
    throw EArgumentOutOfRangeException("Invalid baseuri : " + error);
  return uri;
}

}  // namespace

std::vector<std::string> Split(std::string_view text, std::string_view separators, std::size_t count,
                               TStringSplitOptions options) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  // The limit is tested before each piece, so text after the last allowed piece is dropped, not
  // joined to it. Empty text gives no pieces at all.
  while (start < text.size() && pieces.size() < count) {
    const std::size_t end = std::min(text.find_first_of(separators, start), text.size());
    // With None, "a::b" split at ":" gives "a", "" and "b". Skipped empty pieces do not count
    // towards the limit.
    if (end > start || options == TStringSplitOptions::None) pieces.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// "a=1&&b" gives a with the value "1" and b with an empty value; the empty piece between the two
// "&" is skipped.
std::vector<TQueryParam> SplitQueryString(std::string_view text) {
  std::vector<TQueryParam> params;
  for (const std::string& piece : Split(text, "&", SIZE_MAX, TStringSplitOptions::ExcludeEmpty)) {
    const auto parts = Split(piece, "=", SIZE_MAX);
    if (parts.empty()) continue;  // a piece of "=" alone names nothing
    params.push_back({parts[0], parts.size() > 1 ? parts[1] : std::string()});
  }
  return params;
}

TUriImpl::TUriImpl(std::string original) : original_(std::move(original)) {}

TUriImpl::TUriImpl(std::string original, bool decoded, std::string scheme, std::string username, std::string password,
                   std::string host, std::string path, std::string fragment, int port,
                   std::vector<TQueryParam> queryParams, bool hasAuthority)
    : original_(std::move(original)),
      decoded_(decoded),
      scheme_(std::move(scheme)),
      username_(std::move(username)),
      password_(std::move(password)),
      host_(std::move(host)),
      port_(port),
      path_(std::move(path)),
      fragment_(std::move(fragment)),
      queryParams_(std::move(queryParams)),
      hasAuthority_(hasAuthority) {
  (void)decoded_;
}

int TUriImpl::GetDefaultPortForScheme(std::string_view scheme) {
  if (scheme == "http") return 80;
  if (scheme == "https") return 443;
  return -1;
}

std::string TUriImpl::GetQueryString() const {
  std::string result;
  for (const TQueryParam& param : queryParams_) {
    if (!result.empty()) result += '&';
    // The "=" is written even for an empty value, so a query parsed from "b" comes back as "b=".
    // Nothing is encoded.
    result += param.Name + "=" + param.Value;
  }
  return result;
}

// The result starts with "/" even when the path is empty, and it includes the fragment:
// "/a?x=1#f".
std::string TUriImpl::GetPathAndQuery() const {
  std::string result = GetAbsolutePath();
  if (const std::string query = GetQueryString(); !query.empty()) result += "?" + query;
  if (!fragment_.empty()) result += "#" + fragment_;
  return result;
}

std::string TUriImpl::GetLocalPath() const {
  if (scheme_ != "file") return "/" + path_;
  // A file URI with a host is a network path: host "srv" and path "share/a" give "\\srv\share\a".
  if (!host_.empty()) return "\\\\" + host_ + "\\" + Backslashed(path_);
  // Drive paths keep their Windows form; anything else is a POSIX path under "/".
  if (IsDrivePath(path_)) return Backslashed(path_);
  return "/" + path_;
}

std::string TUriImpl::GetBaseUriString() const {
  std::string result = scheme_ + "://" + host_;
  if ((scheme_ == "http" && port_ != 80) || (scheme_ == "https" && port_ != 443))
    result.append(":").append(std::to_string(port_));
  return result;
}

std::string TUriImpl::GetAbsoluteUri() const {
  std::string result;
  if (!scheme_.empty()) {
    if (hasAuthority_) {
      result = LowerAscii(scheme_) + "://";
    } else {
      result = scheme_ + ":";
    }
  }
  if (!username_.empty()) {
    result += username_;
    if (!password_.empty()) result += ":" + password_;
    result += "@";
  }
  result += host_;
  // The test for a positive port leaves out both the 0 of a default-constructed object and the -1
  // that stands for no known port.
  if (port_ > 0 && port_ != GetDefaultPortForScheme(scheme_) && (scheme_ == "http" || scheme_ == "https"))
    result.append(":").append(std::to_string(port_));
  // The stored path has no leading "/", so it is put back after an authority; "mailto:a@b" has
  // none and gets no slash.
  if (!path_.empty()) result.append(hasAuthority_ ? "/" : "").append(path_);
  if (!queryParams_.empty()) result.append("?").append(GetQueryString());
  if (!fragment_.empty()) result.append("#").append(fragment_);
  return result;
}

// Path, query, fragment and user information stay as they were; a path inside the value is
// ignored. Parsing comes first, so a bad value changes nothing.
void TUriImpl::SetBaseUriString(std::string_view value) {
  const auto uri = ParseBaseUri(value);
  scheme_ = uri->GetScheme();
  host_ = uri->GetHost();
  port_ = uri->GetPort();
}

void TUriImpl::SetPathAndQuery(std::string_view value) {
  std::string text = GetBaseUriString();
  if (!value.empty()) text.append("/").append(value);
  const auto uri = ParseBaseUri(text);
  // User name and password are not copied: the base string leaves them out, so the parsed URI has
  // none and the old ones must stay.
  scheme_ = uri->GetScheme();
  host_ = uri->GetHost();
  port_ = uri->GetPort();
  path_ = uri->GetPath();
  fragment_ = uri->GetFragment();
  queryParams_ = uri->GetQueryParams();
}

}  // namespace quillon::http

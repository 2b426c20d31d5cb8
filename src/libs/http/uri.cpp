/*
 * Turns text into a TUriImpl by cutting off one part after another: scheme, authority, fragment,
 * then query, with what is left as the path. Local paths are first rewritten as "file" URIs and
 * sent through the same parser again. The factory methods wrap that parser and differ in whether
 * they trim the text and how a failure reaches the caller. Nothing is percent-decoded; the decoded
 * flag is only passed on.
 */
#include "libs/http/uri.h"

#include <algorithm>

#include "core/base/exception.h"
#include "libs/http/errors.h"
#include "libs/http/uri_impl.h"

namespace quillon::http {

namespace {

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSchemeChar(char c) { return IsAlpha(c) || IsDigit(c) || c == '+' || c == '-' || c == '.'; }
// The range covers tab, line feed, vertical tab, form feed and carriage return, which are
// consecutive in ASCII.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string Slashed(std::string_view text) {
  std::string result(text);
  std::replace(result.begin(), result.end(), '\\', '/');
  return result;
}

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Host, user information and port of the text between "//" and the path.
struct Authority {
  std::string username, password, host;
  int port = -1;
};

Authority ParseAuthority(std::string_view text) {
  Authority result;
  if (const auto at = text.find('@'); at != std::string_view::npos) {
    const std::string_view userInfo = text.substr(0, at);
    // Exactly two pieces are a name and a password; "a:b:c" gives three and is kept whole as the
    // user name.
    const auto pieces = Split(userInfo, ":", SIZE_MAX);
    if (pieces.size() == 2) {
      result.username = pieces[0];
      result.password = pieces[1];
    } else {
      result.username = userInfo;
    }
    text.remove_prefix(at + 1);
  }
  // Needed for "[::1]:8080": once the host and the port are cut off, the text is empty, which must
  // not be taken for a missing host.
  bool bracketed = false;
  if (!text.empty() && text.front() == '[') {
    const auto close = text.rfind(']');
    if (close == std::string_view::npos) throw Exception("Missing closing ] for ipv6 address");
    result.host = text.substr(0, close + 1);
    text.remove_prefix(close + 1);
    bracketed = true;
  }
  if (const auto colon = text.rfind(':'); colon != std::string_view::npos) {
    const std::string_view digits = text.substr(colon + 1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit))
      throw Exception("Invalid url, found : but no port");
    // The length is tested first: five digits are at most 99999, so std::stoi cannot overflow.
    if (digits.size() > 5 || std::stoi(std::string(digits)) > 65535) throw Exception("Invalid url, port out of range");
    result.port = std::stoi(std::string(digits));
    text = text.substr(0, colon);
  }
  if (!bracketed) {
    if (text.empty()) throw Exception("No host segment found");
    result.host = text;
  }
  return result;
}

std::shared_ptr<IUri> ParseUri(std::string_view text, bool decoded) {
  if (text.empty()) throw EArgumentException("Empty uri string");
  if (text.size() >= 2 && text[0] == '\\' && text[1] == '\\') return ParseUri("file:" + Slashed(text), decoded);
  if (text.size() > 2 && (IsAlpha(text[0]) || text[0] == '_') && text[1] == ':' && text[2] == '\\')
    return ParseUri("file:///" + Slashed(text), decoded);
  // A POSIX absolute path is the local form of a file URI on this platform.
  if (text[0] == '/' && (text.size() == 1 || text[1] != '/')) return ParseUri("file://" + std::string(text), decoded);
  if (!IsAlpha(text[0]) && text[0] != '_')
    throw EArgumentException("Uri must start with alpha character [a..z,A..Z]");

  std::size_t colon = 0;
  while (colon < text.size() && text[colon] != ':') {
    if (!IsSchemeChar(text[colon])) throw EArgumentException("Non scheme characters found in scheme.");
    ++colon;
  }
  if (colon == text.size()) throw EArgumentException("Invalid Uri : " + std::string(text));
  const std::string scheme(text.substr(0, colon));
  std::string_view rest = text.substr(colon + 1);

  // Without "//" there is no authority: "mailto:a@b" gets the path "a@b" and port -1, and a "?" or
  // "#" stays in the path.
  if (rest.substr(0, 2) != "//")
    return std::make_shared<TUriImpl>(std::string(text), decoded, scheme, "", "", "", std::string(rest), "", -1,
                                      std::vector<TQueryParam>{}, false);
  rest.remove_prefix(2);
  if (scheme == "file" && !rest.empty() && rest.front() == '/')
    return std::make_shared<TUriImpl>(std::string(text), decoded, scheme, "", "", "", std::string(rest.substr(1)), "",
                                      -1, std::vector<TQueryParam>{}, true);

  // When the authority runs to the end of the text the search gives npos, which the minimum turns
  // into the length.
  const std::size_t end = std::min(rest.find_first_of("/,?#"), rest.size());
  Authority authority;
  if (end > 0) authority = ParseAuthority(rest.substr(0, end));
  rest.remove_prefix(end);
  if (!rest.empty() && (rest.front() == '/' || rest.front() == ',')) rest.remove_prefix(1);

  std::string fragment, path;
  std::vector<TQueryParam> params;
  // The fragment goes first, so a "?" behind the last "#" starts no query: "p?a=1#f?g" gives the
  // fragment "f?g" and the query "a=1".
  if (const auto hash = rest.rfind('#'); hash != std::string_view::npos) {
    fragment = rest.substr(hash + 1);
    rest = rest.substr(0, hash);
  }
  // The query starts at the first "?": later ones belong to it (a path cannot hold one).
  if (const auto question = rest.find('?'); question != std::string_view::npos) {
    params = SplitQueryString(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  path = rest;
  int port = authority.port;
  // An https address without a port gets 443 here; a scheme with no known default keeps -1.
  if (port == -1) port = TUriImpl::GetDefaultPortForScheme(scheme);
  return std::make_shared<TUriImpl>(std::string(text), decoded, scheme, std::move(authority.username),
                                    std::move(authority.password), std::move(authority.host), std::move(path),
                                    std::move(fragment), port, std::move(params), true);
}

}  // namespace

std::shared_ptr<IUri> TUriFactory::Parse(std::string_view uriString, bool decoded) {
  return ParseUri(uriString, decoded);
}

bool TUriFactory::TryParse(std::string_view uriString, bool decoded, std::shared_ptr<IUri>& uri) {
  uri.reset();
  try {
    uri = ParseUri(TrimSpaces(uriString), decoded);
    return true;
  } catch (...) {
    return false;
  }
}

bool TUriFactory::TryParseWithError(std::string_view uriString, bool decoded, std::shared_ptr<IUri>& uri,
                                    std::string& error) {
  // Cleared before parsing, so even an exception that passes through leaves the caller no stale
  // URI.
  uri.reset();
  error.clear();
  try {
    uri = ParseUri(TrimSpaces(uriString), decoded);
    return true;
  } catch (const Exception& e) {
    error = e.Message();
    return false;
  }
}

// Each call makes a new object, so editing one result does not change another. Its scheme is
// empty, which is what GetIsEmpty tests.
std::shared_ptr<IUri> TUriFactory::Create() { return std::make_shared<TUriImpl>(); }
std::shared_ptr<IUri> TUriFactory::Empty() { return std::make_shared<TUriImpl>(); }

}  // namespace quillon::http

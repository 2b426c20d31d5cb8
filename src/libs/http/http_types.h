// The HTTP client's small vocabulary: methods, authentication kinds, URL encoding of form
// values, and the texts of transport error codes that failures report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillon::http {

enum class THttpMethod { GET, POST, PUT, PATCH, DELETE };
enum class THttpAuthType { None, Basic, NegotiateOrNtlm };

// "GET", "POST", ...
std::string HttpMethodToString(THttpMethod method);

// Form encoding of the UTF-8 bytes: unreserved characters stay, a space becomes "+", every
// other byte "%XX" (upper-case hexadecimal).
std::string UrlEncode(std::string_view text);

// context, ": " and the description of a transport error code ("Unknown Error 0x0000000C").
std::string ClientErrorToString(std::string_view context, int32_t code);

// Transport error codes the client reports.
namespace errors {
constexpr uint32_t kCallbackFailure = 1;
constexpr uint32_t kInvalidParameter = 87;
constexpr uint32_t kInsufficientBuffer = 122;
constexpr uint32_t kOutOfHandles = 12001;
constexpr uint32_t kTimeout = 12002;
constexpr uint32_t kInternalError = 12004;
constexpr uint32_t kInvalidUrl = 12005;
constexpr uint32_t kUnrecognizedScheme = 12006;
constexpr uint32_t kNameNotResolved = 12007;
constexpr uint32_t kLoginFailure = 12015;
constexpr uint32_t kOperationCancelled = 12017;
constexpr uint32_t kCannotConnect = 12029;
constexpr uint32_t kConnectionError = 12030;
constexpr uint32_t kCertDateInvalid = 12037;
constexpr uint32_t kCertCnInvalid = 12038;
constexpr uint32_t kClientAuthCertNeeded = 12044;
constexpr uint32_t kInvalidCa = 12045;
constexpr uint32_t kRevocationOffline = 12057;
constexpr uint32_t kInvalidServerResponse = 12152;
constexpr uint32_t kRedirectFailed = 12156;
constexpr uint32_t kSecureFailure = 12157;
constexpr uint32_t kCertRevoked = 12170;
constexpr uint32_t kSecureInvalidCert = 12175;
constexpr uint32_t kCertWrongUsage = 12179;
constexpr uint32_t kHeaderSizeOverflow = 12182;
}  // namespace errors

}  // namespace quillon::http

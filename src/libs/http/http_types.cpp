/*
 * Turns the HTTP client's values into text: method names, form-encoded bytes and error
 * descriptions. The functions are independent of each other and share no state that changes; the
 * error table is constant, so they can run on several threads at once. Each accepts any input and
 * has a fallback instead of an error: an unknown method reads as GET, and an unlisted code is
 * shown in hexadecimal.
 */
#include "libs/http/http_types.h"

#include <utility>

namespace quillon::http {

namespace {

// Searched from the top, so the first entry for a code would win. The last key is cast because
// 0x8000FFFF does not fit a signed 32-bit value, and the codes are compared as signed.
constexpr std::pair<int32_t, const char*> kErrorTexts[] = {
    {12001, "Out of handles."},
    {12002, "Timeout."},
    {12004, "Internal error."},
    {12005, "Invalid url."},
    {12006, "Unrecognized scheme."},
    {12007, "Name not resolved."},
    {12009, "Invalid option."},
    {12011, "Option not settable."},
    {12012, "Shutdown."},
    {12015, "Login failure."},
    {12017, "Operation cancelled."},
    {12018, "Incorrect handle type."},
    {12019, "Incorrect handle state."},
    {12029, "Cannot connect."},
    {12030, "Connection error."},
    {12032, "Resend Request."},
    {12037, "A required certificate is not within its validity period."},
    {12038, "A certificate CN name does not match the passed value."},
    {12044, "The server requires SSL client Authentication."},
    {12045, "A certificate chain was processed, but terminated in a root certificate that is not trusted by the "
            "trust provider."},
    {12057, "Certificate revocation cannot be checked because the revocation server was offline."},
    {12100, "Cannot call before open."},
    {12101, "Cannot call before send."},
    {12102, "Cannot call after send."},
    {12103, "Cannot call after open."},
    {12150, "Header not found."},
    {12152, "Invalid server response."},
    {12153, "Invalid header"},
    {12154, "Invalid query request."},
    {12155, "Header already exists"},
    {12156, "Redirect failed."},
    {12157, "An error occurred with a secure channel."},
    {12166, "An error occurred executing the script code in the Proxy Auto-Configuration (PAC) file."},
    {12167, "The PAC file cannot be downloaded."},
    {12169, "Invalid certificate."},
    {12170, "A certificate has been revoked"},
    {12172, "Not Initialized."},
    {12175, "One or more errors were found in the Secure Sockets Layer (SSL) certificate sent by the server."},
    {12178, "A proxy for the specified URL cannot be located."},
    {12179, "A certificate is not valid for the requested usage"},
    {12180, "a proxy for the specified URL cannot be located."},
    {12181, "A larger number of headers were present in a response than WinHTTP could receive."},
    {12182, "The size of headers received exceeds the limit for the request handle"},
    {12183, "An overflow condition is encountered in the course of parsing chunked encoding."},
    {12184, "An incoming response exceeds an internal WinHTTP size limit."},
    {12185, "The context for the SSL client certificate does not have a private key associated with it. The client "
            "certificate may have been imported to the computer without the private key."},
    {12186, "The application does not have the required privileges to access the private key associated with the "
            "client certificate."},
    {int32_t(0x8000FFFF), "Unexpected value"},
};

}  // namespace

std::string HttpMethodToString(THttpMethod method) {
  switch (method) {
    case THttpMethod::GET: return "GET";
    case THttpMethod::POST: return "POST";
    case THttpMethod::PUT: return "PUT";
    case THttpMethod::PATCH: return "PATCH";
    case THttpMethod::DELETE: return "DELETE";
  }
  // Reached only by a value cast from outside the enumeration. With no default label above,
  // compilers can warn when a new method lacks a case.
  return "GET";
}

std::string UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string result;
  // Room for the worst case, three characters for each byte, so the appends never reallocate.
  result.reserve(text.size() * 3);
  for (const char ch : text) {
    // Plain char may be signed; without the cast a byte such as 0xC3 could be negative and index
    // outside kHex.
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      result += ch;
    } else if (c == ' ') {
      // A literal plus sign becomes "%2B" below, so the two stay distinct.
      result += '+';
    } else {
      result += '%';
      // High half first: 0xC3 gives 12 and 3, hence "%C3".
      result += kHex[c >> 4];
      result += kHex[c & 15];
    }
  }
  return result;
}

std::string ClientErrorToString(std::string_view context, int32_t code) {
  std::string result(context);
  result += ": ";
  for (const auto& [known, text] : kErrorTexts) {
    if (known == code) return result + text;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits(8, '0');
  // Unsigned, so the shifts bring in zeros even for a negative code.
  auto value = static_cast<uint32_t>(code);
  // Fills from the right, four bits a digit, and keeps leading zeros: 87 has no entry and ends as
  // "00000057".
  for (int i = 7; i >= 0; --i, value >>= 4) digits[i] = kHex[value & 15];
  return result + "Unknown Error 0x" + digits;
}

}  // namespace quillon::http

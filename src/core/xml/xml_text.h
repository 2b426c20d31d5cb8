// Text on its way into and out of XML: blanking the characters XML 1.0 cannot carry, and the
// escaping that hand-written XML fragments use.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// Every character XML 1.0 forbids in text becomes one blank: controls other than tab, line
// feed and carriage return (form feed included), U+FFFE, U+FFFF, and each byte of a malformed
// UTF-8 sequence. Characters outside the basic plane pass. The UTF-16 length stays the same.
std::string StripInvalidXML(std::string_view text);

// Strips, then either neutralises "]]>" for a CDATA section or escapes &, <, > (and with
// escapeQuotes ' and "), in one pass: entity text already in the input is escaped once more.
std::string EscapeForXML(std::string_view text, bool escapeQuotes, bool cData);

// The reverse of EscapeForXML; every line break comes back as CR LF.
std::string UnEscapeForXML(std::string_view text);

}  // namespace quillon

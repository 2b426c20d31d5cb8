// How the CI server's context file spells its values: children looked up by name, and the
// integer, flag and date-time texts read with the file's own rules, not the locale's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/datetime.h"
#include "core/xml/xml_document.h"

namespace quillon {

// The first child element of that name; no node when there is none.
TXmlNode MeridianChild(TXmlNode parent, std::string_view name);
// Every child element of that name, in document order.
std::vector<TXmlNode> MeridianChildren(TXmlNode parent, std::string_view name);
// The text content of the first child of that name; empty when there is none.
std::string MeridianChildText(TXmlNode parent, std::string_view name);
// A decimal integer, or fallback when the text is not one.
int MeridianInteger(std::string_view text, int fallback);
// "true"/"false" in any case, or a number (0 false); anything else is false.
bool MeridianBoolean(std::string_view text);
// "yyyy-mm-dd", optionally followed by " hh:nn:ss" or "Thh:nn:ss". Anything else (an empty
// text included) raises EConvertError naming the text.
TDateTime MeridianDateTime(std::string_view text);

}  // namespace quillon

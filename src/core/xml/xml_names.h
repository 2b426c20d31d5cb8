// Whether a text can be an XML element name, for writers that store names as elements.
#pragma once

#include <string_view>

namespace quillon {

// An XML name without a colon, so it needs no namespace.
bool IsXMLElementName(std::string_view name);

}  // namespace quillon

// NDoc's documenters: each one's name on the console's command line, its entry in the page's
// list, and the property names its list starts with.
#pragma once

#include <string>
#include <vector>

#include "core/base/reflection/enum_info.h"

namespace quillon {

QUILLON_ENUM(TDocumenter, docDefault, docHtmlHelp2, docJavaDoc, docLaTeX, docLinearHtml, docMSDN, docMSDN2003,
             docXML, docVSDotNet2003)

// "MSDN_2003"; empty for docDefault.
std::string DocumenterCommandName(TDocumenter documenter);
// "MSDN 2003"; "<unspecified>" for docDefault.
std::string DocumenterPageEntry(TDocumenter documenter);
// The documenter of a page entry; false for a text that is none.
bool DocumenterFromPageEntry(const std::string& entry, TDocumenter& documenter);
// The published name of the documenter's property list ("MSDNProps"); empty for docDefault.
std::string DocumenterListName(TDocumenter documenter);
// The names the documenter's list holds after InitProperties, in order, each once.
const std::vector<std::string>& DocumenterPropertyNames(TDocumenter documenter);

}  // namespace quillon

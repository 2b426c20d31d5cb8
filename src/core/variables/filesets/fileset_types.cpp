#include "core/variables/filesets/fileset_types.h"

namespace quillon {

std::string_view FileSetSeparatorText(TFileSetSepType separator) {
  switch (separator) {
    case spCRLF: return "\r\n";
    case spCR: return "\r";
    case spLF: return "\n";
    case spComma: return ",";
    case spSpace: return " ";
    case spTab: return "\t";
    case spColon: return ":";
    case spSemiColon: return ";";
    default: return {};
  }
}

std::string_view FileSetQuoteText(TFileSetQuoteType quote) {
  switch (quote) {
    case qtDouble: return "\"";
    case qtSingle: return "'";
    default: return {};
  }
}

}  // namespace quillon

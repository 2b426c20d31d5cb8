#include "core/xml/xml_names.h"

#include <string>

#include <libxml/tree.h>

namespace quillon {

bool IsXMLElementName(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return false;
  const std::string text(name);  // the validator wants a terminated string
  return xmlValidateNCName(reinterpret_cast<const xmlChar*>(text.c_str()), 0) == 0;
}

}  // namespace quillon

// Writes the action catalogue as the Markdown of docs/actions.md.
#pragma once

#include <ostream>
#include <vector>

#include "action_catalog/catalogue.h"

namespace quillon {

void WriteCatalogue(std::ostream& out, const std::vector<TCatalogueEntry>& entries);

// The Markdown of a value in a table cell: pipes escaped, line breaks shown as "<br>".
std::string CatalogueCell(std::string text);

}  // namespace quillon

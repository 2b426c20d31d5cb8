// Whether a catalogue text is complete against the registries: every type listed with a line
// on what it does, every default a fresh object holds, every enumeration member with words.
#pragma once

#include <string>
#include <vector>

#include "action_catalog/catalogue.h"

namespace quillon {

// One line for each fault; empty when the text is complete.
std::vector<std::string> CheckCatalogue(const std::string& text, const std::vector<TCatalogueEntry>& entries);

}  // namespace quillon

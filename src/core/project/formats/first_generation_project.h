// Turns the text of a first-generation project file (a flat list of root actions and project
// variables in a schema of its own) into compact XML that the reader of version 1 opens.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// The namespace a first-generation file binds the prefix "quillon" to.
inline constexpr std::string_view kFirstGenerationSchemaURI = "urn:quillon:first-generation-project";

// The converted text, declared ISO-8859-1 but held as UTF-8 like every text inside: whoever
// writes it to a file writes Latin-1. Empty when the text cannot be parsed or holds no root
// action. Text without the schema's namespace declaration raises "Not a kilnworks 1 project
// file". The first root action becomes the list "Main", the second "OnFailure"; further ones
// are dropped.
std::string ConvertKW1Project(std::string_view xmlText);

}  // namespace quillon

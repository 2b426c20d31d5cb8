// The catalogue's own words that the registries do not hold: a few words on each member of
// the enumerations action properties use, the blocks a type holds, and the examples.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

struct TCatalogueEntry;

// A few words on a member of an enumeration; null when there are none.
const char* EnumMemberNote(std::string_view type, std::string_view member);

// How the type's own blocks, terms or lists are written, as Markdown; empty when nothing needs
// saying beyond the tables.
std::string ChildBlocksNote(const TCatalogueEntry& entry);
// The blocks a type may hold that a new object holds none of yet (a pattern, a value).
std::vector<std::string> ExtraBlockNames(std::string_view storedName);

struct TCatalogueExample {
  const char* StoredName;
  const char* Text;  // the type's block in the text format, indented by two blanks a level
};
// The examples of the types users reach for first.
const std::vector<TCatalogueExample>& CatalogueExamples();

}  // namespace quillon

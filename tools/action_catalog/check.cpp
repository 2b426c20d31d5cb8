#include "action_catalog/check.h"

#include <map>
#include <sstream>

#include "action_catalog/markdown.h"
#include "core/base/reflection/class_info.h"
#include "core/base/reflection/enum_info.h"
#include "core/base/reflection/property_info.h"

namespace quillon {

namespace {

// The text of each "## " section by its heading; a "# " heading ends a section too.
std::map<std::string, std::string> Sections(const std::string& text) {
  std::map<std::string, std::string> sections;
  std::istringstream lines(text);
  std::string* current = nullptr;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("## ", 0) == 0) {
      current = &sections[line.substr(3)];
      continue;
    }
    if (line.rfind("# ", 0) == 0) current = nullptr;
    if (current) *current += line + "\n";
  }
  return sections;
}

// The cells of a table row, split at pipes that are no escaped ones.
std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::string cell;
  for (std::size_t at = 1; at < row.size(); ++at) {
    if (row[at] == '\\' && at + 1 < row.size() && row[at + 1] == '|') {
      cell += "\\|";
      ++at;
    } else if (row[at] == '|') {
      const std::size_t first = cell.find_first_not_of(' ');
      const std::size_t last = cell.find_last_not_of(' ');
      cells.push_back(first == std::string::npos ? std::string() : cell.substr(first, last - first + 1));
      cell.clear();
    } else {
      cell += row[at];
    }
  }
  return cells;
}

// The cells of the first row of the section whose first cell is key; empty when none.
std::vector<std::string> Row(const std::string& section, const std::string& key) {
  std::istringstream lines(section);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("| ", 0) != 0) continue;
    std::vector<std::string> cells = Cells(line);
    if (!cells.empty() && cells[0] == key) return cells;
  }
  return {};
}

}  // namespace

std::vector<std::string> CheckCatalogue(const std::string& text, const std::vector<TCatalogueEntry>& entries) {
  std::vector<std::string> faults;
  const std::map<std::string, std::string> sections = Sections(text);
  for (const TCatalogueEntry& entry : entries) {
    const std::string label = entry.StoredName + " (" + entry.DisplayName + ")";
    if (entry.Summary.empty()) faults.push_back(label + " says nothing of what it does");
    const auto section = sections.find(entry.StoredName);
    if (section == sections.end()) {
      faults.push_back(label + " is not listed");
      continue;
    }
    for (const TPropertyInfo* property : OwnProperties(entry)) {
      const std::vector<std::string> cells = Row(section->second, property->Name());
      const std::string fresh = CatalogueCell(DefaultText(entry, *property));
      if (cells.size() < 3) {
        faults.push_back(label + " lists no property " + property->Name());
      } else if (cells[2] != fresh) {
        faults.push_back(label + " gives " + property->Name() + " the default \"" + cells[2] + "\"; a new action holds \"" +
                         fresh + "\"");
      }
    }
  }
  for (const TEnumTypeInfo* type : CatalogueEnums(entries)) {
    const auto section = sections.find("Enumeration " + type->Name());
    if (section == sections.end()) {
      faults.push_back("the enumeration " + type->Name() + " is not listed");
      continue;
    }
    for (const std::string& member : type->Members()) {
      const std::vector<std::string> cells = Row(section->second, member);
      if (cells.size() < 2 || cells[1].empty())
        faults.push_back("the enumeration " + type->Name() + " lists no words on its member " + member);
    }
  }
  return faults;
}

}  // namespace quillon

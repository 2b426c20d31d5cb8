#include "plugins/cdburner/burner_utils.h"

#include "core/base/names.h"
#include "core/base/string_list.h"
#include "forms/file_selection_list.h"
#include "plugins/cdburner/cd_options.h"

namespace quillon {

std::string AliasToBurner(const std::string& alias) {
  const std::shared_ptr<IKWCDOptions> options = cd_options::CDOptions();
  return AliasToBurner(options.get(), alias);
}

std::string AliasToBurner(IKWCDOptions* options, const std::string& alias) {
  if (alias.empty()) return "ERROR! No CD Burner alias selected";
  if (options) {
    const TStringList& aliases = options->GetBurnerAliases();
    const TStringList& burners = options->GetBurnerList();
    for (int i = 0; i < aliases.Count() && i < burners.Count(); ++i) {
      if (SameText(aliases[i], alias)) return burners[i];
    }
  }
  return "ERROR! CD Burner not found for alias: " + alias +
         "\r\nPlease make sure the alias is defined in the CD Burner Options";
}

void PopulateCmbWithBurnerAliases(IKWCDOptions& options, TStringList& items) {
  items.Clear();
  items.AddStrings(options.GetBurnerAliases());
}

void DisplayFileSelections(TStringList& items, const TFileSelectionList& selections) {
  items.Clear();
  for (int i = 0; i < selections.GetSelectionCount(); ++i) {
    const TFileSelection& selection = selections.GetSelectionAtIndex(i);
    items.Add(selection.GetSelection() + " -> " + selection.GetDestination());
  }
}

std::string ExtractFirstPath(std::string& path) {
  const std::size_t slash = path.find('\\');
  std::string first;
  if (slash == std::string::npos) {
    first.swap(path);
    return first;
  }
  first = path.substr(0, slash);
  path.erase(0, slash + 1);
  return first;
}

void ExtractParentPath(std::string& path, std::string& parent) {
  const std::size_t slash = path.rfind('\\');
  if (slash == std::string::npos) {
    parent.clear();
    return;
  }
  parent = path.substr(0, slash);
  path.erase(0, slash + 1);
}

std::string RemoveParentDirectory(std::string_view parent, const std::string& path) {
  std::string searched(parent);
  if (searched.empty() || searched.back() != '\\') searched += '\\';
  const std::size_t at = path.find(searched);
  if (at == std::string::npos) return path;
  return path.substr(at + parent.size());
}

}  // namespace quillon

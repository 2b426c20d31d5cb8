#include "plugins/file/iterators/file_pattern_search.h"

#include "core/base/names.h"
#include "core/utils/file_mask.h"
#include "core/utils/file_name_text.h"
#include "core/utils/file_search.h"
#include "platform/filesystem/file_system.h"

namespace quillon {

namespace {
constexpr uint32_t kHiddenOrSystem = file_attributes::kHidden | file_attributes::kSystem;
}  // namespace

std::string StrictExtensionOf(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

void TFilePatternSearch::Run(const std::string& pattern, std::vector<std::string>& items) {
  const std::string mask = ExtractFileName(pattern);
  extension_ = StrictExtensionOf(mask);
  Search(ExtractFilePath(pattern), mask, items);
}

bool TFilePatternSearch::AdmitsHiddenAndSystem() const {
  return options_.FindAnyFile || options_.Attributes == TIncludedAttributes::FilesAndDirectories;
}

bool TFilePatternSearch::Accepts(const TFileEntry& entry) const {
  const bool folder = entry.Kind == TEntryKind::Directory;
  if (options_.Attributes == TIncludedAttributes::FilesOnly && folder) return false;
  if (options_.Attributes == TIncludedAttributes::DirectoriesOnly && !folder) return false;
  if (!AdmitsHiddenAndSystem() && (entry.Attributes & kHiddenOrSystem) != 0) return false;
  return !options_.StrictExtension || SameText(StrictExtensionOf(entry.Name), extension_);
}

bool TFilePatternSearch::Enters(const TFileEntry& entry) const {
  if (entry.Kind != TEntryKind::Directory || entry.IsLink) return false;
  return AdmitsHiddenAndSystem() || (entry.Attributes & kHiddenOrSystem) == 0;
}

void TFilePatternSearch::Search(const std::string& folderPart, const std::string& mask, std::vector<std::string>& items) {
  // Attributes cost a look at every entry's flags; they matter only when hidden and system
  // entries are to be left out.
  const TListDetail detail = AdmitsHiddenAndSystem() ? TListDetail::Kinds : TListDetail::Attributes;
  std::vector<TFileEntry> entries;
  if (fs_.ListFolder(folderPart.empty() ? "." : folderPart, entries, detail, {}) != 0) return;
  SortInSearchOrder(entries);
  for (const TFileEntry& entry : entries) {
    if (stop_.load(std::memory_order_relaxed)) return;
    if (!MatchesIncludeMask(entry.Name, mask) || !Accepts(entry)) continue;
    items.push_back(options_.IncludePath ? folderPart + entry.Name : entry.Name);
  }
  if (!options_.Recurse) return;
  for (const TFileEntry& entry : entries) {
    if (stop_.load(std::memory_order_relaxed)) return;
    if (Enters(entry)) Search(folderPart + entry.Name + "/", mask, items);
  }
}

}  // namespace quillon

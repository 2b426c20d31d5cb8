/*
 * Keeps selections in order and moves them between memory, string lists and list files. Lines come
 * in through AddSelection, which the constructor, FromFile and Clone rely on, and go out through
 * AsString, which normalises the stored pattern, so saving and cloning can change the entries.
 * Finding and deleting compare the identity text and the destination. The list owns its entries
 * through pointers, so a reference to one stays good while others are added, until that entry is
 * deleted or the list goes.
 */
#include "forms/file_selection_list.h"

#include <algorithm>
#include <string>

#include "core/base/string_list.h"
#include "core/base/unicode.h"
#include "core/utils/encodings.h"
#include "forms/message_text.h"
#include "platform/atomic_file.h"

namespace quillon {
namespace {

// The text's lines; a line break after the last line ends it and starts none.
std::vector<std::string> SplitLines(const std::string& text) {
  // Blank lines in between are kept: "a", CR LF, CR LF, "b" gives three lines, the middle one
  // empty.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    // CR LF counts as one break, a lone CR or LF as one too. The compare clips at the end of the
    // text, so a final CR steps by one.
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

// Why the selection's line cannot go into a list file, naming its path; empty when it reads
// back from the file as it was.
std::string FileLineProblem(const TFileSelection& selection, const std::string& line) {
  // Line breaks are looked for first, because the trial below does not split its text into lines
  // as FromFile does.
  std::string problem = selection.LineBreakProblem();
  if (!problem.empty()) return problem;
  const std::string path = "\"" + ShownInMessage(selection.GetPath()) + "\"";
  if (!IsValidUtf8(line)) return "The selection " + path + " is not UTF-8 text, and a list file holds UTF-16 text";
  const TEncoding& utf16 = TEncoding::Utf16();
  try {
    // Trial run of saving and loading: the line is encoded, decoded, parsed and written again, and
    // must come out identical. It has to come from AsString, so that its pattern is already
    // normalised.
    if (TFileSelection(utf16.Decode(utf16.Encode(line))).AsString() == line) return {};
  } catch (const EFileSelectionError&) {
    // Reported below with the path.
  }
  return "The selection " + path + " does not read back as it is written";
}

}  // namespace

TFileSelectionList::TFileSelectionList(const TStringList& lines) {
  try {
    // An empty line is not skipped but becomes an empty selection, so the entries match the lines
    // one to one.
    for (int i = 0; i < lines.Count(); ++i) AddSelection(lines[i]);
  } catch (...) {
    selections_.clear();
    throw;
  }
}

std::unique_ptr<TFileSelectionList> TFileSelectionList::FromFile(const std::string& fileName) {
  const std::string bytes = ReadWholeFile(fileName);
  std::size_t markLength = 0;
  const TEncoding* encoding = TEncoding::DetectPreamble(bytes, markLength);
  // The mark's bytes are cut off before decoding, or they would end up in the first line's first
  // field.
  const std::string text = (encoding ? *encoding : TEncoding::Ansi()).Decode(std::string_view(bytes).substr(markLength));
  TStringList lines;
  for (std::string& line : SplitLines(text)) lines.Add(std::move(line));
  return std::make_unique<TFileSelectionList>(lines);
}

void TFileSelectionList::SaveSelections(TStringList& lines) {
  lines.Clear();
  for (const auto& selection : selections_) lines.Add(selection->AsString());
}

void TFileSelectionList::SaveSelectionsToFile(const std::string& fileName) {
  std::string text;
  for (const auto& selection : selections_) {
    std::string line = selection->AsString();
    // Every line is checked before the file is touched, so a list that could not be read
    // again never replaces one that can.
    const std::string problem = FileLineProblem(*selection, line);
    if (!problem.empty()) {
      throw EFileSelectionError("Cannot save the selections to \"" + ShownInMessage(fileName) + "\": " + problem);
    }
    text += line + "\r\n";
  }
  const TEncoding& utf16 = TEncoding::Utf16();
  // The mark goes in ahead of the text so that FromFile can tell the encoding.
  std::string bytes(utf16.Preamble());
  utf16.Encode(text, bytes);
  WriteFileAtomically(fileName, bytes);
}

TFileSelection& TFileSelectionList::AddSelection(std::string_view line) {
  // The selection is built before the list grows, so a line that raises leaves the list as it was.
  selections_.push_back(std::make_unique<TFileSelection>(line));
  return *selections_.back();
}

bool TFileSelectionList::DoesSelectionExist(const std::string& fullPath, const std::string& destination) const {
  // An empty selection has an empty identity text, which FindSelection would match; here an empty
  // path counts as not existing.
  return !fullPath.empty() && FindSelection(fullPath, destination);
}

// Gives the first match, still owned by the list, or null. A folder "/data" without a pattern must
// be asked for as "/data <*.*>".
TFileSelection* TFileSelectionList::FindSelection(const std::string& fullPath, const std::string& destination) const {
  const auto it = std::find_if(selections_.begin(), selections_.end(), [&](const auto& selection) {
    return selection->GetSelection() == fullPath && selection->GetDestination() == destination;
  });
  return it == selections_.end() ? nullptr : it->get();
}

void TFileSelectionList::DeleteSelection(const std::string& fullPath, const std::string& destination) {
  const auto it = std::find_if(selections_.begin(), selections_.end(), [&](const auto& selection) {
    return selection->GetSelection() == fullPath && selection->GetDestination() == destination;
  });
  // Removes the first match only, as AddSelection lets duplicates in; without a match nothing
  // happens. Pointers and references to the removed entry end here.
  if (it != selections_.end()) selections_.erase(it);
}

TFileSelection& TFileSelectionList::GetSelectionAtIndex(int index) const {
  if (index < 0 || index >= GetSelectionCount()) throw EFileSelectionError("Index out of bounds");
  // The list is const here but the entry is not, so callers can edit it in place.
  return *selections_[std::size_t(index)];
}

std::unique_ptr<TFileSelectionList> TFileSelectionList::Clone() {
  auto copy = std::make_unique<TFileSelectionList>();
  for (const auto& selection : selections_) copy->AddSelection(selection->AsString());
  return copy;
}

}  // namespace quillon

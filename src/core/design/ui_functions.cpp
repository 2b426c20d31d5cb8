/*
 * Fills a TFileDialogRequest, shows the dialog and turns its answer into one result string. The
 * current value is expanded first; for files FileDialogStart then splits it into folder and name,
 * while the folder picker uses it whole. A single chosen file passes through
 * CompleteChosenFileName before it is handed back. The result parameter is written only after a
 * confirmed answer that holds a file, so a cancelled dialog leaves the caller's value alone.
 */
#include "core/design/ui_functions.h"

#include <vector>

#include "core/base/interface.h"
#include "core/design/file_dialogs.h"
#include "core/options/option_string_expand.h"
#include "core/utils/file_name_text.h"
#include "core/utils/path_utils.h"

namespace quillon {
namespace {

// The options value of the folder-picking mode of the platform's file dialog.
constexpr uint32_t kPickFolderOptions = 863512;

// Text with n delimiters gives n + 1 parts, empty ones included: "a||b" gives "a", "" and "b".
// Empty text gives one empty part, so index 0 is valid for callers. The parts are views into text
// and must not outlive its characters.
std::vector<std::string_view> SplitAt(std::string_view text, char delimiter) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(delimiter); at != std::string_view::npos; at = text.find(delimiter, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::string Expanded(const std::shared_ptr<IStringExpand>& expander, const std::string& text) {
  return expander ? expander->ExpandString(text, false) : text;
}

}  // namespace

TFileDialogStart FileDialogStart(std::string_view currentValue) {
  if (!currentValue.empty() && TPathUtils::DirectoryExists(currentValue)) return {std::string(currentValue), {}};
  return {ExtractFilePath(currentValue), ExtractFileName(currentValue)};
}

std::string FirstFilterPattern(std::string_view filter) {
  // Without a "|" there is no pattern part, and index 1 below would be out of range.
  if (filter.find('|') == std::string_view::npos) return "*.*";
  // The pattern part of the first entry, up to its first ";": a ";" in the entry's description
  // must not shift the parts.
  return std::string(SplitAt(SplitAt(filter, '|')[1], ';')[0]);
}

std::string CompleteChosenFileName(std::string_view fileName, std::string_view filter, int filterIndex) {
  const std::string extension = ExtractFileExt(fileName);
  // An extension of just "." counts as none, so "report." goes on to be completed. An index below
  // 1 picks no entry.
  if ((!extension.empty() && extension != ".") || filter.empty() || filterIndex < 1) return std::string(fileName);
  const std::vector<std::string_view> parts = SplitAt(filter, '|');
  // Descriptions and patterns alternate: entry 2 has its pattern at parts[3], so 4 parts are
  // needed.
  if (parts.size() < std::size_t(2 * filterIndex)) return std::string(fileName);
  // An entry of several patterns gives its first one's extension.
  const std::string_view pattern = SplitAt(parts[std::size_t(2 * filterIndex - 1)], ';')[0];
  std::string suffix;
  // Dropping the stars turns "*.txt" into ".txt", "*.*" into "." and "*" into nothing.
  for (char c : pattern) {
    if (c != '*') suffix += c;
  }
  // "*.*" and "*" name no extension: a program without one keeps its name.
  if (suffix.empty() || suffix == ".") return std::string(fileName);
  std::string name(fileName);
  // The lone dot goes first, or "report." would become "report..txt".
  if (!name.empty() && name.back() == '.') name.pop_back();
  return name + suffix;
}

bool TUIFunctions::BrowseForFile(const std::shared_ptr<IStringExpand>& expander, const std::string& currentFileName,
                                 int32_t helpContext, uint32_t optionsEx, uint32_t options,
                                 const std::string& defaultExt, const std::string& title, const std::string& filter,
                                 std::string& newFileName) {
  const TFileDialogStart start = FileDialogStart(Expanded(expander, currentFileName));
  TFileDialogRequest request;
  request.FileName = start.FileName;
  request.InitialDir = start.Folder;
  request.Filter = filter;
  request.Title = title;
  request.DefaultExt = defaultExt.empty() ? ExtractFileExt(FirstFilterPattern(filter)) : defaultExt;
  request.Options = options;
  request.OptionsEx = optionsEx;
  request.HelpContext = helpContext;
  const TFileDialogAnswer answer = ShowFileDialog(request);
  if (!answer.Confirmed || answer.Files.empty()) return false;
  // Two chosen files a and b come back as "a\nb", with no line break at the end. These names skip
  // the extension completion below.
  if (options & kOpenOptionAllowMultiSelect) {
    newFileName.clear();
    for (std::size_t i = 0; i < answer.Files.size(); ++i) newFileName += (i ? "\n" : "") + answer.Files[i];
    return true;
  }
  newFileName = CompleteChosenFileName(answer.Files.front(), filter, answer.FilterIndex);
  return true;
}

bool TUIFunctions::BrowseForDirectory(const std::shared_ptr<IStringExpand>& expander, const std::string& currentFolder,
                                      const std::string& title, std::string& newFolder) {
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Folder;
  request.FileName = Expanded(expander, currentFolder);
  request.InitialDir = request.FileName;
  request.Title = title;
  request.Options = kPickFolderOptions;
  const TFileDialogAnswer answer = ShowFileDialog(request);
  if (!answer.Confirmed || answer.Files.empty()) return false;
  newFolder = answer.Files.front();
  return true;
}

bool TUIFunctions::ActionBrowseForFile(const std::shared_ptr<IInterface>& action, const std::string& currentFileName,
                                       int32_t helpContext, uint32_t optionsEx, uint32_t options,
                                       const std::string& defaultExt, const std::string& title,
                                       const std::string& filter, std::string& newFileName) {
  // The cast gives null for an object that is no expander, and Expanded then uses the text as it
  // stands.
  return BrowseForFile(std::dynamic_pointer_cast<IStringExpand>(action), currentFileName, helpContext, optionsEx,
                       options, defaultExt, title, filter, newFileName);
}

bool TUIFunctions::ActionBrowseForDirectory(const std::shared_ptr<IInterface>& action,
                                            const std::string& currentFolder, const std::string& title,
                                            std::string& newFolder) {
  return BrowseForDirectory(std::dynamic_pointer_cast<IStringExpand>(action), currentFolder, title, newFolder);
}

}  // namespace quillon

// The file and folder browsing of action property pages: the current value is expanded first,
// the dialog starts where it points, and a chosen name without extension gets the filter's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quillon {

class IInterface;
class IStringExpand;

// Where a file dialog starts for a current value: in the folder it names, or in its folder
// with its file-name part preset.
struct TFileDialogStart {
  std::string Folder;
  std::string FileName;
};
TFileDialogStart FileDialogStart(std::string_view currentValue);

// The first pattern of a filter ("*.txt" of "Text (*.txt)|*.txt;*.text"); "*.*" without one.
std::string FirstFilterPattern(std::string_view filter);

// A chosen name without extension (or ending in a lone ".") gets the extension of the chosen
// filter entry (filterIndex from 1); other names come back unchanged.
std::string CompleteChosenFileName(std::string_view fileName, std::string_view filter, int filterIndex);

struct TUIFunctions {
  // Options and help context are handed on only when not zero; an empty default extension is
  // taken from the filter. True when the user confirmed: the chosen file, or with multi-select
  // every chosen file on a line of its own.
  static bool BrowseForFile(const std::shared_ptr<IStringExpand>& expander, const std::string& currentFileName,
                            int32_t helpContext, uint32_t optionsEx, uint32_t options, const std::string& defaultExt,
                            const std::string& title, const std::string& filter, std::string& newFileName);
  static bool BrowseForDirectory(const std::shared_ptr<IStringExpand>& expander, const std::string& currentFolder,
                                 const std::string& title, std::string& newFolder);
  // The same with an action (or any object) as the expander, when it is one.
  static bool ActionBrowseForFile(const std::shared_ptr<IInterface>& action, const std::string& currentFileName,
                                  int32_t helpContext, uint32_t optionsEx, uint32_t options,
                                  const std::string& defaultExt, const std::string& title, const std::string& filter,
                                  std::string& newFileName);
  static bool ActionBrowseForDirectory(const std::shared_ptr<IInterface>& action, const std::string& currentFolder,
                                       const std::string& title, std::string& newFolder);
};

}  // namespace quillon

// The search-path editor: an ordered list of paths or names joined by one separator
// character, edited one entry at a time, with browsing for a folder or a file when the
// entries are paths and hints that show each text expanded through the action.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/dialogs/modal_dialog.h"
#include "forms/pages/control_state.h"

namespace quillon {

class IInterface;
class IStringExpand;

enum TKWPathEditOptions { poSelectDir, poSelectFile };

// A hint: the text shown and its background; kDefaultHintColour for the host's own.
struct TPathEditHint {
  std::string Text;
  int32_t Colour;
};

class TKWPathEdit : public TDialogModel {
 public:
  static constexpr int32_t kDefaultHintColour = -1;
  // Light red ($8080FF: red 255, green 128, blue 128) behind an expansion that failed.
  static constexpr int32_t kErrorHintColour = 0x8080FF;

  // Splits APath at each aSeparator: an empty part is an empty entry, and an empty remainder
  // after the last separator adds nothing ("a;;b" gives three entries, "a;" one).
  TKWPathEdit(const std::string& APath, char aSeparator);

  // The entries joined by the separator, none after the last.
  std::string GetSearchPath() const;
  void SetTitle(const std::string& title) { groupBox.Caption = title; }

  char TheSeparator() const { return separator_; }
  void SetSeparator(char separator) { separator_ = separator; }
  const std::string& FileSpec() const { return fileSpec_; }
  void SetFileSpec(std::string fileSpec) { fileSpec_ = std::move(fileSpec); }
  TKWPathEditOptions Options() const { return options_; }
  void SetOptions(TKWPathEditOptions options) { options_ = options; }
  void SetExpander(std::shared_ptr<IStringExpand> expander) { expander_ = std::move(expander); }

  // The user's moves.
  void ClickEntry(int index);
  // Releasing a key in the list; the Delete key (46) deletes.
  void ListKeyUp(int key);
  // Refuses a duplicate (ignoring case) with the box "You can't add duplicate items".
  void Add();
  void Replace();
  void Delete();
  void MoveUp();
  void MoveDown();
  // The item field's button: a folder or a file, as the options say.
  void Browse();
  // Enables the buttons as the list and the item field stand.
  void UpdateActions();
  // The hint of an edit control holding text: the text expanded, or the expansion's error.
  TPathEditHint HintFor(const std::string& text) const;

  TControlState groupBox;
  TControlState txtEditPath;  // the item field; Visible is the browse button's
  TControlState lstSPath;     // the entries; ItemIndex is the selected one
  TControlState btnAdd, btnReplace, btnDelete, btnMoveUp, btnMoveDown;

 private:
  int Selected() const;
  void Select(int index);

  char separator_;
  std::string fileSpec_;
  TKWPathEditOptions options_ = poSelectDir;
  std::shared_ptr<IStringExpand> expander_;
};

// Edits path in the dialog; on OK path takes the edited text and the answer is true, on
// Cancel path stays as it was. The action, when it expands texts, feeds the hints.
bool EditPath(const std::shared_ptr<IInterface>& action, std::string& path, const std::string& caption,
              const std::string& groupCaption, const std::string& fileFilter, int helpContext, char separator,
              TKWPathEditOptions option, bool hideBrowse);

}  // namespace quillon

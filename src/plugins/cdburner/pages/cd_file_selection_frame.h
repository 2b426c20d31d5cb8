// The "Files" page of Burn CD/DVD and Create ISO Image: the file selections, shown one line
// each and edited in the file-selection editor, or a project file set, and the switches for
// missing, reported and hidden files.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "forms/file_selection_list.h"
#include "forms/pages/page_model.h"

namespace quillon {

class IRegistryStore;

// What the page asks of the file-selection editor, which the host shows modally.
class IFileSelectionEditor {
 public:
  virtual ~IFileSelectionEditor() = default;
  // The editor works on a copy of the list.
  virtual void Initialise(TFileSelectionList& list) = 0;
  // True when the user closed it with OK.
  virtual bool ShowModal() = 0;
  virtual std::unique_ptr<TFileSelectionList> GetFileSelections() = 0;
  // The editor's "Show Hidden Files and Directories" box after OK.
  virtual bool ShowHidden() = 0;
};

// The shared forms' file-selection editor, shown through the host's modal method; the folder
// last browsed is kept in the registry store given (the user's when none is).
std::unique_ptr<IFileSelectionEditor> NewFormSelectionEditor(std::shared_ptr<IRegistryStore> registry = nullptr);

class TCDFileSelectionFrame : public TPageModel {
 public:
  TCDFileSelectionFrame();

  // The selection list is rebuilt from the action's lines first; a line that cannot be read
  // raises.
  void ReadActionData(IKWAction& action) override;
  // The selection lines first, then the other properties.
  void WriteActionData(IKWAction& action) override;

  // "Edit List", also a double click on the list: on OK the page takes the edited list and the
  // editor's show-hidden box; a cancelled editor changes nothing.
  void EditList();

  // Makes the editor: the shared forms' one unless a test installs another.
  std::function<std::unique_ptr<IFileSelectionEditor>()> MakeEditor = [] { return NewFormSelectionEditor(); };

  const TFileSelectionList& Selections() const { return *selections_; }

 private:
  void ShowSelections();

  std::unique_ptr<TFileSelectionList> selections_;
};

}  // namespace quillon

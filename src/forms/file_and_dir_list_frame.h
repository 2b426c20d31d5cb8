// The base page that edits an ordered list of file names, folder masks and free file
// patterns: Add offers "Files...", "Folder..." and "Other...", Edit and Delete work on
// the list. Derived pages move the list to and from their action and may refuse or rewrite
// names through CheckFileName.
#pragma once

#include <string>
#include <vector>

#include "forms/pages/page_model.h"
#include "forms/pages/widget_facts.h"

namespace quillon {

class TFilesAndDirListFrame : public TPageModel {
 public:
  // The heading's help context.
  static constexpr int kHelpContext = 2370;

  TFilesAndDirListFrame();

  void SetupDialog(const std::string& heading, const std::string& defaultOtherWildCard,
                   const std::string& defaultFolderWildCard);
  // The heading's text; its bevel follows it (the host passes the heading's right edge).
  void SetHeading(const std::string& text, int headingRight = 0);
  // The open dialog's filter, as "Job Files (*.rcj)|*.rcj".
  void SetFileSpec(const std::string& filter) { fileSpec_ = filter; }
  // One file or several in the open dialog; the menu entry's caption follows.
  void SetFileMultiSel(bool multiSelect);
  void SetAllowFiles(bool allow) { allowFiles_ = allow; }
  void SetAllowFolders(bool allow) { allowFolders_ = allow; }
  void SetAllowOther(bool allow) { allowOther_ = allow; }

  // The Add button: enables the menu's entries as allowed.
  void Add();
  // The menu's entries and the buttons, as the user picks them.
  void AddFiles();
  void AddFolder();
  void AddOther();
  void EditSelected();
  void DeleteSelected();

  // Where the heading's bevel lies.
  widget_facts::TBevelSpan Bevel() const { return bevel_; }
  // The entries in order.
  const std::vector<std::string>& Entries() const { return Control("lbFiles").Items; }
  void SetEntries(std::vector<std::string> entries);
  // Marks the entries at these indexes as chosen; the first becomes the focused one.
  void Select(std::vector<int> indexes);

  // Whether the name may be added (it may be rewritten); the base takes every name.
  virtual bool CheckFileName(std::string& /*name*/) { return true; }
  std::string PageName() const override { return "Unknown"; }

 private:
  bool Contains(const std::string& entry) const;
  // Adds the entry at the end unless it is there already and when CheckFileName accepts it.
  void AddChecked(std::string entry);
  void AppendAndSelect(std::string entry);

  widget_facts::TBevelSpan bevel_ = widget_facts::BevelBeside(0);
  std::string defaultOtherWildCard_ = "*.*";
  std::string defaultFolderWildCard_ = "*.*";
  std::string fileSpec_ = "All files (*.*)|*.*";
  bool multiSelect_ = true;
  bool allowFolders_ = true;
  bool allowOther_ = true;
  bool allowFiles_ = true;
};

}  // namespace quillon

// The four pages of XCopy: source, destination and modes; copy options; attributes and
// security; and the exclude list, whose entries xcopy matches as substrings.
#pragma once

#include <string>

#include "forms/file_and_dir_list_frame.h"
#include "forms/pages/page_model.h"

namespace quillon {

class TXCopyMainFrame : public TPageModel {
 public:
  TXCopyMainFrame();
  // The source button's menu: a file, or a folder (entered with "*.*"); either fills the
  // destination instead while that edit has the focus (a folder then without "*.*").
  void BrowseSourceFile();
  void BrowseSourceFolder();
  void BrowseDestination();
  bool DestinationFocused = false;

 private:
  std::string& Target();
};

class TXCopyOptionsFrame : public TPageModel {
 public:
  TXCopyOptionsFrame();
  // "Only copy newer files" and "Copy files changed after:" exclude each other.
  void NewerFilesClicked();
  void ChangedAfterClicked();
};

class TXCopyAttribFrame : public TPageModel {
 public:
  TXCopyAttribFrame();
  // Copying audit settings takes ownership along.
  void AuditSettingsClicked();
};

class TKWXcopyExcludeFilesFrame : public TFilesAndDirListFrame {
 public:
  TKWXcopyExcludeFilesFrame();
  std::string PageName() const override { return "Exclude Files"; }
  // A name with "*" asks whether to drop the wildcard: Yes rewrites it, No keeps it, Cancel
  // refuses it.
  bool CheckFileName(std::string& name) override;
};

}  // namespace quillon

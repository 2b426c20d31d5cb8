// The "Details" pages of Calculate File CRC32 and Calculate File MD5: the file, the variable,
// and the two comparisons; the CRC32 page adds the number base.
#pragma once

#include "forms/pages/page_model.h"

namespace quillon {

class TFileChecksumFrame : public TPageModel {
 public:
  void ReadActionData(IKWAction& action) override;

  // The browse buttons of the file and of the comparison file.
  void BrowseFile();
  void BrowseCompareFile();

 protected:
  // sumTitle is "CRC32" or "MD5"; the two properties are the given checksum's switch and text.
  TFileChecksumFrame(const char* sumTitle, const char* failProperty, const char* compareProperty);

 private:
  void Browse(const char* control);
};

class TFileCRCFrame : public TFileChecksumFrame {
 public:
  TFileCRCFrame();
};

class TFileMD5Frame : public TFileChecksumFrame {
 public:
  TFileMD5Frame();
};

}  // namespace quillon

// The pages of the strong-name tool's actions and of the assembly linker's free command line:
// each action type one page with the version panel, the key-pair page checking its file.
#pragma once

#include <string>

#include "core/actions/property_pages.h"
#include "plugins/dotnet/pages/browse_buttons.h"
#include "plugins/dotnet/pages/dotnet_base_frame.h"

namespace quillon {

using TSdkToolFrame = TBrowsingPage<TDotNetToolBaseFrame>;

class TSNGenerateKeyPairFrame : public TSdkToolFrame, public IPropertyPageValidation {
 public:
  TSNGenerateKeyPairFrame();
  bool Validate() override;
  // Starts at the file expanded without raising, or at "keypair.snk" when that is empty.
  bool BrowseKeyFile();
  const std::string& ValidationMessage() const { return validationMessage_; }

 private:
  std::string validationMessage_;
};

class TSNVerifySNFrame : public TSdkToolFrame {
 public:
  TSNVerifySNFrame();
};

class TSNInstallKeyPairFrame : public TSdkToolFrame {
 public:
  TSNInstallKeyPairFrame();
};

// A free command line: the memo's lines, each ended by a line break, and the working folder.
class TToolOptionsFrame : public TSdkToolFrame {
 public:
  void WriteActionData(IKWAction& action) override;

 protected:
  TToolOptionsFrame(std::string pageName, std::string optionsCaption);
};

class TSNGenericFrame : public TToolOptionsFrame {
 public:
  TSNGenericFrame() : TToolOptionsFrame("Run SN.EXE", "SN.EXE command line options") {}
};

class TALGenericFrame : public TToolOptionsFrame {
 public:
  TALGenericFrame() : TToolOptionsFrame("Run AL.EXE", "AL.EXE command line options") {}
};

// Where the public key comes from and where it goes, each choice a radio beside its file.
class TSNExtractKeyFrame : public TSdkToolFrame {
 public:
  TSNExtractKeyFrame();
  void ReadActionData(IKWAction& action) override;
  void WriteActionData(IKWAction& action) override;
};

class TSNResignFrame : public TSdkToolFrame {
 public:
  TSNResignFrame();
  void ReadActionData(IKWAction& action) override;
};

}  // namespace quillon

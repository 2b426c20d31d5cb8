// "Create Text File": writes a text, its variables expanded, to a new file in a chosen encoding.
// An existing file is replaced through a new file renamed over it, and a character the chosen
// code page cannot hold fails the save instead of turning into "?".
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/base_action.h"
#include "core/base/encoding_type.h"
#include "plugins/file/files/file_action_support.h"

namespace quillon {

class TKWCreateTextFileAction : public TKWAction, public TFileSystemUser {
  QUILLON_ACTION(TKWCreateTextFileAction, TKWAction)

 public:
  static std::string GetActionName() { return "Create Text File"; }
  static std::string GetActionKeywords() { return "New"; }

  std::string GetFileContents() const { return fileContents_; }
  void SetFileContents(const std::string& value) { fileContents_ = value; }
  bool GetOverwriteExisting() const { return overwriteExisting_; }
  void SetOverwriteExisting(bool value) { overwriteExisting_ = value; }
  std::string GetNewFileName() const { return newFileName_; }
  void SetNewFileName(const std::string& value) { newFileName_ = value; }
  bool GetCreateDirectory() const { return createDirectory_; }
  void SetCreateDirectory(bool value) { createDirectory_ = value; }
  TEncodingType GetEncoding() const { return encoding_; }
  void SetEncoding(TEncodingType value) { encoding_ = value; }
  bool GetWriteBOM() const { return writeBOM_; }
  void SetWriteBOM(bool value) { writeBOM_ = value; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\CreateTextFile.html"; }
  int32_t GetHelpTopicID() override { return 3220; }

 protected:
  bool Execute() override;

 private:
  // The file's bytes: the mark when asked for, then the text in the encoding.
  std::string EncodedContents(const std::string& text) const;

  std::string fileContents_;
  bool overwriteExisting_ = false;
  std::string newFileName_;
  bool createDirectory_ = true;
  TEncodingType encoding_ = UTF8;
  bool writeBOM_ = false;
};

}  // namespace quillon

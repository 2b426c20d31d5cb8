// Write to Text File: puts text at the start or the end of a text file, keeping the file's
// own encoding, or replaces the file; creates a missing file on request.
#pragma once

#include <string>

#include "core/actions/base_action.h"
#include "core/base/encoding_type.h"
#include "core/base/reflection/enum_info.h"

namespace quillon {

class TEncoding;

QUILLON_ENUM(TKWWriteToPos, toStart, toEnd, toOverwrite)

class TKWWriteToTextFileAction : public TKWAction {
  QUILLON_ACTION(TKWWriteToTextFileAction, TKWAction)

 public:
  static std::string GetActionName() { return "Write to Text File"; }
  static std::string GetActionKeywords() { return "append"; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  void GetPropertyAlias(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\WriteToTextFile.html"; }
  int32_t GetHelpTopicID() override { return 3230; }

  // The older switch: True means UTF-16.
  bool GetUnicode() const { return encoding_ == UTF16; }
  void SetUnicode(bool value) {
    if (value) encoding_ = UTF16;
  }

 protected:
  bool Execute() override;

 private:
  // A new or replaced file in Encoding, with its mark when WriteBOM asks for one.
  void Create(const std::string& file, const std::string& content) const;
  // The content after a line break at the end, in the file's own encoding; the file is not read.
  void Append(const std::string& file, const std::string& content) const;
  // The content, a line break and the old text, in the file's own encoding.
  void Prepend(const std::string& file, const std::string& content) const;
  const TEncoding& ChosenEncoding() const;

  std::string fileName_;
  std::string newContent_;
  bool createIfNotExists_ = false;
  TKWWriteToPos writeToPosition_ = toEnd;
  bool ignoreNoContent_ = true;
  bool expandVariables_ = true;
  TEncodingType encoding_ = ANSI;
  bool writeBOM_ = true;
};

}  // namespace quillon

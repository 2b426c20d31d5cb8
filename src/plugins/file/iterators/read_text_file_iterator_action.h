// "File Contents Iterator": one pass per line of a text file, the line in the loop variable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/actions/base_iterator.h"
#include "plugins/file/files/file_action_support.h"

namespace quillon {

// Holds all lines in memory for the loop, so changes made to the file between passes are not seen,
// and a large file takes memory to match.
class TReadTextFileIterator : public TKWBaseIterator, public TFileSystemUser {
  QUILLON_ACTION(TReadTextFileIterator, TKWBaseIterator)

 public:
  static std::string GetActionName() { return "File Contents Iterator"; }

  // Passes through to the base's loop variable; there is no field for it here that could differ.
  std::string GetVariableName() const { return GetKWVariable(); }
  void SetVariableName(const std::string& value) { SetKWVariable(value); }
  std::string GetTextFileName() const { return textFileName_; }
  void SetTextFileName(const std::string& value) { textFileName_ = value; }
  // Zero until a file has been read.
  int32_t GetLineCount() const { return int32_t(lines_.size()); }
  int32_t GetLineIndex() const { return GetCurrentIteration(); }

  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\ReadFileIterator.html"; }
  int32_t GetHelpTopicID() override { return 3270; }

  TVariant GetCurrentValue() override;
  bool BeforeFirstIteration() override;

 private:
  // Kept unexpanded; each start expands it anew.
  std::string textFileName_;
  std::vector<std::string> lines_;
};

}  // namespace quillon

// "Trigger Files Iterator": a loop over the files whose change started a continuous-integration
// run, writing each file's name, version, user, comment and action into variables. It is part
// of the engine but not offered as an action type.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/base_iterator.h"

namespace quillon {

class TTrigerFilesIteratorAction : public TKWBaseIterator {
  QUILLON_ACTION(TTrigerFilesIteratorAction, TKWBaseIterator)

 public:
  static std::string GetActionName() { return "Trigger Files Iterator"; }
  int32_t GetHelpTopicID() override { return 0; }
  std::string GetQuickHelpFilename() override { return {}; }

  std::string GetFileNameVariable() const { return FFileNameVariable; }
  // Also makes it the loop variable.
  void SetFileNameVariable(const std::string& value);
  std::string VersionVariable;
  std::string UserNameVariable;
  std::string CommentVariable;
  std::string ActionVariable;

  bool BeforeFirstIteration() override;
  TVariant GetCurrentValue() override;
  void GetHiddenProperties(TStringList& list) override;

 private:
  std::string FFileNameVariable;
};

}  // namespace quillon

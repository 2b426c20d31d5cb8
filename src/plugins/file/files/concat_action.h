// "Concatenate Files": joins one or two source files into a destination that is created,
// replaced (through a new file renamed over it, so a failure loses nothing) or appended to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/actions/base_action.h"
#include "core/base/reflection/enum_info.h"
#include "plugins/file/files/file_action_support.h"

namespace quillon {

QUILLON_ENUM(TDestExistsAct, FailIfExists, AppendIfExists, OverwriteIfExists)

class TConcatAction : public TKWAction, public TFileSystemUser {
  QUILLON_ACTION(TConcatAction, TKWAction)

 public:
  static std::string GetActionName() { return "Concatenate Files"; }
  static std::string GetActionKeywords() { return "join"; }

  std::string GetSourceFile1() const { return sourceFile1_; }
  void SetSourceFile1(const std::string& value) { sourceFile1_ = value; }
  std::string GetSourceFile2() const { return sourceFile2_; }
  void SetSourceFile2(const std::string& value) { sourceFile2_ = value; }
  std::string GetDestinationFile() const { return destinationFile_; }
  void SetDestinationFile(const std::string& value) { destinationFile_ = value; }
  TDestExistsAct GetDestExistsAction() const { return destExistsAction_; }
  void SetDestExistsAction(TDestExistsAct value) { destExistsAction_ = value; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\ConcatenateFiles.html"; }
  int32_t GetHelpTopicID() override { return 1610; }

 protected:
  bool Execute() override;
  // Writes one piece of a source to the open destination; false with errno set. The seam where
  // a test runs out of space half-way.
  virtual bool WriteBytes(int fd, std::string_view bytes);

 private:
  struct TSources;
  bool ExpandNames(TSources& names);
  bool Join(const TSources& names, bool destinationExists);
  // Copies the source's bytes as they stood when it was opened; -1 on failure, with errno set.
  // A stop ends the copy between pieces, setting stopped.
  int64_t CopyInto(int sourceFd, int targetFd, bool& stopped);
  bool StopRequested() const { return GetTerminated() || GetStopSignalled(); }

  std::string sourceFile1_;
  std::string sourceFile2_;
  std::string destinationFile_;
  TDestExistsAct destExistsAction_ = FailIfExists;
};

}  // namespace quillon

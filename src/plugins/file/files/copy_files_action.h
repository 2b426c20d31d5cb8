// Copy File(s) and Move File(s): every file a pattern matches, optionally through the
// folders below it, to a target file or folder, with the policies for existing and read-only
// targets, progress per file and a count of the files done.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "core/actions/base_action.h"
#include "core/actions/shown_text.h"
#include "core/base/shown_name.h"
#include "platform/filesystem/file_system.h"
#include "plugins/file/files/file_action_support.h"

namespace quillon {

class TCopyPipeline;
class TOwnOutput;

class TCustomCopyFilesAction : public TKWAction, public TFileSystemUser {
  QUILLON_ACTION(TCustomCopyFilesAction, TKWAction)

 public:
  TCustomCopyFilesAction();

  std::string GetFileSpec() const { return fileSpec_; }
  // A new pattern with wildcards names many files: the target becomes a folder.
  void SetFileSpec(const std::string& value);
  std::string GetTarget() const { return target_; }
  void SetTarget(const std::string& value) { target_ = value; }
  bool GetForce() const { return force_; }
  void SetForce(bool value) { force_ = value; }
  bool GetTargetIsDir() const { return targetIsDir_; }
  // A file target cannot take a tree: clearing it clears Recurse.
  void SetTargetIsDir(bool value);
  bool GetFailIfExists() const { return failIfExists_; }
  void SetFailIfExists(bool value) { failIfExists_ = value; }
  bool GetOverwrite() const { return overwrite_; }
  void SetOverwrite(bool value) { overwrite_ = value; }
  bool GetOverwriteReadOnly() const { return overwriteReadOnly_; }
  void SetOverwriteReadOnly(bool value) { overwriteReadOnly_ = value; }
  bool GetRecurse() const { return recurse_; }
  // A tree goes into a folder: setting it sets TargetIsDir.
  void SetRecurse(bool value);
  bool GetClearAttributes() const { return clearAttributes_; }
  void SetClearAttributes(bool value) { clearAttributes_ = value; }
  bool GetFailIfZeroFiles() const { return failIfZeroFiles_; }
  void SetFailIfZeroFiles(bool value) { failIfZeroFiles_ = value; }
  int32_t GetFilesAffected() const { return filesAffected_; }
  bool GetLogFilesAffected() const { return logFilesAffected_; }
  void SetLogFilesAffected(bool value) { logFilesAffected_ = value; }

  virtual std::string Verb() const = 0;
  virtual std::string VerbTrans() const = 0;
  virtual std::string VerbPast() const = 0;

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;

 protected:
  // A source or target name as messages quote it.
  // Names found on the disk, with their control characters written out.
  std::string ShownSource(const std::string& path) { return ShownName(ShownDerivedText(*this, path, fileSpec_, sourceSpec_)); }
  std::string ShownTarget(const std::string& path) { return ShownName(ShownDerivedText(*this, path, target_, targetSpec_)); }
  bool Execute() override;
  // What the walk has just learnt about a file and its target.
  struct TWalkFacts {
    bool SourceIsFile = false;     // a regular file is there
    bool TargetFolderMade = false;  // this run made the target's folder
  };
  // The work on one file: 0, or the errno value of the failure. newTargetOnly: fail with EEXIST
  // rather than touch a target there.
  virtual int DoCopyMove(const std::string& source, const std::string& destination, const TWalkFacts& facts,
                         bool newTargetOnly) = 0;
  // Whether the work reads each source: such an action skips a pipe or a device.
  virtual bool OpensSources() const = 0;
  // Whether the work is first tried as if the target were new, and the target looked at only
  // when that does not go through.
  virtual bool TriesNewTargetFirst() const = 0;
  // The options of a first try that may run ahead of the walk on other threads (a copy's),
  // or none where each file's work runs on the walk's thread.
  virtual std::optional<TCopyOptions> FirstTryAhead(const TWalkFacts&) { return std::nullopt; }
  // Reports a file's progress when its percentage changed, its start first.
  void Progress(int64_t transferred, int64_t total);

 private:
  bool Walk(const std::string& spec, const std::string& target, bool topLevel, TMessageGroupScope& group);
  // One file from start to end on this thread; false once it failed.
  bool ProcessFile(const std::string& source, const std::string& destination, const TWalkFacts& facts,
                   TMessageGroupScope& group);
  // One file's first try started on the pipeline; the oldest reported once the pipeline is full.
  bool StartAhead(const std::string& source, const std::string& destination, const TWalkFacts& facts,
                  TMessageGroupScope& group);
  // Waits for the oldest first try started and goes on with its file as ProcessFile would.
  bool ReportOldest(TMessageGroupScope& group);
  // Reports every file started, so that what comes next is said after them.
  bool Settle(TMessageGroupScope& group);
  void BeginFile(const std::string& source, const std::string& destination);
  // After the first try: a target there is dealt with as the policy says, then the file is
  // counted and reported.
  bool FinishFile(const std::string& source, const std::string& destination, const TWalkFacts& facts, bool newFirst,
                  int error, TMessageGroupScope& group);
  bool Fail(TMessageGroupScope& group, const std::string& source, const std::string& destination,
            const std::string& reason);
  // Reports the start of the file's work, once.
  void ShowProgress();

  std::string fileSpec_;
  std::string target_;
  bool force_ = false;
  bool targetIsDir_ = false;
  bool failIfExists_ = false;
  bool overwrite_ = true;
  bool overwriteReadOnly_ = false;
  bool recurse_ = false;
  bool clearAttributes_ = false;
  bool failIfZeroFiles_ = true;
  int32_t filesAffected_ = 0;
  bool logFilesAffected_ = true;
  std::string progressText_;
  // The two specs as expanded for this run, to tell the names under them for messages.
  std::string sourceSpec_;
  std::string targetSpec_;
  int32_t lastPercent_ = 0;
  bool progressShown_ = false;  // the start of this file's work has been reported
  TOwnOutput* output_ = nullptr;  // while a run walks
  // While a run walks: the workers of the first tries, and the files started on them and not
  // reported yet, oldest first.
  struct TStartedFile {
    std::string Source;
    std::string Destination;
    TWalkFacts Facts;
  };
  TCopyPipeline* pipeline_ = nullptr;
  std::deque<TStartedFile> started_;
};

class TCopyFilesAction : public TCustomCopyFilesAction {
  QUILLON_ACTION(TCopyFilesAction, TCustomCopyFilesAction)

 public:
  static std::string GetActionName() { return "Copy File(s)"; }
  std::string Verb() const override { return "Copy"; }
  std::string VerbTrans() const override { return "Copying"; }
  std::string VerbPast() const override { return "Copied"; }
  int32_t GetHelpTopicID() override { return 554; }
  std::string GetQuickHelpFilename() override { return "Plugins\\CopyFiles.html"; }

 protected:
  int DoCopyMove(const std::string& source, const std::string& destination, const TWalkFacts& facts,
                 bool newTargetOnly) override;
  bool OpensSources() const override { return true; }
  // A copy makes a new target without a look first, and its failure tells when one is there.
  bool TriesNewTargetFirst() const override { return true; }
  std::optional<TCopyOptions> FirstTryAhead(const TWalkFacts& facts) override;

 private:
  TCopyOptions Options(const TWalkFacts& facts, bool newTargetOnly);
};

// Publishes no Recurse: a move never walks subfolders.
class TMoveFilesAction : public TCustomCopyFilesAction {
  QUILLON_ACTION(TMoveFilesAction, TCustomCopyFilesAction)

 public:
  static std::string GetActionName() { return "Move File(s)"; }
  std::string Verb() const override { return "Move"; }
  std::string VerbTrans() const override { return "Moving"; }
  std::string VerbPast() const override { return "Moved"; }
  int32_t GetHelpTopicID() override { return 555; }
  std::string GetQuickHelpFilename() override { return "Plugins\\MoveFiles.html"; }

 protected:
  int DoCopyMove(const std::string& source, const std::string& destination, const TWalkFacts& facts,
                 bool newTargetOnly) override;
  // A rename reads nothing; across file systems the layer moves only regular files.
  bool OpensSources() const override { return false; }
  bool TriesNewTargetFirst() const override { return false; }
};

}  // namespace quillon

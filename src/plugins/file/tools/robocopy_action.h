// The robocopy actions: a copy of a folder tree, a mirror, a move and a run of saved job files,
// each a command line for the robocopy program the machine's options name; robocopy's exit
// code is read as a set of flags, below 4 meaning success.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/base/datetime.h"
#include "core/base/reflection/enum_info.h"
#include "core/base/reflection/set.h"
#include "core/base/string_list.h"
#include "plugins/file/tools/command_tool_action.h"

namespace quillon {

// The parts of a file that a copy carries over. The copy action maps each value to its "/COPY:"
// letter by an explicit table, so a new value needs a row there.
QUILLON_ENUM(TRobocopyCopyFlags, cfData, cfAttrib, cfTimestamps, cfSecurity, cfOwnership, cfAuditing)
QUILLON_ENUM(TRobocopyAttribs, aReadOnly, aSystem, aNotContentIndexed, aArchive, aHidden, aTemporary, aCompressed,
             aOffline, aEncrypted)

using TRobocopyCFSet = TSet<TRobocopyCopyFlags>;
// All nine attributes, and the first six (aReadOnly to aTemporary).
using TRobocopyAttribFullSet = TSet<TRobocopyAttribs>;
using TRobocopyAttribSet = TSet<TRobocopyAttribs>;

// The letter robocopy names an attribute by.
char RobocopyAttribLetter(TRobocopyAttribs attribute);

// The common part: folders, retries, extra arguments, logging switches and the log file.
class TKWRobocopyAction : public TKWCommandToolAction {
  QUILLON_ACTION(TKWRobocopyAction, TKWCommandToolAction)

 public:
  TKWRobocopyAction();
  ~TKWRobocopyAction() override;

  static std::string GetActionName() { return "Robocopy"; }
  // The word for the description line; the mirror and move actions replace it, the others keep
  // "Copy".
  virtual std::string GetVerb() { return "Copy"; }

  std::string SourceDir;
  std::string DestDir;
  // Retries for each failed copy, and below it the wait between them in seconds. Both switches are
  // always written, because robocopy's own defaults are a million retries and 30 seconds.
  int32_t Retries = 10;
  int32_t RetryWaitSec = 30;
  // The action keeps ownership; callers may edit the list through the pointer but must not delete
  // it.
  TStringList* GetExtraCmdLine() const { return extraCmdLine_.get(); }
  const TStringList& ExtraCmdLineLines() const { return *extraCmdLine_; }
  bool ReportExtraFiles = false;
  bool VerboseOutput = false;
  bool DisplayFileTimestamps = false;
  bool DisplayFullPathnames = false;
  bool SuppressFileClasses = false;
  bool SuppressFileDirSizes = false;
  bool DisableLoggingDirNames = false;
  bool DisableLoggingFileNames = false;
  bool DisableLoggingJobHeader = false;
  bool DisableLoggingJobSummary = false;
  // Empty after expansion means no log file; AppendToLogFile then has no effect.
  std::string LogFile;
  bool AppendToLogFile = false;

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  int32_t GetHelpTopicID() override { return 3250; }

  // The text robocopy's quoting wants: outer quotes of either kind dropped, then double
  // quotes around a text with a blank.
  static std::string QuoteIfBlank(std::string text);

 protected:
  // Returns false when a text fails to expand or a needed entry is absent. An override calls its
  // base first and stops if that returns false.
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetExecutable() override;
  // An empty folder, whatever the executable is: the robocopy actions name no starting folder of
  // their own.
  std::string GetStartingDir(const std::string& /*executable*/) override { return {}; }
  void BeforeExecute(ICommandLineBuilder& builder) override;
  // Turns the exit code into a message and the success of the action; robocopy uses nonzero codes
  // for good runs too, so a plain test for 0 would reject a successful copy.
  bool InterpretResult(int32_t exitCode) override;
  // A hook for file names, called between the folders and the switches. The base adds none and
  // reports success.
  virtual bool AddFilesParameter(ICommandLineBuilder& /*builder*/) { return true; }

  // Expands the entries of a list under caption + entry and joins the non-empty ones, each
  // quoted if blank; false when an entry failed to expand.
  bool JoinedEntries(const TStringList& list, const std::string& caption, bool dropTrailingDelimiter,
                     TToolText& joined);

 private:
  // Expands one folder and adds it as a quoted-if-needed argument; false when the expansion
  // failed.
  bool AddFolder(ICommandLineBuilder& builder, const std::string& caption, const std::string& text);

  // Further arguments, one text to a line, each expanded on its own.
  std::unique_ptr<TStringList> extraCmdLine_;
};

// Runs saved job files on top of the common switches. It derives from the common part directly, so
// it has none of the selection and filter properties.
class TKWRobocopyJobAction : public TKWRobocopyAction {
  QUILLON_ACTION(TKWRobocopyJobAction, TKWRobocopyAction)

 public:
  TKWRobocopyJobAction();
  ~TKWRobocopyJobAction() override;

  static std::string GetActionName() { return "Run Robocopy Job"; }
  std::string GetQuickHelpFilename() override { return "Plugins\\RobocopyJob.html"; }
  int32_t GetHelpTopicID() override { return 3251; }

  TStringList* GetJobFiles() const { return jobFiles_.get(); }
  const TStringList& JobFilesLines() const { return *jobFiles_; }

 protected:
  // Also fails, with a logged error, when the job list is empty.
  bool GetCommandLine(ICommandLineBuilder& builder) override;

 private:
  // Created in the constructor and never null afterwards; each line that is not empty becomes a
  // "/JOB:" switch.
  std::unique_ptr<TStringList> jobFiles_;
};

// The selection and filter switches of the copy, mirror and move types.
class TKWRobocopyMainAction : public TKWRobocopyAction {
  QUILLON_ACTION(TKWRobocopyMainAction, TKWRobocopyAction)

 public:
  TKWRobocopyMainAction();
  ~TKWRobocopyMainAction() override;

  // Turns the set below on or off, so a choice of attributes can be kept while it is not in use.
  bool DoIncludeUsingAttrib = false;
  TRobocopyAttribFullSet IncludeFilesAttrib;
  bool OnlyArchiveFilesAndClearArchiveBit = false;
  bool IncludeTaggedSame = false;
  bool IncludeTaggedTweaked = false;
  // File names or patterns to copy; an empty list leaves the choice to robocopy, which takes all
  // files.
  TStringList* GetIncludeFiles() const { return includeFiles_.get(); }
  const TStringList& IncludeFilesLines() const { return *includeFiles_; }
  TRobocopyAttribFullSet ExcludeFilesAttrib;
  bool ExcludeJunctionPoints = false;
  TStringList* GetExcludeFiles() const { return excludeFiles_.get(); }
  const TStringList& ExcludeFilesLines() const { return *excludeFiles_; }
  TStringList* GetExcludeDirs() const { return excludeDirs_.get(); }
  const TStringList& ExcludeDirsLines() const { return *excludeDirs_; }
  bool ExcludeTaggedChanged = false;
  bool ExcludeTaggedNewer = false;
  bool ExcludeTaggedOlder = false;
  bool ExcludeTaggedExtra = false;
  bool ExcludeTaggedLonely = false;
  // The flag and its size work together: the limit applies only with the flag set and a size above
  // 0.
  bool ExcludeLargeFiles = false;
  uint32_t MaxFileSizeBytes = 0;
  bool ExcludeSmallFiles = false;
  uint32_t MinFileSizeBytes = 0;
  // Each age filter has four fields: a switch for the filter, a number of days, a date, and the
  // choice between the two. With the last one false, as it starts, the date is used and the days
  // are ignored.
  bool ExcludeOldFiles = false;
  uint32_t MaxAgeDays = 0;
  TDateTime MaxAgeDate = 0;
  bool UseMaxAgeDays = false;
  bool ExcludeNewFiles = false;
  uint32_t MinAgeDays = 0;
  TDateTime MinAgeDate = 0;
  bool UseMinAgeDays = false;
  // The LAD filters go by the date of last access, where the age filters above go by the age of
  // the file.
  bool ExcludeLADOldFiles = false;
  uint32_t MaxLADDays = 0;
  TDateTime MaxLADDate = 0;
  bool UseMaxLADDays = false;
  bool ExcludeLADNewFiles = false;
  uint32_t MinLADDays = 0;
  TDateTime MinLADDate = 0;
  bool UseMinLADDays = false;
  bool OnlyListFiles = false;
  bool WaitForSharesToBeDefined = false;
  uint32_t DelayToFreeUpBandwidth = 0;
  // Off here, but the copy action's constructor turns it on.
  bool IncludeSubDirs = false;
  // Has an effect only together with IncludeSubDirs.
  bool IncludeEmptyDirs = false;

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  // Writes the included names; the base command line calls it at the right place, so a derived
  // class must not call it again.
  bool AddFilesParameter(ICommandLineBuilder& builder) override;

 private:
  std::unique_ptr<TStringList> includeFiles_;
  std::unique_ptr<TStringList> excludeFiles_;
  std::unique_ptr<TStringList> excludeDirs_;
};

// The plain copy: the filters, plus what to copy of each file and which attributes to change on
// the result.
class TKWRobocopyCopyAction : public TKWRobocopyMainAction {
  QUILLON_ACTION(TKWRobocopyCopyAction, TKWRobocopyMainAction)

 public:
  TKWRobocopyCopyAction();

  static std::string GetActionName() { return "Robocopy"; }
  std::string GetQuickHelpFilename() override { return "Plugins\\RobocopyCopy.html"; }
  int32_t GetHelpTopicID() override { return 3252; }

  // Data, attributes and timestamps; the same set is stated as the property's default and must be
  // kept equal.
  TRobocopyCFSet CopyFlags{cfData, cfAttrib, cfTimestamps};
  TRobocopyAttribSet GetSetAttribInCopiedFiles() const { return setAttrib_; }
  // Only the first six attributes belong to these sets.
  void SetSetAttribInCopiedFiles(TRobocopyAttribSet value);
  TRobocopyAttribSet GetTurnOffAttribInCopiedFiles() const { return turnOffAttrib_; }
  // Masks its value as the setter above does. The two sets are independent, so an attribute in
  // both gets both an "/A+:" and an "/A-:" switch.
  void SetTurnOffAttribInCopiedFiles(TRobocopyAttribSet value);
  bool FATFileNames = false;
  bool FATFileTimes = false;
  bool RestartableMode = false;

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;

 private:
  // Holds only the first six attributes, because the setter is the one way in and masks the value.
  TRobocopyAttribSet setAttrib_;
  TRobocopyAttribSet turnOffAttrib_;
};

// Adds no properties to the filters; the difference from a copy is one switch at the end of the
// line.
class TKWRobocopyMirrorAction : public TKWRobocopyMainAction {
  QUILLON_ACTION(TKWRobocopyMirrorAction, TKWRobocopyMainAction)

 public:
  static std::string GetActionName() { return "Robocopy Mirror"; }
  std::string GetVerb() override { return "Mirror"; }
  std::string GetQuickHelpFilename() override { return "Plugins\\RobocopyMirror.html"; }
  int32_t GetHelpTopicID() override { return 3253; }

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
};

// Copies and then deletes from the source. The filters still apply, so files they leave out are
// not moved.
class TKWRobocopyMoveAction : public TKWRobocopyMainAction {
  QUILLON_ACTION(TKWRobocopyMoveAction, TKWRobocopyMainAction)

 public:
  static std::string GetActionName() { return "Robocopy Move"; }
  std::string GetVerb() override { return "Move"; }
  std::string GetQuickHelpFilename() override { return "Plugins\\RobocopyMove.html"; }
  int32_t GetHelpTopicID() override { return 3254; }

  // True keeps the source folders and removes only the moved files; false, the starting value,
  // removes the folders as well.
  bool PreserveSourceDirTree = false;

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
};

}  // namespace quillon

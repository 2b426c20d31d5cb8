/*
 * Builds the robocopy command line in layers and judges the exit code of the run. Each
 * GetCommandLine first calls the one of its base class and then appends its own switches, so the
 * folders come first, then the file names, the common and logging switches, the filters, and last
 * what makes the run a copy, a mirror or a move. A false from one layer ends the whole chain, and
 * the builder may then hold only part of a line. User texts are expanded into a value and a shown
 * form, which are edited side by side so that the log matches the real line.
 */
#include "plugins/file/tools/robocopy_action.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "plugins/file/tools/robocopy_options.h"
#include "plugins/file/tools/tool_text.h"

namespace quillon {

namespace {

// Keeps bits 0 to 5, the six attributes the copy action can set or turn off. It must agree with
// the loops over six entries in that action's GetCommandLine.
constexpr uint64_t kSixAttributes = 0x3F;
// The order in which attribute switches are written. The first six entries must stay the six that
// can be changed on copied files, because the copy action walks only that far; the filters walk
// all nine.
constexpr TRobocopyAttribs kAttributeOrder[] = {aReadOnly, aSystem,     aNotContentIndexed, aArchive, aHidden,
                                                aTemporary, aCompressed, aOffline,           aEncrypted};

// Both slash kinds count, and an empty path is tested first because back() on an empty string is
// undefined.
bool RoboEndsWithDelimiter(const std::string& path) { return !path.empty() && (path.back() == '/' || path.back() == '\\'); }

// Removes one delimiter at most: "C:\My Dir\" becomes "C:\My Dir", and a text without one is left
// alone.
void RoboDropTrailingDelimiter(std::string& path) {
  if (RoboEndsWithDelimiter(path)) path.pop_back();
}

// "YYYYMMDD", as robocopy's age switches read a date.
std::string RobocopyDate(TDateTime value) {
  // The zero padding keeps the month and day at two digits, so month 3 is written 03 and a
  // four-digit year gives eight characters, which fit the buffer with the closing null.
  int year = 0, month = 0, day = 0;
  DecodeDate(value, year, month, day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
  return text;
}

// A switch without a separate value: the whole text goes in as the argument name with an empty
// value and no quoting. A letter that belongs to the switch, as in "/XA:H", must already be part
// of the text.
void RoboAddSwitch(ICommandLineBuilder& builder, const std::string& text) { builder.AddArgument(text, "", TQuoted::qtNone); }

}  // namespace

// Uses the enum value as an index into the letters, so the string must keep the order of
// TRobocopyAttribs: aArchive is 3 and gives 'A'. A new attribute needs its letter at the same
// place.
char RobocopyAttribLetter(TRobocopyAttribs attribute) {
  static constexpr char kLetters[] = "RSNAHTCOE";
  return kLetters[static_cast<int>(attribute)];
}

// ---- The common part.

QUILLON_IMPLEMENT_CLASS(TKWRobocopyAction) {
  using T = TKWRobocopyAction;
  c.Property("SourceDir", &T::SourceDir);
  c.Property("DestDir", &T::DestDir);
  // The defaults stated in this block repeat the starting values of the fields, 10 and 30; change
  // both places together.
  c.Property("Retries", &T::Retries).Default(10);
  c.Property("RetryWaitSec", &T::RetryWaitSec).Default(30);
  // The list properties are bound to accessors that return a reference to the owned list, which
  // the constructor has already created.
  c.Property("ExtraCmdLine", &T::ExtraCmdLineLines);
  c.Property("HideWindow", &T::GetHideWindow, &T::SetHideWindow).Default(true);
  c.Property("ReportExtraFiles", &T::ReportExtraFiles);
  c.Property("VerboseOutput", &T::VerboseOutput);
  c.Property("DisplayFileTimestamps", &T::DisplayFileTimestamps);
  c.Property("DisplayFullPathnames", &T::DisplayFullPathnames);
  c.Property("SuppressFileClasses", &T::SuppressFileClasses);
  c.Property("SuppressFileDirSizes", &T::SuppressFileDirSizes);
  c.Property("DisableLoggingDirNames", &T::DisableLoggingDirNames);
  c.Property("DisableLoggingFileNames", &T::DisableLoggingFileNames);
  c.Property("DisableLoggingJobHeader", &T::DisableLoggingJobHeader);
  c.Property("DisableLoggingJobSummary", &T::DisableLoggingJobSummary);
  c.Property("LogFile", &T::LogFile);
  c.Property("AppendToLogFile", &T::AppendToLogFile);
}

// The list is created here and kept for the life of the action, so the accessors can dereference
// it without a null test.
TKWRobocopyAction::TKWRobocopyAction() : extraCmdLine_(std::make_unique<TStringList>()) {
  // The program's output is captured while it runs, which is why GetCommandLine adds "/TEE" when a
  // log file takes the output.
  SetCaptureOutput(true);
  SetLiveCapture(true);
  // Robocopy's error stream is logged as errors, line by line.
  SetRedirectStdErr(true);
}

TKWRobocopyAction::~TKWRobocopyAction() = default;

// Shows the folders as typed, before expansion. The verb is virtual, so a mirror reads "[ Mirror A
// to B ]" where a copy has "Copy".
std::string TKWRobocopyAction::GetFormattedDescription() {
  return InternalGetActionName() + " [ " + GetVerb() + " " + SourceDir + " to " + DestDir + " ]";
}

// Checks everything before returning, so that one pass reports all the missing settings. Only the
// unexpanded texts are tested; a folder given as an expression is expanded later, in AddFolder.
bool TKWRobocopyAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool valid = true;
  const auto options = RobocopyOptions();
  // The options object may be null; the short-circuit keeps the path from being read then, and the
  // same error covers both cases.
  if (!options || options->GetRobocopyPath().empty()) {
    error->AddError("Robocopy Options", "The Robocopy.exe file path has not been specified", options);
    valid = false;
  }
  if (SourceDir.empty()) {
    error->AddError("Source Directory", "The source directory must be specified", nullptr);
    valid = false;
  }
  if (DestDir.empty()) {
    error->AddError("Destination Directory", "The destination directory must be specified", nullptr);
    valid = false;
  }
  return valid;
}

// Gives an empty path when there are no options, the state that Validate reports.
std::string TKWRobocopyAction::GetExecutable() {
  const auto options = RobocopyOptions();
  return options ? options->GetRobocopyPath() : std::string();
}

// The base step runs first, then the line is logged in its log form, not as the raw arguments.
void TKWRobocopyAction::BeforeExecute(ICommandLineBuilder& builder) {
  TKWCommandToolAction::BeforeExecute(builder);
  SendMessage("Calling Robocopy with command line: " + GetParametersStrToLog(builder), TStatusTag::Information);
}

// Logs a message for an exit code that is exactly one flag, or zero, and returns success for codes
// below 4. Code 3, copied files plus extra files, is a success without a message here; code 9,
// copied files plus failed copies, is a failure.
bool TKWRobocopyAction::InterpretResult(int32_t exitCode) {
  // Made unsigned so that a negative exit code fails the test below: -1 becomes 4294967295, which
  // is not under 4.
  const uint32_t code = static_cast<uint32_t>(exitCode);
  switch (code) {
    case 0: SendMessage("Done - No changes", TStatusTag::Success); break;
    case 1: SendMessage("Done - Copy successful", TStatusTag::Success); break;
    case 2: SendMessage("Done - Extra files", TStatusTag::Success); break;
    case 4: SendMessage("Done - Mismatches", TStatusTag::Error); break;
    case 8: SendMessage("Done - Failed Copies", TStatusTag::Error); break;
    case 16: SendMessage("Done - Fatal Error", TStatusTag::Error); break;
    default: break;
  }
  return code < 4;
}

std::string TKWRobocopyAction::QuoteIfBlank(std::string text) { return QuoteArgumentText(text, TQuoted::qtAutoDouble); }

// Builds one text from many entries, each quoted separately, so that robocopy sees separate names.
// The entries a*.txt and my file.doc give a*.txt "my file.doc". An expansion failure returns false
// at once, with the joined text only partly filled.
bool TKWRobocopyAction::JoinedEntries(const TStringList& list, const std::string& caption,
                                      bool dropTrailingDelimiter, TToolText& joined) {
  joined = {};
  for (int i = 0; i < list.Count(); ++i) {
    TToolText entry;
    if (!ExpandToolText(caption + list[i], list[i], false, entry)) return false;
    // The delimiter goes before the quotes are added, otherwise it would stand in front of the
    // closing quote. It also precedes the empty test, so an entry that is only a backslash is
    // skipped.
    if (dropTrailingDelimiter) {
      RoboDropTrailingDelimiter(entry.Value);
      RoboDropTrailingDelimiter(entry.Shown);
    }
    if (entry.Value.empty()) continue;
    // The separator is chosen from the real value and used for both texts, which keeps their
    // entries in step.
    const char* separator = joined.Value.empty() ? "" : " ";
    joined.Value += separator + QuoteIfBlank(entry.Value);
    joined.Shown += separator + QuoteIfBlank(entry.Shown);
  }
  return true;
}

// Used for source and destination alike, so both follow the same rule for blanks. The test looks
// at the expanded value, because a variable may bring in a blank that the typed text lacks.
bool TKWRobocopyAction::AddFolder(ICommandLineBuilder& builder, const std::string& caption, const std::string& text) {
  TToolText folder;
  if (!ExpandToolText(caption, text, true, folder)) return false;
  // robocopy would read a trailing backslash before the closing quote as an escaped quote.
  if (folder.Value.find(' ') != std::string::npos) {
    RoboDropTrailingDelimiter(folder.Value);
    RoboDropTrailingDelimiter(folder.Shown);
  }
  AddToolArgument(builder, "", folder, TQuoted::qtAutoDouble);
  return true;
}

// Lays down the part of the line that all the robocopy actions share. Derived classes call it
// first, since robocopy expects source, destination and file names in that order before the
// switches.
bool TKWRobocopyAction::GetCommandLine(ICommandLineBuilder& builder) {
  // No separator between a name and its value: the names below carry their own colon, so "/R:" and
  // 10 are meant to read "/R:10".
  builder.SetDefValueSep("");
  if (!AddFolder(builder, "Source Dir", SourceDir)) return false;
  if (!AddFolder(builder, "Destination Dir", DestDir)) return false;
  // A virtual call: the actions with filters put their file names here, directly after the
  // folders, while the job action adds nothing.
  if (!AddFilesParameter(builder)) return false;
  // Turns off robocopy's percentage progress, which would otherwise fill the captured output.
  RoboAddSwitch(builder, "/NP");
  builder.AddArgument("/R:", std::to_string(Retries), TQuoted::qtNone);
  builder.AddArgument("/W:", std::to_string(RetryWaitSec), TQuoted::qtNone);
  for (int i = 0; i < extraCmdLine_->Count(); ++i) {
    TToolText words;
    if (!ExpandToolText("Extra Command Line line " + std::to_string(i), (*extraCmdLine_)[i], false, words)) {
      return false;
    }
    // An extra line may hold several switches, so it is added as words and not as one quoted
    // argument. A line that expands to nothing is left out.
    if (!words.Value.empty()) AddToolWords(builder, words);
  }
  const std::pair<bool, const char*> switches[] = {
      {SuppressFileDirSizes, "/NS"},    {DisableLoggingJobHeader, "/NJH"}, {DisableLoggingFileNames, "/NFL"},
      {DisableLoggingDirNames, "/NDL"}, {DisableLoggingJobSummary, "/NJS"}, {DisplayFileTimestamps, "/TS"},
      {SuppressFileClasses, "/NC"},     {VerboseOutput, "/V"},              {DisplayFullPathnames, "/FP"},
      {ReportExtraFiles, "/X"},
  };
  // The table order fixes the order on the command line; a switch is written only when its flag is
  // set.
  for (const auto& [set, text] : switches) {
    if (set) RoboAddSwitch(builder, text);
  }
  TToolText log;
  if (!ExpandToolText("Log file", LogFile, false, log)) return false;
  if (!log.Value.empty()) {
    // "/LOG+:" adds to an existing log, "/LOG:" overwrites it. With a log file robocopy stops
    // writing to the console, so "/TEE" is needed to keep output for the capture.
    AddToolArgument(builder, AppendToLogFile ? "/LOG+:" : "/LOG:", log, TQuoted::qtAutoDouble);
    RoboAddSwitch(builder, "/TEE");
  }
  return true;
}

// ---- Jobs.

QUILLON_IMPLEMENT_CLASS(TKWRobocopyJobAction) {
  ActionSummary(c, "Runs a robocopy job file with the robocopy program.");
  c.Property("JobFiles", &TKWRobocopyJobAction::JobFilesLines);
}

TKWRobocopyJobAction::TKWRobocopyJobAction() : jobFiles_(std::make_unique<TStringList>()) {}
TKWRobocopyJobAction::~TKWRobocopyJobAction() = default;

// Adds one "/JOB:" switch for each job file after the common part. Source and destination are
// still written, because the base call does that for every robocopy action.
bool TKWRobocopyJobAction::GetCommandLine(ICommandLineBuilder& builder) {
  if (!TKWRobocopyAction::GetCommandLine(builder)) return false;
  if (jobFiles_->Count() == 0) {
    SendMessage("Error : No Robocopy jobs have been specified. To run Robocopy without jobs, use the \"Robocopy\" "
                "action.",
                TStatusTag::Error);
    return false;
  }
  for (int i = 0; i < jobFiles_->Count(); ++i) {
    TToolText job;
    // The number in the caption counts from 0, so the first job file is "Jobfile 0".
    if (!ExpandToolText("Jobfile " + std::to_string(i), (*jobFiles_)[i], false, job)) return false;
    if (!job.Value.empty()) AddToolArgument(builder, "/JOB:", job, TQuoted::qtAutoDouble);
  }
  return true;
}

// ---- Selection and filters.

QUILLON_IMPLEMENT_CLASS(TKWRobocopyMainAction) {
  using T = TKWRobocopyMainAction;
  c.Property("DoIncludeUsingAttrib", &T::DoIncludeUsingAttrib);
  // The full and the six-attribute set are aliases of one C++ type, so the type alone cannot tell
  // them apart and the name is given here.
  c.Property("IncludeFilesAttrib", &T::IncludeFilesAttrib).TypeName("TRobocopyAttribFullSet");
  c.Property("OnlyArchiveFilesAndClearArchiveBit", &T::OnlyArchiveFilesAndClearArchiveBit);
  c.Property("IncludeTaggedSame", &T::IncludeTaggedSame);
  c.Property("IncludeTaggedTweaked", &T::IncludeTaggedTweaked);
  c.Property("IncludeFiles", &T::IncludeFilesLines);
  c.Property("ExcludeFilesAttrib", &T::ExcludeFilesAttrib).TypeName("TRobocopyAttribFullSet");
  c.Property("ExcludeJunctionPoints", &T::ExcludeJunctionPoints);
  c.Property("ExcludeFiles", &T::ExcludeFilesLines);
  c.Property("ExcludeDirs", &T::ExcludeDirsLines);
  c.Property("ExcludeTaggedChanged", &T::ExcludeTaggedChanged);
  c.Property("ExcludeTaggedNewer", &T::ExcludeTaggedNewer);
  c.Property("ExcludeTaggedOlder", &T::ExcludeTaggedOlder);
  c.Property("ExcludeTaggedExtra", &T::ExcludeTaggedExtra);
  c.Property("ExcludeTaggedLonely", &T::ExcludeTaggedLonely);
  c.Property("ExcludeLargeFiles", &T::ExcludeLargeFiles);
  c.Property("MaxFileSizeBytes", &T::MaxFileSizeBytes);
  c.Property("ExcludeSmallFiles", &T::ExcludeSmallFiles);
  c.Property("MinFileSizeBytes", &T::MinFileSizeBytes);
  c.Property("ExcludeOldFiles", &T::ExcludeOldFiles);
  c.Property("MaxAgeDays", &T::MaxAgeDays);
  // The field is a TDateTime; the type name marks it as a date, and only year, month and day reach
  // the command line.
  c.Property("MaxAgeDate", &T::MaxAgeDate).TypeName("TDate");
  c.Property("UseMaxAgeDays", &T::UseMaxAgeDays);
  c.Property("ExcludeNewFiles", &T::ExcludeNewFiles);
  c.Property("MinAgeDays", &T::MinAgeDays);
  c.Property("MinAgeDate", &T::MinAgeDate).TypeName("TDate");
  c.Property("UseMinAgeDays", &T::UseMinAgeDays);
  c.Property("ExcludeLADOldFiles", &T::ExcludeLADOldFiles);
  c.Property("MaxLADDays", &T::MaxLADDays);
  c.Property("MaxLADDate", &T::MaxLADDate).TypeName("TDate");
  c.Property("UseMaxLADDays", &T::UseMaxLADDays);
  c.Property("ExcludeLADNewFiles", &T::ExcludeLADNewFiles);
  c.Property("MinLADDays", &T::MinLADDays);
  c.Property("MinLADDate", &T::MinLADDate).TypeName("TDate");
  c.Property("UseMinLADDays", &T::UseMinLADDays);
  c.Property("OnlyListFiles", &T::OnlyListFiles);
  c.Property("WaitForSharesToBeDefined", &T::WaitForSharesToBeDefined);
  c.Property("DelayToFreeUpBandwidth", &T::DelayToFreeUpBandwidth);
  c.Property("IncludeSubDirs", &T::IncludeSubDirs);
  c.Property("IncludeEmptyDirs", &T::IncludeEmptyDirs);
}

TKWRobocopyMainAction::TKWRobocopyMainAction()
    : includeFiles_(std::make_unique<TStringList>()),
      excludeFiles_(std::make_unique<TStringList>()),
      excludeDirs_(std::make_unique<TStringList>()) {}

TKWRobocopyMainAction::~TKWRobocopyMainAction() = default;

// Called from the base GetCommandLine, not from the one below. With no names nothing is added, and
// robocopy then takes all files.
bool TKWRobocopyMainAction::AddFilesParameter(ICommandLineBuilder& builder) {
  TToolText joined;
  if (!JoinedEntries(*includeFiles_, "Include file: ", false, joined)) return false;
  if (joined.Value.empty()) return true;
  joined.Value += ' ';
  joined.Shown += ' ';
  AddToolWords(builder, joined);
  return true;
}

// Adds the filters after the common part. A derived action calls this and then appends its own
// switches.
bool TKWRobocopyMainAction::GetCommandLine(ICommandLineBuilder& builder) {
  if (!TKWRobocopyAction::GetCommandLine(builder)) return false;
  if (IncludeSubDirs) {
    RoboAddSwitch(builder, "/S");
    // Empty folders count only when subfolders are included; IncludeEmptyDirs alone changes
    // nothing.
    if (IncludeEmptyDirs) RoboAddSwitch(builder, "/E");
  }
  for (TRobocopyAttribs attribute : kAttributeOrder) {
    // One switch for each chosen attribute: read-only and archive give "/IA:R" and then "/IA:A".
    // The set is ignored while DoIncludeUsingAttrib is off; the exclusion set below has no such
    // flag and is off when empty.
    if (DoIncludeUsingAttrib && IncludeFilesAttrib.Contains(attribute)) {
      RoboAddSwitch(builder, std::string("/IA:") + RobocopyAttribLetter(attribute));
    }
  }
  for (TRobocopyAttribs attribute : kAttributeOrder) {
    if (ExcludeFilesAttrib.Contains(attribute)) RoboAddSwitch(builder, std::string("/XA:") + RobocopyAttribLetter(attribute));
  }
  const std::pair<bool, const char*> exclusions[] = {
      {OnlyArchiveFilesAndClearArchiveBit, "/M"}, {ExcludeJunctionPoints, "/XJ"}, {ExcludeTaggedChanged, "/XC"},
      {ExcludeTaggedNewer, "/XN"},                {ExcludeTaggedOlder, "/XO"},    {ExcludeTaggedExtra, "/XX"},
      {ExcludeTaggedLonely, "/XL"},
  };
  for (const auto& [set, text] : exclusions) {
    if (set) RoboAddSwitch(builder, text);
  }
  // A size limit needs both its flag and a number other than 0, so a flag set with the size left
  // at 0 writes no switch.
  if (ExcludeLargeFiles && MaxFileSizeBytes != 0) builder.AddArgument("/MAX:", std::to_string(MaxFileSizeBytes), TQuoted::qtNone);
  if (ExcludeSmallFiles && MinFileSizeBytes != 0) builder.AddArgument("/MIN:", std::to_string(MinFileSizeBytes), TQuoted::qtNone);
  // One row for each of the four age limits, so that the choice between days and a date is written
  // only once.
  struct TAgeFilter {
    bool set;
    const char* name;
    bool useDays;
    uint32_t days;
    TDateTime date;
  };
  const TAgeFilter ages[] = {
      {ExcludeOldFiles, "/MAXAGE:", UseMaxAgeDays, MaxAgeDays, MaxAgeDate},
      {ExcludeNewFiles, "/MINAGE:", UseMinAgeDays, MinAgeDays, MinAgeDate},
      {ExcludeLADOldFiles, "/MAXLAD:", UseMaxLADDays, MaxLADDays, MaxLADDate},
      {ExcludeLADNewFiles, "/MINLAD:", UseMinLADDays, MinLADDays, MinLADDate},
  };
  for (const TAgeFilter& age : ages) {
    if (!age.set) continue;
    // Robocopy takes both forms in the same switch: 30 days gives "/MAXAGE:30", while a date is
    // written as eight digits. Unlike the sizes, 0 days is still written when the filter is on.
    builder.AddArgument(age.name, age.useDays ? std::to_string(age.days) : RobocopyDate(age.date), TQuoted::qtNone);
  }
  TToolText files, dirs;
  if (!JoinedEntries(*excludeFiles_, "Exclude file: ", false, files)) return false;
  // Robocopy reads the names after "/XF" up to the next switch, so the switch and its list are
  // added together. With an empty list the switch is left out as well.
  if (!files.Value.empty()) AddToolWords(builder, {"/XF " + files.Value, "/XF " + files.Shown});
  // Folders lose a trailing delimiter, files do not: "C:\My Dir\" is written as "C:\My Dir" in
  // quotes.
  if (!JoinedEntries(*excludeDirs_, "Exclude dir: ", true, dirs)) return false;
  if (!dirs.Value.empty()) AddToolWords(builder, {"/XD " + dirs.Value, "/XD " + dirs.Shown});
  const std::pair<bool, const char*> last[] = {
      {IncludeTaggedSame, "/IS"}, {IncludeTaggedTweaked, "/IT"}, {OnlyListFiles, "/L"}, {WaitForSharesToBeDefined, "/TBD"}};
  for (const auto& [set, text] : last) {
    if (set) RoboAddSwitch(builder, text);
  }
  // The gap between packets in milliseconds; 0 means no delay and no switch.
  if (DelayToFreeUpBandwidth != 0) builder.AddArgument("/IPG:", std::to_string(DelayToFreeUpBandwidth), TQuoted::qtNone);
  return true;
}

// ---- Copy, mirror, move.

QUILLON_IMPLEMENT_CLASS(TKWRobocopyCopyAction) {
  ActionSummary(c, "Copies a folder tree with the robocopy program, with options built from its properties.");
  using T = TKWRobocopyCopyAction;
  c.Property("CopyFlags", &T::CopyFlags).TypeName("TRobocopyCFSet").Default(TRobocopyCFSet{cfData, cfAttrib, cfTimestamps});
  c.Property("SetAttribInCopiedFiles", &T::GetSetAttribInCopiedFiles, &T::SetSetAttribInCopiedFiles)
      .TypeName("TRobocopyAttribSet");
  c.Property("TurnOffAttribInCopiedFiles", &T::GetTurnOffAttribInCopiedFiles, &T::SetTurnOffAttribInCopiedFiles)
      .TypeName("TRobocopyAttribSet");
  c.Property("FATFileNames", &T::FATFileNames);
  c.Property("FATFileTimes", &T::FATFileTimes);
  c.Property("RestartableMode", &T::RestartableMode);
}

// The filter base starts without subfolders; a copy takes the whole tree unless this is turned
// off.
TKWRobocopyCopyAction::TKWRobocopyCopyAction() { IncludeSubDirs = true; }

// Drops attributes outside the first six without an error: bits 0x48 masked with 0x3F leave 0x08.
void TKWRobocopyCopyAction::SetSetAttribInCopiedFiles(TRobocopyAttribSet value) {
  setAttrib_ = TRobocopyAttribSet::FromBits(value.Bits() & kSixAttributes);
}

void TKWRobocopyCopyAction::SetTurnOffAttribInCopiedFiles(TRobocopyAttribSet value) {
  turnOffAttrib_ = TRobocopyAttribSet::FromBits(value.Bits() & kSixAttributes);
}

// Adds what to copy, which attributes to change, and the file system options, after the filters.
bool TKWRobocopyCopyAction::GetCommandLine(ICommandLineBuilder& builder) {
  if (!TKWRobocopyMainAction::GetCommandLine(builder)) return false;
  std::string letters;
  const std::pair<TRobocopyCopyFlags, char> flags[] = {{cfData, 'D'},     {cfAttrib, 'A'},    {cfTimestamps, 'T'},
                                                      {cfSecurity, 'S'}, {cfOwnership, 'O'}, {cfAuditing, 'U'}};
  // The letters follow the table, not the order in which flags were set. The default set gives
  // "/COPY:DAT", and adding cfSecurity gives "/COPY:DATS".
  for (const auto& [flag, letter] : flags) {
    if (CopyFlags.Contains(flag)) letters += letter;
  }
  RoboAddSwitch(builder, "/COPY:" + letters);
  // Six, not nine: the setters have already removed the other attributes.
  for (int i = 0; i < 6; ++i) {
    if (setAttrib_.Contains(kAttributeOrder[i])) RoboAddSwitch(builder, std::string("/A+:") + RobocopyAttribLetter(kAttributeOrder[i]));
  }
  for (int i = 0; i < 6; ++i) {
    if (turnOffAttrib_.Contains(kAttributeOrder[i])) {
      RoboAddSwitch(builder, std::string("/A-:") + RobocopyAttribLetter(kAttributeOrder[i]));
    }
  }
  if (FATFileTimes) RoboAddSwitch(builder, "/FFT");
  if (FATFileNames) RoboAddSwitch(builder, "/FAT");
  if (RestartableMode) RoboAddSwitch(builder, "/Z");
  return true;
}

QUILLON_IMPLEMENT_CLASS(TKWRobocopyMirrorAction) {
  ActionSummary(c, "Makes a folder a mirror of another with the robocopy program: files not in the source are "
                   "deleted.");
}

// "/MIR" covers subfolders, empty ones included, and the removal of extra files, so the mirror
// does not depend on IncludeSubDirs.
bool TKWRobocopyMirrorAction::GetCommandLine(ICommandLineBuilder& builder) {
  if (!TKWRobocopyMainAction::GetCommandLine(builder)) return false;
  RoboAddSwitch(builder, "/MIR");
  return true;
}

QUILLON_IMPLEMENT_CLASS(TKWRobocopyMoveAction) {
  ActionSummary(c, "Moves files from one folder tree to another with the robocopy program.");
  c.Property("PreserveSourceDirTree", &TKWRobocopyMoveAction::PreserveSourceDirTree);
}

bool TKWRobocopyMoveAction::GetCommandLine(ICommandLineBuilder& builder) {
  if (!TKWRobocopyMainAction::GetCommandLine(builder)) return false;
  // "/MOV" deletes only the copied files from the source and leaves its folders; "/MOVE" deletes
  // the folders too.
  RoboAddSwitch(builder, PreserveSourceDirTree ? "/MOV" : "/MOVE");
  return true;
}

}  // namespace quillon

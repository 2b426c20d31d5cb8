// Touch File(s): sets the date, the time of day or both of the last-write time of files,
// folders or both, chosen by a pattern (optionally through subfolders) or a project file
// set. The date and time come from the action, the moment of the run or a variable.
#pragma once

#include <cstdint>
#include <string>

#include "core/actions/base_action.h"
#include "core/base/datetime.h"
#include "core/base/reflection/enum_info.h"
#include "plugins/file/files/file_action_support.h"

namespace quillon {

QUILLON_ENUM(TTouchOperation, toFiles, toDirs, toFilesDirs)

class TCustomTouchFilesAction : public TKWAction, public TFileSystemUser {
  QUILLON_ACTION(TCustomTouchFilesAction, TKWAction)

 public:
  static std::string GetActionName() { return "Touch File(s)"; }
  static std::string GetActionKeywords() { return "modified date time"; }

  TCustomTouchFilesAction();

  TDateTime DateTime = 0;
  std::string FileSpec;
  bool TouchDate = true;
  bool TouchTime = true;
  bool TouchReadOnly = false;
  bool Recurse = false;
  bool UseNow = false;
  bool LogFilesAffected = false;
  std::string FileSetName;
  bool UseFileSet = false;
  TTouchOperation TouchOperation = toFiles;
  std::string VariableName;

  int32_t GetFileCount() const { return fileCount_; }
  // DateTime in the short date and long time form; text that does not parse is ignored.
  std::string GetDateTimeAsString() const;
  void SetDateTimeAsString(const std::string& value);

  std::string GetFormattedDescription() override;
  int32_t GetHelpTopicID() override { return 980; }
  std::string GetQuickHelpFilename() override { return "Plugins\\TouchFiles.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;

 protected:
  bool Execute() override;

 private:
  // The date and time this run applies; the stored DateTime stays as the user set it.
  TDateTime RunDateTime();
  bool RunFileSet(TDateTime when);
  bool RunFileSpec(TDateTime when);
  // named: spec is what the user gave, not a folder the walk went into.
  bool Walk(const std::string& spec, TDateTime when, TMessageGroupScope& group, bool named);
  // One entry found (its kind in entry): touched when the operation takes its kind, and logged.
  bool TouchFound(const std::string& path, const TFileEntry& entry, bool followLinks, TDateTime when,
                  TMessageGroupScope& group);
  enum class TTouchResult { Touched, Skipped, Failed };
  // Skipped: a read-only entry left alone without TouchReadOnly, or a link not to be followed.
  TTouchResult TouchEntry(const std::string& path, TDateTime when, bool followLink);

  int32_t fileCount_ = 0;
  int touchError_ = 0;  // the system's error of the last entry that failed
  // The file spec as this run expanded it, which the names the messages quote start from.
  std::string spec_;
};

class TTouchFilesAction : public TCustomTouchFilesAction {
  QUILLON_ACTION(TTouchFilesAction, TCustomTouchFilesAction)
};

}  // namespace quillon

// The action that brings a file set into its project: owns the set as a stored child,
// registers it under its name, and at run time evaluates it and logs what it found.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/actions/base_action.h"
#include "core/actions/objects/defined_project_object.h"
#include "core/base/variant.h"

namespace quillon {

class IKWFileSet;

class TKWFileSetDefineAction : public TKWAction {
  QUILLON_ACTION(TKWFileSetDefineAction, TKWAction)

 public:
  // Holds a new, empty set until loading attaches the stored one.
  TKWFileSetDefineAction();
  ~TKWFileSetDefineAction() override;

  static std::string GetActionName() { return "FileSet define"; }
  int32_t GetHelpTopicID() override { return 6230; }
  std::string GetQuickHelpFilename() override { return "FileSets.html"; }
  std::string GetFormattedDescription() override;

  std::string GetFileSetName() const { return FFileSet.Name(); }
  // A name another set of the project already has gets "Copy_of_" in front, as often as needed.
  void SetFileSetName(const std::string& value);
  std::string GetBaseDirectory() const;
  void SetBaseDirectory(const std::string& value);
  // The held set for scripts; empty when none is held.
  TVariant GetFileSetVariant() const;
  std::shared_ptr<IKWFileSet> GetFileSetObject() const { return FFileSet.Object(); }

  bool FailIfNoFiles = false;
  bool IncludeDateSizeInLog = true;

  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;
  void Loaded() override;
  void BeforeDeletion() override;
  // Also signals a stop, so that an evaluation in progress ends.
  void TerminateAction() override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  void GetHiddenProperties(TStringList& list) override;

 protected:
  bool Execute() override;

 private:
  bool StopRequested();
  // Logs the list in messages of at most kLinesPerMessage lines; stops early on a stop.
  void LogFiles(IKWFileSet& set);

  TDefinedProjectObject<IKWFileSet> FFileSet;
};

// Lines in one logged message of a file list.
inline constexpr int kFileSetLinesPerMessage = 250001;

void RegisterFileSetDefineAction();

}  // namespace quillon

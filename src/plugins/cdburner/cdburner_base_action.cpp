/*
 * Runs a disc action as a fixed sequence: Execute binds a recorder through InitBurner, calls the
 * derived type's DoAction and drops the recorder on the way out. Derived types that make an image
 * call GatherFileList first and BuildImage after it from their DoAction, both working on one
 * TCreateFileSystemParams that the caller owns. The builder talks back to the action through a
 * small adapter held in buildHost_. Expected failures are logged where they occur and passed on as
 * false, so callers return without logging again.
 */
#include "plugins/cdburner/cdburner_base_action.h"

#include <chrono>

#include "core/actions/action_interfaces.h"
#include "core/base/event.h"
#include "core/base/names.h"
#include "core/base/wait_clock.h"
#include "core/base/reflection/class_builder.h"
#include "core/serialization/project_object_guard.h"
#include "core/base/trim.h"
#include "plugins/cdburner/burner_string.h"
#include "plugins/cdburner/burner_utils.h"
#include "core/variables/filesets/fileset_interfaces.h"
#include "plugins/cdburner/disc/disc_master.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWCDBurnerBaseAction) {}

namespace {

// Adapter that gives the image builder logging, progress and expression expansion through the
// action. It holds only a reference, so it must not be used after the action is gone; buildHost_
// ties the two lifetimes together.
class TActionBuildHost final : public IDiscBuildHost {
 public:
  explicit TActionBuildHost(TKWAction& action) : action_(action) {}
  void SendMessage(const std::string& text, TStatusTag tag) override { action_.SendMessage(text, tag); }
  void SendProgress(const std::string& statusText, int32_t percent) override {
    action_.SendProgress(statusText, percent);
  }
  bool TryExpandExpression(const std::string& propertyName, const std::string& value, std::string& result,
                           bool failIfBlank) override {
    return action_.TryExpandExpression(propertyName, value, result, failIfBlank);
  }

 private:
  TKWAction& action_;
};

}  // namespace

// Handing out *this here is harmless because the adapter only stores the reference and calls
// nothing on the unfinished object.
TKWCDBurnerBaseAction::TKWCDBurnerBaseAction() : buildHost_(std::make_unique<TActionBuildHost>(*this)) {
  SetCanTerminate(true);
}

// Defined here and not in the header, where IDiscRecorder is only forward declared: unique_ptr
// needs the complete type to delete it.
TKWCDBurnerBaseAction::~TKWCDBurnerBaseAction() = default;

bool TKWCDBurnerBaseAction::Execute() {
  if (!InitBurner()) return false;
  // The guard is made only after InitBurner succeeded, and its destructor runs both when DoAction
  // returns and when it throws. Pointers taken from Recorder() are invalid from then on.
  struct TRelease {
    TKWCDBurnerBaseAction& action;
    ~TRelease() { action.DoneWithBurner(); }
  } release{*this};
  return DoAction();
}

void TKWCDBurnerBaseAction::DoneWithBurner() { recorder_.reset(); }

void TKWCDBurnerBaseAction::Pause(int32_t milliseconds) {
  // Created on the first pause and then shared by the actions in the process; C++ makes this
  // initialisation thread-safe.
  static const std::shared_ptr<IWaitClock> system = SystemWaitClock();
  IWaitClock& clock = clock_ ? *clock_ : *system;
  // Nothing else can reach this local event, so the wait can end only by running out of time.
  TEvent never;
  clock.WaitFor(never, std::chrono::milliseconds(milliseconds));
}

// Resolves the alias to a burner string, splits it into address and product, then tries the
// recorders in order until one matches both. An action whose UseDrive is false succeeds at once
// and leaves Recorder() null.
bool TKWCDBurnerBaseAction::InitBurner() {
  if (!UseDrive()) return true;
  const std::string burner = AliasToBurner(cdBurner_);
  TBurnerString parsed;
  if (!ParseBurnerString(burner, parsed)) {
    SendMessage("Error : invalid Burner Alias format - please redefine your alias", TStatusTag::Error);
    return false;
  }
  std::unique_ptr<IDiscMaster> master;
  try {
    master = CreateDiscMaster();
  } catch (const std::exception&) {
    SendMessage("Error creating IMAPI2 objects - check the help for info on IMAP2 support!", TStatusTag::Error);
    return false;
  }
  const std::string product = TrimControlAndBlanks(parsed.ProductId);
  // Errors of a recorder being bound or asked are not caught: they fail the action as raised.
  for (int i = 0; i < master->Count(); ++i) {
    // Each index gets a new recorder object, and the assignment destroys the candidate before it.
    // The one that matches simply stays in recorder_.
    recorder_ = master->CreateRecorder();
    recorder_->InitializeDiscRecorder(master->Item(i));
    const std::vector<std::string> paths = recorder_->VolumePathNames();
    // Only the first path is compared with the address; a recorder without paths cannot match and
    // is passed over.
    if (paths.empty() || !SameText(paths.front(), parsed.Address)) continue;
    // The address alone is not enough: if another model now answers at that address, the search
    // goes on. Both product texts are trimmed the same way, so padding does not prevent a match.
    if (SameText(TrimControlAndBlanks(recorder_->ProductId()), product)) {
      // What the recorder library reports while it works goes to this action's log.
      recorder_->SetMessageSink([this](const std::string& text, TDiscNote kind) {
        SendMessage(text, kind == TDiscNote::Warning ? TStatusTag::Warning : TStatusTag::Information);
      });
      SendMessage("Using burner [" + burner + "]", TStatusTag::Information);
      return true;
    }
  }
  // After a search without a match the last candidate is still held; dropping it keeps Recorder()
  // null after this failure.
  recorder_.reset();
  SendMessage("Unabled to match Burner Alias : [" + cdBurner_ +
                  "] to a burner on this machine! Check your configured burner aliases in the options.",
              TStatusTag::Error);
  return false;
}

// Both outputs are emptied first, so nothing from an earlier run remains. After a false return
// they may be partly filled, for example with a base folder but no files, and must not be used.
bool TKWCDBurnerBaseAction::GatherFileList(bool useFileSet, const std::string& fileSetName, TStringList& files,
                                           std::string& baseDir) {
  files.Clear();
  baseDir.clear();
  if (!useFileSet) {
    files.Assign(fileListStr_);
  } else if (fileSetName.empty()) {
    SendMessage("FileSet name not set", TStatusTag::Error);
    return false;
  } else {
    // The guard is declared before the set and so destroyed after it, and it stays in place until
    // the base folder and the files have been copied out.
    std::unique_ptr<TProjectObjectGuard> guard;
    std::shared_ptr<IKWFileSet> set;
    try {
      guard = std::make_unique<TProjectObjectGuard>(GetProjectObjectService(), fileSetName,
                                                    std::string(kFileSetCategory));
      // An object of another kind casts to null and is reported below as not found.
      set = std::dynamic_pointer_cast<IKWFileSet>(guard->Get());
    } catch (const std::exception& e) {
      SendMessage(std::string("Error getting FileSet : ") + e.what(), TStatusTag::Error);
      return false;
    }
    if (!set) {
      SendMessage("File set object not found: " + fileSetName, TStatusTag::Error);
      return false;
    }
    try {
      baseDir = set->GetExpandedBaseDirectory();
      // Ends the folder with a separator so that names can be appended directly: "C:/src" becomes
      // "C:/src/", while "C:/src/" and an empty folder stay as they are.
      if (!baseDir.empty() && baseDir.back() != '/' && baseDir.back() != '\\') baseDir += '/';
      files.Assign(set->GetFileList());
    } catch (const std::exception& e) {
      SendMessage(std::string("Error adding files from FileSet : ") + e.what(), TStatusTag::Error);
      return false;
    }
  }
  if (files.Count() == 0) {
    SendMessage("No files found.", TStatusTag::Error);
    return false;
  }
  return true;
}

// Looks only at the source that UseFileSet selects, so at most one error is added. Whether the
// named file set exists is not checked here; GatherFileList finds that out during the run.
bool TKWCDBurnerBaseAction::ValidateImageSource(const TImageSettings& settings,
                                                const std::shared_ptr<IKWActionValidationError>& error) {
  bool valid = true;
  if (!settings.UseFileSet && fileListStr_.Count() == 0) {
    error->AddError("Files list", "No files have been specified", nullptr);
    valid = false;
  }
  if (settings.UseFileSet && settings.FileSetName.empty()) {
    error->AddError("FileSet", "No FileSet has been specified", nullptr);
    valid = false;
  }
  return valid;
}

// The record can be reused between runs, so each setting handled here is written again and the
// stream of an earlier image is dropped before building. A false result and an exception from the
// builder both end as a logged false.
bool TKWCDBurnerBaseAction::BuildImage(TCreateFileSystemParams& params, const TImageSettings& settings,
                                       int64_t maxImageSize, const std::string& volume, const std::string& boot) {
  params.Action = buildHost_.get();
  params.ReportFilesAdded = settings.ReportFilesAdded;
  params.VolumeName = volume;
  params.DataStream.reset();
  params.PreserveFileDateTime = settings.PreserveFileDateTime;
  params.FailIfFilesMissing = settings.FailIfFilesMissing;
  params.IncludeHiddenFiles = settings.IncludeHiddenFiles;
  params.FailIfImageTooBig = settings.FailIfBigImage;
  params.MaxImageSize = maxImageSize;
  params.UseFileSet = settings.UseFileSet;
  params.BootImageFile = boot;
  try {
    if (!CreateMediaFileSystem(params)) {
      SendMessage("Failed to create ISO.", TStatusTag::Error);
      return false;
    }
  } catch (const std::exception& e) {
    SendMessage(std::string("Exception while creating ISO file system : ") + e.what(), TStatusTag::Error);
    return false;
  }
  return true;
}

}  // namespace quillon

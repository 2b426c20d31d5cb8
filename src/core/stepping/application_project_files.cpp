// Loading and saving the application instance's project file.
#include <filesystem>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/contracts/project_interface.h"
#include "core/contracts/target_interface.h"
#include "core/logging/log_file_names.h"
#include "core/logging/log_interfaces.h"
#include "core/project/formats/first_generation_project.h"
#include "core/project/formats/project_file_factories.h"
#include "core/project/formats/project_reader.h"
#include "core/project/formats/project_writer.h"
#include "core/project/project_debugging_info.h"
#include "core/serialization/serialization_registry.h"
#include "core/stepping/application.h"
#include "core/stepping/project_log_files.h"
#include "core/utils/file_info.h"
#include "platform/file_mutex.h"

namespace quillon {
// Reads a project file into the instance and writes it back, keeping the run log and side files in
// step. Loading reads the project under a file lock, attaches it to its parent, drops actions
// without a definition, opens a log, and finally carries side-file state onto the actions. Saving
// writes the project first, moves the log if the name changed or a temporary log should become
// permanent, and then gathers action state into the side files. FFileName, FTmpFile and
// FUseTemporaryLogFile link the two: what a load records decides how a later save treats the log.
bool TKWApplication::LoadProject(const std::string& fileName, TProjectLogMode loadLog,
                                 const std::shared_ptr<IKWApplicationInstance>& parent, bool hookNamespace,
                                 const TDBProgressCallback& dbProgressCallback) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(fileName, error)) {
    throw Exception("File : " + fileName + " - does not exist!");
  }
  FProjectIsReadOnly = IsFileReadOnly(fileName);
  FUseTemporaryLogFile = loadLog == TProjectLogMode::UseTemp;

  TProjectFileVersion version = cCurrentProjectFileVersion;
  try {
    auto reader = TProjectReaderFactory::CreateReader(fileName);
    std::shared_ptr<IKWProject> project;
    {
      // Held only while the project is read; the side files take the lock again later, so it is
      // not kept while the log opens.
      TFileMutex lock;
      lock.Acquire(fileName);
      project = reader->LoadFromFile(fileName);
    }
    // Readers answer no project for a document that holds none (an empty root element).
    if (!project) throw EKWProjectLoadException("The project file holds no project");
    FProject = std::move(project);
    FProject->SetModified(reader->GetIsModified());
    version = reader->GetProjectVersion();
    FProject->SetFileName(fileName);
    FProject->ProjectDebuggingInfo().SetProjectFilename(fileName);
    FFileName = fileName;
    SetParentApplication(parent, hookNamespace);
    auto lists = FProject->GetActionLists();
    for (int32_t i = 0; lists && i < lists->GetCount(); ++i) {
      // Child actions without a definition are removed inside the check. An exception that escapes
      // it, for the root action or after an abort, fails the load.
      if (auto list = lists->GetListByIndex(i)) CheckForCustomActionsMissingDefn(list->GetRootAction());
    }
  } catch (const EKWProjectLoadException&) {
    throw;
  } catch (const Exception& failure) {
    throw EKWProjectLoadException(failure.Message());
  }
  FProjectLoaded = true;

  // Decided only after SetParentApplication, because attaching stand-alone switches the log on and
  // would undo this.
  if (FDisableSaveLogtoArchive.load() || loadLog == TProjectLogMode::DontLoad) {
    FUseLogFile = false;
  } else if (FUseLogFile) {
    // A project of another file version gets a temporary log even if the caller did not ask for
    // one. A log chosen by the host overrides both reasons.
    if ((version != cCurrentProjectFileVersion || loadLog == TProjectLogMode::UseTemp) && FChosenLogFile.empty()) {
      OpenNewTemporaryLogFile();
    } else {
      // Only the folder a location file gives is expanded: a project folder may hold "%".
      const std::string name =
          !FChosenLogFile.empty()
              ? FChosenLogFile
              : SanitiseLogFileName(ProjectLogFileName(
                    FFileName, version, loadLog, [this](const std::string& text) { return ExpandExpression(text, true); }));
      std::string message;
      // A log another instance writes may still be read, beside it, when only reading is asked;
      // with no writer it opens as ever (a run cut short by a kill is closed then).
      const bool besideWriter = FReadLogOnly && IsLogFileHeld(name);
      if (!besideWriter && !PreCheckProjectLogfile(name, message)) throw Exception(message);
      OpenLogFile(name, dbProgressCallback, besideWriter);
    }
  }
  SetProjectApplicationVars(fileName);
  {
    TFileMutex lock;
    lock.Acquire(fileName);
    FProject->LoadProjectInfo(version < cCurrentProjectFileVersion);
    try {
      FProject->ProjectDebuggingInfo().Load();
    } catch (const std::exception&) {
      // Breakpoints that cannot be read are not worth failing a load for.
    }
  }
  // Has to follow the loading of the side files, since it copies their contents onto the actions.
  LoadActionSideStates();
  return true;
}

bool TKWApplication::SaveProject(const std::string& fileName, bool attachToNewProject) {
  // A save started while another is running on this instance returns false and writes nothing.
  if (FSaving) return false;
  FSaving = true;
  // Resets the flag on every way out, exceptions included; otherwise one failed save would block
  // all later ones.
  struct TClearSaving {
    bool& Flag;
    ~TClearSaving() { Flag = false; }
  } clearSaving{FSaving};

  auto writer = TProjectWriterFactory::CreateWriter(fileName);
  const bool written = writer->WriteToFile(FProject, fileName, GetDefaultFileEncoding());
  FProjectIsReadOnly = false;
  if (!written) return false;

  FProject->ProjectInfoSavePersistentVariables(FProject->GetVariables());
  if (attachToNewProject) {
    const bool otherName = !TFileInfo::IsFileSameExceptExt(fileName, FFileName);
    // A temporary log the caller asked for survives a save under the same name. One opened because
    // of the file version does not: FTmpFile is set, FUseTemporaryLogFile is false, and the log
    // becomes permanent.
    const bool leaveTemporary = !FTmpFile.empty() && !FUseTemporaryLogFile;
    if (FLogFile && FLogFile->GetIsOpen() && (otherName || leaveTemporary)) {
      // Only the extension is replaced: "demo.x" gives "demo.log5".
      const std::string newLog = SanitiseLogFileName(fileName.substr(0, fileName.rfind('.')) + ".log5");
      // The copy comes before the deletion, because the temporary log is its source.
      FLogFile->SaveAs(newLog, true);
      DeleteTemporaryLogFile();
      FLogFile->Open(newLog, false, {});
    }
    FFileName = fileName;
    SetProjectApplicationVars(fileName);
    FProject->SetFileName(fileName);
  }
  // Both calls put action state into the project's objects, so they precede the two saves that
  // write those objects out.
  SaveCollapsedNodeStates();
  SaveBreakpoints();
  SaveProjectInfo();
  SaveProjectDebuggingInfo();
  return true;
}

std::string TKWApplication::ConvertKW1Project(const std::string& xmlText) { return quillon::ConvertKW1Project(xmlText); }

}  // namespace quillon

#include "plugins/file/kwfile_registration.h"

#include "core/actions/action_service.h"
#include "plugins/file/run_program_action.h"

namespace quillon {

namespace {

constexpr const char* kFiles = "Files & Directories";
constexpr const char* kIterators = "Iterators";
constexpr const char* kRegistry = "Registry & Ini";
constexpr const char* kMisc = "Misc";
constexpr const char* kWindows = "Windows OS";
constexpr const char* kDisks = "Disk Management";
constexpr const char* kVariables = "Variables";
constexpr const char* kFileSets = "File Sets";

}  // namespace

const std::vector<TKWFileActionRow>& KWFileActionRows() {
  static const std::vector<TKWFileActionRow> rows = {
      {kFiles, "TFileExistsAction", "If File/Folder Exists", "HCHECKFILE", nullptr},
      {kFiles, "TCreateDirectoryAction", "Create Directory", "HCREATE_DIR", nullptr},
      {kFiles, "TDeleteDirectoryAction", "Delete Directory", "HDELETE_DIR", nullptr},
      {kFiles, "TKWMoveDirectoryAction", "Move Directory", "HMOVEDIR", nullptr},
      {kFiles, "TCleanDirectoryAction", "Clean Directory", "HDELETE_DIR", nullptr},
      {kFiles, "TDeleteFilesAction", "Delete File(s)", "HDELETE_FILE", nullptr},
      {kFiles, "TCopyFilesAction", "Copy File(s)", "HCOPYFILES", nullptr},
      {kFiles, "TMoveFilesAction", "Move File(s)", "HMOVEFILES", nullptr},
      {kFiles, "TSetFileAttributesAction", "Set File Attributes", "HSETFILEATTRIB", nullptr},
      {kIterators, "TFileIterator", "File/Fileset Iterator", "HFILEITERATOR", nullptr},
      {kIterators, "TFolderIterator", "Folder Iterator", "FOLDERITERATOR", nullptr},
      {kRegistry, "TReadIniFileAction", "Read Ini File", "HREADINI", nullptr},
      {kRegistry, "TWriteIniFileAction", "Write Ini File", "HWRITEINI", nullptr},
      {kRegistry, "TEraseIniFileSectionAction", "Erase Ini File Section", "HWRITEINI", nullptr},
      {kMisc, "TKWScriptAction", "Run Script", "SCRIPTACTION", nullptr},
      {kFiles, "TTouchFilesAction", "Touch File(s)", "HTOUCHFILES", nullptr},
      {kWindows, "TRunProgramAction", "Execute Program", "HEXECUTEPROG", &ActionClassOf<TRunProgramAction>},
      {kWindows, "TRunDosCMDAction", "Run DOS Command / Batch File", "HRUNDOS", &ActionClassOf<TRunDosCMDAction>},
      {kFiles, "TConcatAction", "Concatenate Files", "HCONCAT", nullptr},
      {kDisks, "TDiskInfoAction", "Get Disk Free Space", "HDISKSPACE", nullptr},
      {kMisc, "TDateTimeAction", "Get DateTime", "HDATETIME", nullptr},
      {kMisc, "TDateDiffAction", "Get DateTime Difference", "HDATETIME", nullptr},
      {kRegistry, "TReadRegValueAction", "Read Registry Value", "KWREADREG", nullptr},
      {kRegistry, "TSetRegValueAction", "Set Registry Value", "KWSETREG", nullptr},
      {kRegistry, "TDeleteRegValueAction", "Delete Registry Key/Value", "KWDELREG", nullptr},
      {kFiles, "TRenameDirAction", "Rename File or Directory", "HRENAMEFILE", nullptr},
      {kFiles, "TKWCreateTextFileAction", "Create Text File", "HCREATEFILE", nullptr},
      {kFiles, "TKWWriteToTextFileAction", "Write to Text File", "WRITETOTEXTFILE", nullptr},
      {kFiles, "TKWGetFileSizeAction", "Get File Size", "FILESIZE", nullptr},
      {kWindows, "TKWIfCOMClassRegistered", "If COM Class Registered", "HIFCOMREG", nullptr},
      {kFiles, "TKWXCopyAction", "XCopy", "HXCOPY", nullptr},
      {kFiles, "TKWRobocopyCopyAction", "Robocopy", "ROBOCOPYICON", nullptr},
      {kFiles, "TKWRobocopyJobAction", "Run Robocopy Job", "ROBOCOPYJOB", nullptr},
      {kFiles, "TKWRobocopyMoveAction", "Robocopy Move", "ROBOCOPYMOVE", nullptr},
      {kFiles, "TKWRobocopyMirrorAction", "Robocopy Mirror", "ROBOCOPYMIRROR", nullptr},
      {kFiles, "TKWReadTextFileAction", "Read Text File", "READTEXTFILE", nullptr},
      {kIterators, "TReadTextFileIterator", "File Contents Iterator", "READTEXTFILEITERATOR", nullptr},
      {kIterators, "TIniFileIterator", "Ini File Iterator", "INIFILEITERATOR", nullptr},
      {kFiles, "TKWExtractFileVerInfoAction", "Extract Version Info", "EXTRACTFILEINFO", nullptr},
      {kIterators, "TKWListIterator", "List Iterator", "LISTITERATOR", nullptr},
      {kFiles, "TKWFileCRCAction", "Calculate File CRC32", "CRC32", nullptr},
      {kFiles, "TKWFileMD5Action", "Calculate File MD5", "MD5", nullptr},
      {kWindows, "TKWShellExecute", "Shell Execute", "HSHELLEXECUTE", nullptr},
      {kFiles, "TTextReplaceAction", "Text Replace (Deprecated)", "TEXTREPLACE", nullptr},
      {kVariables, "TKWVariablesSaveAction", "Save Variables to INI", "SAVEVARTOINI", nullptr},
      {kVariables, "TKWVariablesLoadAction", "Load Variables from INI", "LOADVARFROMINI", nullptr},
      {kMisc, "TKWTextFindAction", "Text Find / Replace", "TEXTFIND", nullptr},
      {kFiles, "TKWFileCompareAction", "File Compare", "FILECOMPARE", nullptr},
      {kVariables, "TKWLogVariablesAction", "Log Variable Values", "LOGVARIABLEVALS", nullptr},
      {kWindows, "TKWCloseProcessAction", "Close Process", "CLOSEPROCESS", nullptr},
      {kFileSets, "TKWFileSetCopyMoveAction", "FileSet Copy/Move", "FILESETCOPY", nullptr},
      {kVariables, "TKWReplaceVariablesAction", "Replace Variables", "REPLACEVARS", nullptr},
      {kMisc, "TKWRandomNumberAction", "Generate Random Number", "FILESIZE", nullptr},
      {kMisc, "TKWSortAction", "Sort Text List", "HSORT", nullptr},
      {kMisc, "TKWTextGetLineAction", "Get Text At Index", "HSORT", nullptr},
      {kMisc, "TKWImagesAction", "Image Manipulation", "IMAGEACTION", nullptr},
      {kMisc, "TKWJPEGLosslessTransformAction", "JPEG Lossless Transform", "IMAGEACTION", nullptr},
      {kMisc, "TKWMutexAction", "Mutex/Lock File Action", "MUTEXACTION", nullptr},
  };
  return rows;
}

void RegisterActionClasses(bool /*isIDE*/) {
  for (const TKWFileActionRow& row : KWFileActionRows()) {
    // The registry is resolved for each row, as a container singleton may be replaced.
    if (row.Class) ActionService()->RegisterActionType(row.Category, row.Class(), row.IconResource);
  }
}

}  // namespace quillon

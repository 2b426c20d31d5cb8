/*
 * Registers the file, text, ini, registry and system actions of a package with the host's
 * services, driven by three static tables for actions, property editors and property pages.
 * RegisterKWFilePackage is the entry: it walks the action table first and goes on to editors and
 * then pages only in the IDE. The tables hold function pointers, so class information and page
 * lists are fetched when a loop reaches a row. Some action rows also carry a routine that
 * registers script members or option objects at that point, which makes the row order matter.
 */
#include "plugins/file/kwfile_registration.h"

#include <string_view>

#include "core/actions/action_service.h"
#include "core/base/variant.h"
#include "core/contracts/package_contract.h"
#include "core/design/property_editors.h"
#include "core/options/options_service.h"
#include "core/scripting/core_scripting_service.h"
#include "plugins/file/checksums/file_compare_action.h"
#include "plugins/file/checksums/file_crc_action.h"
#include "plugins/file/checksums/file_md5_action.h"
#include "plugins/file/files/concat_action.h"
#include "plugins/file/files/copy_files_action.h"
#include "plugins/file/files/create_text_file_action.h"
#include "plugins/file/files/delete_files_action.h"
#include "plugins/file/files/directory_actions.h"
#include "plugins/file/files/file_attribute_editor.h"
#include "plugins/file/files/file_attributes_action.h"
#include "plugins/file/files/file_exists_action.h"
#include "plugins/file/files/file_name_edit_ex.h"
#include "plugins/file/files/get_file_size_action.h"
#include "plugins/file/files/rename_actions.h"
#include "plugins/file/files/touch_files_action.h"
#include "plugins/file/filesets/fileset_copy_move_action.h"
#include "plugins/file/images/images_action.h"
#include "plugins/file/images/jpeg_lossless_action.h"
#include "plugins/file/ini/erase_ini_section_action.h"
#include "plugins/file/ini/ini_editors.h"
#include "plugins/file/ini/read_ini_file_action.h"
#include "plugins/file/ini/write_ini_file_action.h"
#include "plugins/file/iterators/file_iterator_action.h"
#include "plugins/file/iterators/folder_iterator_action.h"
#include "plugins/file/iterators/ini_file_iterator_action.h"
#include "plugins/file/iterators/list_iterator_action.h"
#include "plugins/file/iterators/read_text_file_iterator_action.h"
#include "plugins/file/pages/check_file_frame.h"
#include "plugins/file/pages/checksum_frames.h"
#include "plugins/file/pages/close_process_frame.h"
#include "plugins/file/pages/com_class_registered_frame.h"
#include "plugins/file/pages/concat_files_frame.h"
#include "plugins/file/pages/copy_frame.h"
#include "plugins/file/pages/date_diff_frame.h"
#include "plugins/file/pages/disk_free_space_frame.h"
#include "plugins/file/pages/extract_version_info_frame.h"
#include "plugins/file/pages/file_compare_frame.h"
#include "plugins/file/pages/create_file_frame.h"
#include "plugins/file/pages/delete_files_frame.h"
#include "plugins/file/pages/file_attribute_frame.h"
#include "plugins/file/pages/file_iterator_frame.h"
#include "plugins/file/pages/file_or_dir_frame.h"
#include "plugins/file/pages/fileset_copy_move_frame.h"
#include "plugins/file/pages/folder_iterator_frame.h"
#include "plugins/file/pages/get_date_time_frame.h"
#include "plugins/file/pages/get_file_size_frame.h"
#include "plugins/file/pages/image_frames.h"
#include "plugins/file/pages/ini_file_iterator_frame.h"
#include "plugins/file/pages/jpeg_lossless_frames.h"
#include "plugins/file/pages/list_iterator_frame.h"
#include "plugins/file/pages/log_var_frame.h"
#include "plugins/file/pages/mutex_action_frame.h"
#include "plugins/file/pages/random_frame.h"
#include "plugins/file/pages/read_ini_frame.h"
#include "plugins/file/pages/read_text_file_frame.h"
#include "plugins/file/pages/read_text_file_iterator_frame.h"
#include "plugins/file/pages/rename_frames.h"
#include "plugins/file/pages/robocopy_frames.h"
#include "plugins/file/pages/robocopy_options_frame.h"
#include "plugins/file/pages/replace_variables_frame.h"
#include "plugins/file/pages/run_dos_readme_frame.h"
#include "plugins/file/pages/run_program_frame.h"
#include "plugins/file/pages/shell_execute_frame.h"
#include "plugins/file/pages/sort_frame.h"
#include "plugins/file/pages/text_find_frame.h"
#include "plugins/file/pages/text_find_replace_frame.h"
#include "plugins/file/pages/text_get_line_frame.h"
#include "plugins/file/pages/text_replace_frame.h"
#include "plugins/file/pages/touch_frame.h"
#include "plugins/file/pages/variables_options_frames.h"
#include "plugins/file/pages/variables_save_load_form.h"
#include "plugins/file/pages/write_ini_frame.h"
#include "plugins/file/pages/write_to_text_file_frame.h"
#include "plugins/file/registry/delete_reg_value_action.h"
#include "plugins/file/registry/read_reg_value_action.h"
#include "plugins/file/registry/registry_registration.h"
#include "plugins/file/registry/set_reg_value_action.h"
#include "plugins/file/pages/xcopy_frames.h"
#include "plugins/file/run_program_action.h"
#include "plugins/file/run_program_editors.h"
#include "plugins/file/system/close_process_action.h"
#include "plugins/file/system/com_class_registered_action.h"
#include "plugins/file/system/date_diff_action.h"
#include "plugins/file/system/date_time_action.h"
#include "plugins/file/system/disk_info_action.h"
#include "plugins/file/system/mutex_action.h"
#include "plugins/file/system/random_number_action.h"
#include "plugins/file/system/run_script_action.h"
#include "plugins/file/system/shell_execute_action.h"
#include "plugins/file/text/read_text_file_action.h"
#include "plugins/file/text/replace_variables_action.h"
#include "plugins/file/text/sort_action.h"
#include "plugins/file/text/text_find_action.h"
#include "plugins/file/text/text_get_line_action.h"
#include "plugins/file/text/text_replace_action.h"
#include "plugins/file/text/write_to_text_file_action.h"
#include "plugins/file/variables/log_variables_action.h"
#include "plugins/file/variables/variables_load_action.h"
#include "plugins/file/variables/variables_save_action.h"
#include "plugins/file/versioninfo/extract_version_info_action.h"
#include "plugins/file/tools/robocopy_action.h"
#include "plugins/file/tools/robocopy_options.h"
#include "plugins/file/tools/xcopy_action.h"

namespace quillon {

namespace {

// Each of these strings is handed to RegisterActionType as the category, so rows that name the
// same constant ask for the same category. Changing a text here moves all its rows together, with
// no edit to the table.
constexpr const char* kFiles = "Files & Directories";
constexpr const char* kIterators = "Iterators";
// Ini and registry actions share this category, three rows of each kind. The ini file iterator is
// not among them, as it is listed under kIterators with the other loops.
constexpr const char* kRegistry = "Registry & Ini";
constexpr const char* kMisc = "Misc";
constexpr const char* kWindows = "Windows OS";
// A single row uses this category, TDiskInfoAction. In the same way kFileSets serves
// TKWFileSetCopyMoveAction alone.
constexpr const char* kDisks = "Disk Management";
constexpr const char* kVariables = "Variables";
constexpr const char* kFileSets = "File Sets";

// Pairs a page's class name with a factory that makes a new page on each call, so two calls never
// share one object. The lambda captures nothing; the page type is fixed by the template argument.
// Page must be default constructible and its pointer convertible to IPropertyPage. The compiler
// does not compare the name with the template argument, so a renamed page needs both changed at
// each call.
template <class Page>
TPropertyPageClass PageClass(const char* className) {
  return {className, [] { return std::shared_ptr<IPropertyPage>(std::make_shared<Page>()); }};
}

// Gives two pages, the command page and then the readme page. RegisterPages hands a list on in the
// order written, here and in the functions below.
std::vector<TPropertyPageClass> RunDosCmdPages() {
  return {PageClass<TRunDosCmdFrame>("TRunDosCmdFrame"), PageClass<TRunDOSReadme>("TRunDOSReadme")};
}

// Serves two rows of the page table, TCopyFilesAction and TMoveFilesAction, so TCopyFrame has to
// suit both, and a page added here appears for both.
std::vector<TPropertyPageClass> CopyPages() { return {PageClass<TCopyFrame>("TCopyFrame")}; }
// The functions with one page follow the same pattern: a list of one entry, built anew on each
// call and returned by value, so the caller may change its copy freely.
std::vector<TPropertyPageClass> DeleteFilesPages() { return {PageClass<TDeleteFilesFrame>("TDeleteFilesFrame")}; }
std::vector<TPropertyPageClass> CheckFilePages() { return {PageClass<TCheckFileFrame>("TCheckFileFrame")}; }
// Directory actions do not share a page: move, delete, clean, create and rename each name their
// own frame, so one can be changed without affecting the others.
std::vector<TPropertyPageClass> MoveDirectoryPages() { return {PageClass<TMoveDirectoryFrame>("TMoveDirectoryFrame")}; }
std::vector<TPropertyPageClass> DeleteDirPages() { return {PageClass<TDeleteDirFrame>("TDeleteDirFrame")}; }
std::vector<TPropertyPageClass> CleanDirectoryPages() {
  return {PageClass<TCleanDirectoryFrame>("TCleanDirectoryFrame")};
}
std::vector<TPropertyPageClass> FileAttributePages() { return {PageClass<TFileAttributeFrame>("TFileAttributeFrame")}; }
std::vector<TPropertyPageClass> TouchPages() { return {PageClass<TTouchFrame>("TTouchFrame")}; }
std::vector<TPropertyPageClass> CreateDirectoryPages() {
  return {PageClass<TCreateDirectoryFrame>("TCreateDirectoryFrame")};
}
// Belongs to TRenameDirAction, whose caption in the action table covers files as well as
// directories.
std::vector<TPropertyPageClass> RenameDirPages() { return {PageClass<TRenameDirFrame>("TRenameDirFrame")}; }

// Used for TRunProgramAction only. TRunDosCMDAction has its own list in RunDosCmdPages and shares
// no page with it.
std::vector<TPropertyPageClass> RunProgramPages() { return {PageClass<TRunProgramFrame>("TRunProgramFrame")}; }

std::vector<TPropertyPageClass> ConcatFilesPages() { return {PageClass<TConcatFilesFrame>("TConcatFilesFrame")}; }
// The frame is TCreateFileFrame although the action is TKWCreateTextFileAction; the link between
// them is made only by the row in KWFilePageRows.
std::vector<TPropertyPageClass> CreateTextFilePages() { return {PageClass<TCreateFileFrame>("TCreateFileFrame")}; }
std::vector<TPropertyPageClass> GetFileSizePages() { return {PageClass<TGetFileSizeFrame>("TGetFileSizeFrame")}; }
std::vector<TPropertyPageClass> WriteToTextFilePages() {
  return {PageClass<TWriteToTextFileFrame>("TWriteToTextFileFrame")};
}
// Gives the page of the action that reads a text file. The iterator over a file's contents uses
// ReadTextFileIteratorPages and a different frame.
std::vector<TPropertyPageClass> ReadTextFilePages() { return {PageClass<TReadFileFrame>("TReadFileFrame")}; }
std::vector<TPropertyPageClass> FileIteratorPages() { return {PageClass<TFileIteratorFrame>("TFileIteratorFrame")}; }
std::vector<TPropertyPageClass> FolderIteratorPages() {
  return {PageClass<TFolderIteratorFrame>("TFolderIteratorFrame")};
}
std::vector<TPropertyPageClass> ReadTextFileIteratorPages() {
  return {PageClass<TReadTextFileIteratorFrame>("TReadTextFileIteratorFrame")};
}
std::vector<TPropertyPageClass> IniFileIteratorPages() {
  return {PageClass<TIniFileIteratorFrame>("TIniFileIteratorFrame")};
}
// The only iterator here with two pages: the list itself comes first, then the separator, whose
// values are also exposed to scripts by RegisterListIteratorScripts.
std::vector<TPropertyPageClass> ListIteratorPages() {
  return {PageClass<TListIteratorFrame>("TListIteratorFrame"),
          PageClass<TListIteratorSeparatorFrame>("TListIteratorSeparatorFrame")};
}
std::vector<TPropertyPageClass> ReadIniPages() { return {PageClass<TReadIniFrame>("TReadIniFrame")}; }
// Serves both TWriteIniFileAction and TEraseIniFileSectionAction, so TWriteIniFrame is opened for
// either action type and a change to it must be checked against both.
std::vector<TPropertyPageClass> WriteIniPages() { return {PageClass<TWriteIniFrame>("TWriteIniFrame")}; }
// Saving and loading share TVariablesSaveLoadForm as their first page and differ in the second,
// which holds the options of the one direction. A change to the shared form therefore reaches both
// actions.
std::vector<TPropertyPageClass> VariablesSavePages() {
  return {PageClass<TVariablesSaveLoadForm>("TVariablesSaveLoadForm"),
          PageClass<TVariablesSaveOptionsFrame>("TVariablesSaveOptionsFrame")};
}
// Mirrors VariablesSavePages with the load options in second place. Each call makes its own
// factory entries, so the shared form class still yields a separate page object for each action.
std::vector<TPropertyPageClass> VariablesLoadPages() {
  return {PageClass<TVariablesSaveLoadForm>("TVariablesSaveLoadForm"),
          PageClass<TVariablesLoadOptionsFrame>("TVariablesLoadOptionsFrame")};
}
std::vector<TPropertyPageClass> LogVarPages() { return {PageClass<TLogVarFrame>("TLogVarFrame")}; }
std::vector<TPropertyPageClass> FileSetCopyMovePages() {
  return {PageClass<TFileSetCopyMoveFrame>("TFileSetCopyMoveFrame")};
}

// The loop types' "Reset" for scripts, registered at their places in the table.
void RegisterReset(const TClassInfo& cls) { CoreScriptingService()->RegisterMethod(cls, "Reset", ""); }
// Covers two loop types in one routine. It hangs on the TFolderIterator row, which follows the
// TFileIterator row, so both action classes have been registered by the time it runs. The unnamed
// bool is there only to match the Routine signature: the script methods are registered whether or
// not the host is the IDE.
void RegisterFileIteratorScripts(bool) {
  RegisterReset(TFileIterator::StaticClass());
  RegisterReset(TFolderIterator::StaticClass());
}
// Runs from the TReadTextFileIterator row itself, right after that class is registered. The IDE
// flag is ignored, since scripts also need Reset at run time.
void RegisterReadTextFileIteratorScripts(bool) { RegisterReset(TReadTextFileIterator::StaticClass()); }
// The same arrangement for the ini file loop: one type, one row, with the flag ignored.
void RegisterIniFileIteratorScripts(bool) { RegisterReset(TIniFileIterator::StaticClass()); }
// Does more than the other loop routines: besides Reset it publishes the separator's enumerators,
// so a script can use them by name instead of by number.
void RegisterListIteratorScripts(bool) {
  RegisterReset(TKWListIterator::StaticClass());
  // The members of the list iterator's separator type.
  CoreScriptingService()->RegisterConstant("lsCRLF", TVariant(int32_t(lsCRLF)));
  // The enumerator is cast to int32_t so that the variant is built from a plain 32-bit integer and
  // not from the enum type. The name a script sees is the literal, so renaming the enumerator
  // alone does not change scripts.
  CoreScriptingService()->RegisterConstant("lsTab", TVariant(int32_t(lsTab)));
  // A separator added to the enum needs a line of its own here, because nothing walks the
  // enumerators.
  CoreScriptingService()->RegisterConstant("lsCharacter", TVariant(int32_t(lsCharacter)));
}
// Kept for the action captioned as deprecated in the action table, which is still registered and
// so still needs its page. TKWTextFindAction uses the separate list that follows.
std::vector<TPropertyPageClass> TextReplacePages() { return {PageClass<TfrmTextReplace>("TfrmTextReplace")}; }
// Three pages: what to find, what to replace it with, and how the search behaves. One action
// covers both finding and replacing, so the replace page is always in the list.
std::vector<TPropertyPageClass> TextFindPages() {
  return {PageClass<TTextFindFrame>("TTextFindFrame"), PageClass<TTextFindReplaceFrame>("TTextFindReplaceFrame"),
          PageClass<TTextFindBehaviourFrame>("TTextFindBehaviourFrame")};
}
std::vector<TPropertyPageClass> ReplaceVariablesPages() {
  return {PageClass<TReplaceVariablesFrame>("TReplaceVariablesFrame")};
}
// CRC32 and MD5 are separate actions with separate frames, so each has a list of its own even
// though the two lists have the same form.
std::vector<TPropertyPageClass> FileCRCPages() { return {PageClass<TFileCRCFrame>("TFileCRCFrame")}; }
std::vector<TPropertyPageClass> FileMD5Pages() { return {PageClass<TFileMD5Frame>("TFileMD5Frame")}; }
std::vector<TPropertyPageClass> FileComparePages() { return {PageClass<TFileCompareFrame>("TFileCompareFrame")}; }
std::vector<TPropertyPageClass> DiskFreeSpacePages() { return {PageClass<TDiskFreeSpaceFrame>("TDiskFreeSpaceFrame")}; }
std::vector<TPropertyPageClass> GetDateTimePages() { return {PageClass<TGetDateTimeFrame>("TGetDateTimeFrame")}; }
// The two date actions share an icon and a category in the action table but not a page: this one
// uses TDateDiffActionFrame and the other TGetDateTimeFrame.
std::vector<TPropertyPageClass> DateDiffPages() { return {PageClass<TDateDiffActionFrame>("TDateDiffActionFrame")}; }
std::vector<TPropertyPageClass> ExtractVersionInfoPages() { return {PageClass<TExtractFileVersionInfoFrame>("TExtractFileVersionInfoFrame")}; }
std::vector<TPropertyPageClass> RandomPages() { return {PageClass<TRandomFrame>("TRandomFrame")}; }
std::vector<TPropertyPageClass> SortPages() { return {PageClass<TSortFrame>("TSortFrame")}; }
std::vector<TPropertyPageClass> ShellExecutePages() {
  return {PageClass<TKWShellExecuteFrame>("TKWShellExecuteFrame")};
}
// The page for TKWIfCOMClassRegistered; the function's shorter name is internal, while the class
// names in the table and in the literal are what gets registered.
std::vector<TPropertyPageClass> IfCOMClassRegPages() {
  return {PageClass<TKWIfCOMClassRegFrame>("TKWIfCOMClassRegFrame")};
}
std::vector<TPropertyPageClass> CloseProcessPages() { return {PageClass<TCloseProcessFrame>("TCloseProcessFrame")}; }
// Four pages in a fixed order: main, options, attributes, then the exclude list. None of them is
// shared with the robocopy actions.
std::vector<TPropertyPageClass> XCopyPages() {
  return {PageClass<TXCopyMainFrame>("TXCopyMainFrame"), PageClass<TXCopyOptionsFrame>("TXCopyOptionsFrame"),
          PageClass<TXCopyAttribFrame>("TXCopyAttribFrame"),
          PageClass<TKWXcopyExcludeFilesFrame>("TKWXcopyExcludeFilesFrame")};
}
// Robocopy's main page, the action's own pages, the file and folder selection pages the copy,
// move and mirror actions share, the pages after them, and the log page.
std::vector<TPropertyPageClass> RobocopyPages(std::vector<TPropertyPageClass> before,
                                              std::vector<TPropertyPageClass> after) {
  // The result is put together front to back: main page, before, five shared pages, after, log
  // page. Either argument may be empty, in which case its insert adds nothing. For the copy action
  // that makes 1 + 1 + 5 + 0 + 1 = 8 pages; for mirror it is 1 + 0 + 5 + 1 + 1 = 8, with the extra
  // page in the other place.
  std::vector<TPropertyPageClass> pages = {PageClass<TRobocopyMainFrame>("TRobocopyMainFrame")};
  // The arguments are taken by value, so inserting from them cannot invalidate iterators into
  // pages.
  pages.insert(pages.end(), before.begin(), before.end());
  // A page added to this list reaches the copy, move and mirror actions at once. The job action
  // does not go through this function and would need its own entry.
  pages.insert(pages.end(), {PageClass<TRobocopyIncludeFrame>("TRobocopyIncludeFrame"),
                             PageClass<TRobocopyExcludeFrame>("TRobocopyExcludeFrame"),
                             PageClass<TKWRobocopyIncludeFilesFrame>("TKWRobocopyIncludeFilesFrame"),
                             PageClass<TKWRobocopyExcludeFilesFrame>("TKWRobocopyExcludeFilesFrame"),
                             PageClass<TKWRobocopyExcludeDirFrame>("TKWRobocopyExcludeDirFrame")});
  pages.insert(pages.end(), after.begin(), after.end());
  // Added after everything else so that the log page stays last whatever the caller passes in
  // after.
  pages.push_back(PageClass<TRobocopyLogOptionsFrame>("TRobocopyLogOptionsFrame"));
  return pages;
}
// The action's own options go in before, which puts them second, directly behind the main page and
// ahead of the file selection.
std::vector<TPropertyPageClass> RobocopyCopyPages() {
  return RobocopyPages({PageClass<TRobocopyCopyOptionsFrame>("TRobocopyCopyOptionsFrame")}, {});
}
// Written out in full instead of calling RobocopyPages, because that function would also add the
// five include and exclude pages. The list here is main, jobs and log, three pages.
std::vector<TPropertyPageClass> RobocopyJobPages() {
  return {PageClass<TRobocopyMainFrame>("TRobocopyMainFrame"), PageClass<TRobocopyJobsFrame>("TRobocopyJobsFrame"),
          PageClass<TRobocopyLogOptionsFrame>("TRobocopyLogOptionsFrame")};
}
// Has the same shape as the copy list, with the move options standing in second place.
std::vector<TPropertyPageClass> RobocopyMovePages() {
  return RobocopyPages({PageClass<TRobocopyMoveOptionsFrame>("TRobocopyMoveOptionsFrame")}, {});
}
// The options are passed in after, so unlike copy and move they come behind the five selection
// pages and just ahead of the log page, in seventh place of eight.
std::vector<TPropertyPageClass> RobocopyMirrorPages() {
  return RobocopyPages({}, {PageClass<TRobocopyMirrorOptionsFrame>("TRobocopyMirrorOptionsFrame")});
}
// Only the page list is given here. The row that binds it to TKWMutexAction is in KWFilePageRows.
std::vector<TPropertyPageClass> MutexPages() { return {PageClass<TMutexActionFrame>("TMutexActionFrame")}; }
std::vector<TPropertyPageClass> TextGetLinePages() {
  return {PageClass<TKWTextGetLineFrame>("TKWTextGetLineFrame")};
}

// Four pages, from the input files through the output to the two transformations, rotate and
// resize.
std::vector<TPropertyPageClass> ImagesPages() {
  return {PageClass<TImagesFilesFrame>("TImagesFilesFrame"), PageClass<TImagesOutputFrame>("TImagesOutputFrame"),
          PageClass<TImagesRotateFrame>("TImagesRotateFrame"), PageClass<TImagesResizeFrame>("TImagesResizeFrame")};
}
// The lossless transform has its own file page and does not reuse TImagesFilesFrame, so the two
// image actions can change apart from each other.
std::vector<TPropertyPageClass> JPEGLosslessTransformPages() {
  return {PageClass<TJPEGLosslessTransformFilesFrame>("TJPEGLosslessTransformFilesFrame"),
          PageClass<TJPEGLosslessTransformFrame>("TJPEGLosslessTransformFrame")};
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Rows are registered in the order written. A routine runs straight after its own
// row: RegisterRobocopyOptions sits on the TKWXCopyAction row and so runs before the four robocopy
// actions are registered. An icon name is not a unique key; HSORT and IMAGEACTION, for example,
// each appear on two rows. The class name and caption are not passed on by RegisterActionClasses.
const std::vector<TKWFileActionRow>& KWFileActionRows() {
  static const std::vector<TKWFileActionRow> rows = {
      {kFiles, "TFileExistsAction", "If File/Folder Exists", "HCHECKFILE", &ActionClassOf<TFileExistsAction>, nullptr},
      {kFiles, "TCreateDirectoryAction", "Create Directory", "HCREATE_DIR", &ActionClassOf<TCreateDirectoryAction>, nullptr},
      {kFiles, "TDeleteDirectoryAction", "Delete Directory", "HDELETE_DIR", &ActionClassOf<TDeleteDirectoryAction>, nullptr},
      {kFiles, "TKWMoveDirectoryAction", "Move Directory", "HMOVEDIR", &ActionClassOf<TKWMoveDirectoryAction>, nullptr},
      {kFiles, "TCleanDirectoryAction", "Clean Directory", "HDELETE_DIR", &ActionClassOf<TCleanDirectoryAction>, nullptr},
      {kFiles, "TDeleteFilesAction", "Delete File(s)", "HDELETE_FILE", &ActionClassOf<TDeleteFilesAction>, nullptr},
      {kFiles, "TCopyFilesAction", "Copy File(s)", "HCOPYFILES", &ActionClassOf<TCopyFilesAction>, nullptr},
      {kFiles, "TMoveFilesAction", "Move File(s)", "HMOVEFILES", &ActionClassOf<TMoveFilesAction>, nullptr},
      {kFiles, "TSetFileAttributesAction", "Set File Attributes", "HSETFILEATTRIB",
       &ActionClassOf<TSetFileAttributesAction>, nullptr},
      {kIterators, "TFileIterator", "File/Fileset Iterator", "HFILEITERATOR", &ActionClassOf<TFileIterator>, nullptr},
      {kIterators, "TFolderIterator", "Folder Iterator", "FOLDERITERATOR", &ActionClassOf<TFolderIterator>,
        &RegisterFileIteratorScripts},
      {kRegistry, "TReadIniFileAction", "Read Ini File", "HREADINI", &ActionClassOf<TReadIniFileAction>, nullptr},
      {kRegistry, "TWriteIniFileAction", "Write Ini File", "HWRITEINI", &ActionClassOf<TWriteIniFileAction>, nullptr},
      {kRegistry, "TEraseIniFileSectionAction", "Erase Ini File Section", "HWRITEINI",
       &ActionClassOf<TEraseIniFileSectionAction>, nullptr},
      {kMisc, "TKWScriptAction", "Run Script", "SCRIPTACTION", &ActionClassOf<TKWScriptAction>, nullptr},
      {kFiles, "TTouchFilesAction", "Touch File(s)", "HTOUCHFILES", &ActionClassOf<TTouchFilesAction>, nullptr},
      {kWindows, "TRunProgramAction", "Execute Program", "HEXECUTEPROG", &ActionClassOf<TRunProgramAction>, nullptr},
      {kWindows, "TRunDosCMDAction", "Run DOS Command / Batch File", "HRUNDOS", &ActionClassOf<TRunDosCMDAction>, nullptr},
      {kFiles, "TConcatAction", "Concatenate Files", "HCONCAT", &ActionClassOf<TConcatAction>, nullptr},
      {kDisks, "TDiskInfoAction", "Get Disk Free Space", "HDISKSPACE", &ActionClassOf<TDiskInfoAction>, nullptr},
      {kMisc, "TDateTimeAction", "Get DateTime", "HDATETIME", &ActionClassOf<TDateTimeAction>, nullptr},
      {kMisc, "TDateDiffAction", "Get DateTime Difference", "HDATETIME", &ActionClassOf<TDateDiffAction>, nullptr},
      // The registry types' own routine registers them again (a repeat is ignored), with their
      // script constants and, in the IDE, their editors and page.
      {kRegistry, "TReadRegValueAction", "Read Registry Value", "KWREADREG", &ActionClassOf<TReadRegValueAction>,
       nullptr},
      {kRegistry, "TSetRegValueAction", "Set Registry Value", "KWSETREG", &ActionClassOf<TSetRegValueAction>, nullptr},
      {kRegistry, "TDeleteRegValueAction", "Delete Registry Key/Value", "KWDELREG",
       &ActionClassOf<TDeleteRegValueAction>, &RegisterRegistryActions},
      {kFiles, "TRenameDirAction", "Rename File or Directory", "HRENAMEFILE", &ActionClassOf<TRenameDirAction>, nullptr},
      {kFiles, "TKWCreateTextFileAction", "Create Text File", "HCREATEFILE", &ActionClassOf<TKWCreateTextFileAction>, nullptr},
      {kFiles, "TKWWriteToTextFileAction", "Write to Text File", "WRITETOTEXTFILE",
       &ActionClassOf<TKWWriteToTextFileAction>, nullptr},
      {kFiles, "TKWGetFileSizeAction", "Get File Size", "FILESIZE", &ActionClassOf<TKWGetFileSizeAction>, nullptr},
      {kWindows, "TKWIfCOMClassRegistered", "If COM Class Registered", "HIFCOMREG",
       &ActionClassOf<TKWIfCOMClassRegistered>, nullptr},
      {kFiles, "TKWXCopyAction", "XCopy", "HXCOPY", &ActionClassOf<TKWXCopyAction>, &RegisterRobocopyOptions},
      {kFiles, "TKWRobocopyCopyAction", "Robocopy", "ROBOCOPYICON", &ActionClassOf<TKWRobocopyCopyAction>, nullptr},
      {kFiles, "TKWRobocopyJobAction", "Run Robocopy Job", "ROBOCOPYJOB", &ActionClassOf<TKWRobocopyJobAction>,
       nullptr},
      {kFiles, "TKWRobocopyMoveAction", "Robocopy Move", "ROBOCOPYMOVE", &ActionClassOf<TKWRobocopyMoveAction>,
       nullptr},
      {kFiles, "TKWRobocopyMirrorAction", "Robocopy Mirror", "ROBOCOPYMIRROR",
       &ActionClassOf<TKWRobocopyMirrorAction>, nullptr},
      {kFiles, "TKWReadTextFileAction", "Read Text File", "READTEXTFILE", &ActionClassOf<TKWReadTextFileAction>,
       nullptr},
      {kIterators, "TReadTextFileIterator", "File Contents Iterator", "READTEXTFILEITERATOR", &ActionClassOf<TReadTextFileIterator>,
        &RegisterReadTextFileIteratorScripts},
      {kIterators, "TIniFileIterator", "Ini File Iterator", "INIFILEITERATOR", &ActionClassOf<TIniFileIterator>,
        &RegisterIniFileIteratorScripts},
      {kFiles, "TKWExtractFileVerInfoAction", "Extract Version Info", "EXTRACTFILEINFO", &ActionClassOf<TKWExtractFileVerInfoAction>,
       nullptr},
      {kIterators, "TKWListIterator", "List Iterator", "LISTITERATOR", &ActionClassOf<TKWListIterator>,
        &RegisterListIteratorScripts},
      {kFiles, "TKWFileCRCAction", "Calculate File CRC32", "CRC32", &ActionClassOf<TKWFileCRCAction>, nullptr},
      {kFiles, "TKWFileMD5Action", "Calculate File MD5", "MD5", &ActionClassOf<TKWFileMD5Action>, nullptr},
      {kWindows, "TKWShellExecute", "Shell Execute", "HSHELLEXECUTE", &ActionClassOf<TKWShellExecute>, nullptr},
      {kFiles, "TTextReplaceAction", "Text Replace (Deprecated)", "TEXTREPLACE", &ActionClassOf<TTextReplaceAction>,
       nullptr},
      {kVariables, "TKWVariablesSaveAction", "Save Variables to INI", "SAVEVARTOINI",
       &ActionClassOf<TKWVariablesSaveAction>, nullptr},
      {kVariables, "TKWVariablesLoadAction", "Load Variables from INI", "LOADVARFROMINI",
       &ActionClassOf<TKWVariablesLoadAction>, nullptr},
      {kMisc, "TKWTextFindAction", "Text Find / Replace", "TEXTFIND", &ActionClassOf<TKWTextFindAction>, nullptr},
      {kFiles, "TKWFileCompareAction", "File Compare", "FILECOMPARE", &ActionClassOf<TKWFileCompareAction>, nullptr},
      {kVariables, "TKWLogVariablesAction", "Log Variable Values", "LOGVARIABLEVALS",
       &ActionClassOf<TKWLogVariablesAction>, nullptr},
      {kWindows, "TKWCloseProcessAction", "Close Process", "CLOSEPROCESS", &ActionClassOf<TKWCloseProcessAction>,
       nullptr},
      {kFileSets, "TKWFileSetCopyMoveAction", "FileSet Copy/Move", "FILESETCOPY", &ActionClassOf<TKWFileSetCopyMoveAction>, nullptr},
      {kVariables, "TKWReplaceVariablesAction", "Replace Variables", "REPLACEVARS",
       &ActionClassOf<TKWReplaceVariablesAction>, nullptr},
      {kMisc, "TKWRandomNumberAction", "Generate Random Number", "FILESIZE", &ActionClassOf<TKWRandomNumberAction>, nullptr},
      {kMisc, "TKWSortAction", "Sort Text List", "HSORT", &ActionClassOf<TKWSortAction>, nullptr},
      {kMisc, "TKWTextGetLineAction", "Get Text At Index", "HSORT", &ActionClassOf<TKWTextGetLineAction>, nullptr},
      {kMisc, "TKWImagesAction", "Image Manipulation", "IMAGEACTION", &ActionClassOf<TKWImagesAction>, nullptr},
      {kMisc, "TKWJPEGLosslessTransformAction", "JPEG Lossless Transform", "IMAGEACTION",
       &ActionClassOf<TKWJPEGLosslessTransformAction>, nullptr},
      {kMisc, "TKWMutexAction", "Mutex/Lock File Action", "MUTEXACTION", &ActionClassOf<TKWMutexAction>, nullptr},
  };
  return rows;
}

// Binds one property of one action to an editor by name, so an action with two edited properties
// has two rows, such as TCopyFilesAction with FileSpec and Target. The editor's name stands before
// the property's in a row, the reverse of the order in which RegisterPropertyEditor takes them.
// All of these are plain strings, so swapping two would still compile.
const std::vector<TKWFileEditorRow>& KWFileEditorRows() {
  static const std::vector<TKWFileEditorRow> rows = {
      {"string", "TFileExistsAction", "TFileNameEdit", "FileOrDirectory", &ActionClassOf<TFileExistsAction>},
      {"string", "TCreateDirectoryAction", "TSelectDirectoryEditor", "FileOrDirectory", &ActionClassOf<TCreateDirectoryAction>},
      {"string", "TDeleteDirectoryAction", "TSelectDirectoryEditor", "FileOrDirectory", &ActionClassOf<TDeleteDirectoryAction>},
      {"string", "TDeleteFilesAction", "TFileNameEditEx", "FileSpec", &ActionClassOf<TDeleteFilesAction>},
      {"string", "TCleanDirectoryAction", "TSelectDirectoryEditor", "Directory", &ActionClassOf<TCleanDirectoryAction>},
      {"string", "TCopyFilesAction", "TFileNameEditEx", "FileSpec", &ActionClassOf<TCopyFilesAction>},
      {"string", "TCopyFilesAction", "TFileNameEditEx", "Target", &ActionClassOf<TCopyFilesAction>},
      {"string", "TSetFileAttributesAction", "TFileNameEdit", "FileSpec", &ActionClassOf<TSetFileAttributesAction>},
      {"TAttributeSetting", "TSetFileAttributesAction", "TFileAttributeEditor", "", &ActionClassOf<TSetFileAttributesAction>},
      {"string", "TReadIniFileAction", "TIniFileNameEdit", "IniFile", &ActionClassOf<TReadIniFileAction>},
      {"string", "TWriteIniFileAction", "TIniFileNameEdit", "IniFile", &ActionClassOf<TWriteIniFileAction>},
      {"string", "TReadIniFileAction", "TIniVariableEditor", "VariableName", &ActionClassOf<TReadIniFileAction>},
      {"string", "TTouchFilesAction", "TFileNameEdit", "FileSpec", &ActionClassOf<TTouchFilesAction>},
      {"string", "TRunProgramAction", "TRunProgEditor", "ProgramName", &ActionClassOf<TRunProgramAction>},
      {"string", "TRunProgramAction", "TStartDirectoryEditor", "StartInDir", &ActionClassOf<TRunProgramAction>},
      {"string", "TMoveFilesAction", "TFileNameEditEx", "FileSpec", &ActionClassOf<TMoveFilesAction>},
      {"string", "TMoveFilesAction", "TFileNameEditEx", "Target", &ActionClassOf<TMoveFilesAction>},
  };
  return rows;
}

// The last column is a function and not a finished list, so no page list is built until
// RegisterPages runs. The three registry actions have no row because their own routine registers
// their page, and TKWScriptAction has none either. A new action needs a row here as well as in
// KWFileActionRows to get pages; nothing checks one table against the other.
const std::vector<TKWFilePageRow>& KWFilePageRows() {
  static const std::vector<TKWFilePageRow> rows = {
      {"TFileExistsAction", &ActionClassOf<TFileExistsAction>, &CheckFilePages},
      {"TKWMoveDirectoryAction", &ActionClassOf<TKWMoveDirectoryAction>, &MoveDirectoryPages},
      {"TDeleteDirectoryAction", &ActionClassOf<TDeleteDirectoryAction>, &DeleteDirPages},
      {"TDeleteFilesAction", &ActionClassOf<TDeleteFilesAction>, &DeleteFilesPages},
      {"TCleanDirectoryAction", &ActionClassOf<TCleanDirectoryAction>, &CleanDirectoryPages},
      {"TSetFileAttributesAction", &ActionClassOf<TSetFileAttributesAction>, &FileAttributePages},
      {"TFileIterator", &ActionClassOf<TFileIterator>, &FileIteratorPages},
      {"TFolderIterator", &ActionClassOf<TFolderIterator>, &FolderIteratorPages},
      {"TMoveFilesAction", &ActionClassOf<TMoveFilesAction>, &CopyPages},
      {"TReadIniFileAction", &ActionClassOf<TReadIniFileAction>, &ReadIniPages},
      {"TTouchFilesAction", &ActionClassOf<TTouchFilesAction>, &TouchPages},
      {"TWriteIniFileAction", &ActionClassOf<TWriteIniFileAction>, &WriteIniPages},
      {"TEraseIniFileSectionAction", &ActionClassOf<TEraseIniFileSectionAction>, &WriteIniPages},
      {"TCopyFilesAction", &ActionClassOf<TCopyFilesAction>, &CopyPages},
      {"TCreateDirectoryAction", &ActionClassOf<TCreateDirectoryAction>, &CreateDirectoryPages},
      {"TRunDosCMDAction", &ActionClassOf<TRunDosCMDAction>, &RunDosCmdPages},
      {"TRunProgramAction", &ActionClassOf<TRunProgramAction>, &RunProgramPages},
      {"TRenameDirAction", &ActionClassOf<TRenameDirAction>, &RenameDirPages},
      {"TKWGetFileSizeAction", &ActionClassOf<TKWGetFileSizeAction>, &GetFileSizePages},
      {"TConcatAction", &ActionClassOf<TConcatAction>, &ConcatFilesPages},
      {"TDiskInfoAction", &ActionClassOf<TDiskInfoAction>, &DiskFreeSpacePages},
      {"TDateTimeAction", &ActionClassOf<TDateTimeAction>, &GetDateTimePages},
      {"TDateDiffAction", &ActionClassOf<TDateDiffAction>, &DateDiffPages},
      {"TKWCreateTextFileAction", &ActionClassOf<TKWCreateTextFileAction>, &CreateTextFilePages},
      {"TKWWriteToTextFileAction", &ActionClassOf<TKWWriteToTextFileAction>, &WriteToTextFilePages},
      {"TKWXCopyAction", &ActionClassOf<TKWXCopyAction>, &XCopyPages},
      // The robocopy option page is added to its option object before this row (RegisterPages).
      {"TKWRobocopyCopyAction", &ActionClassOf<TKWRobocopyCopyAction>, &RobocopyCopyPages},
      {"TKWRobocopyJobAction", &ActionClassOf<TKWRobocopyJobAction>, &RobocopyJobPages},
      {"TKWRobocopyMoveAction", &ActionClassOf<TKWRobocopyMoveAction>, &RobocopyMovePages},
      {"TKWRobocopyMirrorAction", &ActionClassOf<TKWRobocopyMirrorAction>, &RobocopyMirrorPages},
      {"TKWReadTextFileAction", &ActionClassOf<TKWReadTextFileAction>, &ReadTextFilePages},
      {"TReadTextFileIterator", &ActionClassOf<TReadTextFileIterator>, &ReadTextFileIteratorPages},
      {"TIniFileIterator", &ActionClassOf<TIniFileIterator>, &IniFileIteratorPages},
      {"TKWExtractFileVerInfoAction", &ActionClassOf<TKWExtractFileVerInfoAction>, &ExtractVersionInfoPages},
      {"TKWListIterator", &ActionClassOf<TKWListIterator>, &ListIteratorPages},
      {"TKWFileCRCAction", &ActionClassOf<TKWFileCRCAction>, &FileCRCPages},
      {"TKWFileMD5Action", &ActionClassOf<TKWFileMD5Action>, &FileMD5Pages},
      {"TKWShellExecute", &ActionClassOf<TKWShellExecute>, &ShellExecutePages},
      {"TTextReplaceAction", &ActionClassOf<TTextReplaceAction>, &TextReplacePages},
      {"TKWVariablesSaveAction", &ActionClassOf<TKWVariablesSaveAction>, &VariablesSavePages},
      {"TKWVariablesLoadAction", &ActionClassOf<TKWVariablesLoadAction>, &VariablesLoadPages},
      {"TKWLogVariablesAction", &ActionClassOf<TKWLogVariablesAction>, &LogVarPages},
      {"TKWIfCOMClassRegistered", &ActionClassOf<TKWIfCOMClassRegistered>, &IfCOMClassRegPages},
      {"TKWTextFindAction", &ActionClassOf<TKWTextFindAction>, &TextFindPages},
      {"TKWFileCompareAction", &ActionClassOf<TKWFileCompareAction>, &FileComparePages},
      {"TKWCloseProcessAction", &ActionClassOf<TKWCloseProcessAction>, &CloseProcessPages},
      {"TKWFileSetCopyMoveAction", &ActionClassOf<TKWFileSetCopyMoveAction>, &FileSetCopyMovePages},
      {"TKWReplaceVariablesAction", &ActionClassOf<TKWReplaceVariablesAction>, &ReplaceVariablesPages},
      {"TKWRandomNumberAction", &ActionClassOf<TKWRandomNumberAction>, &RandomPages},
      {"TKWSortAction", &ActionClassOf<TKWSortAction>, &SortPages},
      {"TKWTextGetLineAction", &ActionClassOf<TKWTextGetLineAction>, &TextGetLinePages},
      {"TKWMutexAction", &ActionClassOf<TKWMutexAction>, &MutexPages},
      {"TKWImagesAction", &ActionClassOf<TKWImagesAction>, &ImagesPages},
      {"TKWJPEGLosslessTransformAction", &ActionClassOf<TKWJPEGLosslessTransformAction>, &JPEGLosslessTransformPages},
  };
  return rows;
}

// Runs in the IDE and at run time alike. The flag does not change which rows are handled; it is
// only passed to the routines, which decide for themselves whether to use it.
void RegisterActionClasses(bool isIDE) {
  for (const TKWFileActionRow& row : KWFileActionRows()) {
    // The registry is resolved for each row, as a container singleton may be replaced.
    if (row.Class) ActionService()->RegisterActionType(row.Category, row.Class(), row.IconResource);
    // Checked apart from Class, so a row with a null class could still run its routine. It must
    // come after the registration above: on the TDeleteRegValueAction row, RegisterRegistryActions
    // finds all three registry types already registered under this table's category and icons, and
    // its own repeat is ignored.
    if (row.Routine) row.Routine(isIDE);
  }
}

// Works in two steps: editor classes are registered under their names first, then the table binds
// properties to those names. In this order an editor of this package is already known when a row
// refers to it. The literals here must match the table's editor column exactly, since the name is
// the only link between them.
void RegisterEditors() {
  // The engine's own editors (TFileNameEdit, TSelectDirectoryEditor) are the host's to register.
  RegisterPropertyEditorClass<TFileNameEditEx>("TFileNameEditEx");
  // Bound in the table by property type TAttributeSetting, where the other rows use the type
  // string.
  RegisterPropertyEditorClass<TFileAttributeEditor>("TFileAttributeEditor");
  // Used by two rows, the IniFile property of the read action and that of the write action.
  RegisterPropertyEditorClass<TIniFileNameEdit>("TIniFileNameEdit");
  // Serves VariableName of TReadIniFileAction only; the write action has no such row.
  RegisterPropertyEditorClass<TIniVariableEditor>("TIniVariableEditor");
  // This editor and the next both belong to TRunProgramAction, one for ProgramName and the other
  // for StartInDir.
  RegisterPropertyEditorClass<TRunProgEditor>("TRunProgEditor");
  RegisterPropertyEditorClass<TStartDirectoryEditor>("TStartDirectoryEditor");
  for (const TKWFileEditorRow& row : KWFileEditorRows()) {
    // A row without a class is skipped, because the class is what the binding is attached to.
    if (row.Class) {
      // The service is fetched again for each row, as in RegisterActionClasses, so no pointer to
      // it is kept across the loop.
      ActionService()->RegisterPropertyEditor(row.PropertyType, row.Class(), row.PropertyName, row.EditorClassName);
    }
  }
}

// Walks the page table once, building each list just before it is registered. One row also
// triggers the registration of an option page, which belongs to an option object and not to an
// action and so has no place in the table.
void RegisterPages() {
  for (const TKWFilePageRow& row : KWFilePageRows()) {
    // The string_view makes this a comparison of characters; comparing two const char pointers
    // would only compare addresses. The name works as a key here: if the literal in the table were
    // changed without this one, the option page would silently not be registered. One row bears
    // the name, so the block runs once per call.
    if (std::string_view(row.ActionClassName) == "TKWRobocopyCopyAction") {
      OptionsService()->RegisterOptionPages(OptionsClassOf<TKWRobocopyOptions>(),
                                            {OptionPageClassOf<TRobocopyOptionsFrame>("TRobocopyOptionsFrame")});
    }
    // Both pointers are needed, one for the action and one for its pages. Info is dereferenced
    // without a check, so a class function named in the table must return a value whose Info is
    // set. Pages is called here, which gives the service a freshly built list.
    if (row.Class && row.Pages) ActionService()->RegisterPropertyPages(*row.Class().Info, row.Pages());
  }
}

// The package's entry point, called with the host's load context. Actions come first because
// editors and pages refer to their classes, and the routines on the action rows have then run too.
void RegisterKWFilePackage(IPackageLoadContext& context) {
  RegisterActionClasses(context.GetIsIDE());
  // Editors and pages serve only to edit actions at design time, so a host that just runs them
  // skips both tables. Script methods and constants do not depend on this test, as they are
  // registered with the actions.
  if (context.GetIsIDE()) {
    RegisterEditors();
    RegisterPages();
  }
}

}  // namespace quillon

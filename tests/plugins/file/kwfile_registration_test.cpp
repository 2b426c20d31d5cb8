// The file package's registration against its three documented tables (action types, pages,
// editors): what is part of the package so far registers in table order, the rest waits in
// the list of types not landed yet, which shrinks as the types arrive.
#include "plugins/file/kwfile_registration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/actions/action_service.h"
#include "core/actions/action_type_data.h"
#include "core/actions/core_action_service.h"
#include "core/base/names.h"
#include "core/graphics/bitmap.h"
#include "core/ioc/ioc_exceptions.h"
#include "core/options/options_fixture.h"
#include "core/options/options_service.h"
#include "core/scripting/core_scripting_service.h"
#include "core/stepping/package_load_context.h"
#include "plugins/file/kwfile_icons.h"
#include "plugins/file/tools/robocopy_options.h"

namespace quillon {
namespace {

struct ActionRow {
  const char* category;
  const char* className;
  const char* displayName;
  const char* icon;
};

const std::vector<ActionRow> kActions = {
    {"Files & Directories", "TFileExistsAction", "If File/Folder Exists", "HCHECKFILE"},
    {"Files & Directories", "TCreateDirectoryAction", "Create Directory", "HCREATE_DIR"},
    {"Files & Directories", "TDeleteDirectoryAction", "Delete Directory", "HDELETE_DIR"},
    {"Files & Directories", "TKWMoveDirectoryAction", "Move Directory", "HMOVEDIR"},
    {"Files & Directories", "TCleanDirectoryAction", "Clean Directory", "HDELETE_DIR"},
    {"Files & Directories", "TDeleteFilesAction", "Delete File(s)", "HDELETE_FILE"},
    {"Files & Directories", "TCopyFilesAction", "Copy File(s)", "HCOPYFILES"},
    {"Files & Directories", "TMoveFilesAction", "Move File(s)", "HMOVEFILES"},
    {"Files & Directories", "TSetFileAttributesAction", "Set File Attributes", "HSETFILEATTRIB"},
    {"Iterators", "TFileIterator", "File/Fileset Iterator", "HFILEITERATOR"},
    {"Iterators", "TFolderIterator", "Folder Iterator", "FOLDERITERATOR"},
    {"Registry & Ini", "TReadIniFileAction", "Read Ini File", "HREADINI"},
    {"Registry & Ini", "TWriteIniFileAction", "Write Ini File", "HWRITEINI"},
    {"Registry & Ini", "TEraseIniFileSectionAction", "Erase Ini File Section", "HWRITEINI"},
    {"Misc", "TKWScriptAction", "Run Script", "SCRIPTACTION"},
    {"Files & Directories", "TTouchFilesAction", "Touch File(s)", "HTOUCHFILES"},
    {"Windows OS", "TRunProgramAction", "Execute Program", "HEXECUTEPROG"},
    {"Windows OS", "TRunDosCMDAction", "Run DOS Command / Batch File", "HRUNDOS"},
    {"Files & Directories", "TConcatAction", "Concatenate Files", "HCONCAT"},
    {"Disk Management", "TDiskInfoAction", "Get Disk Free Space", "HDISKSPACE"},
    {"Misc", "TDateTimeAction", "Get DateTime", "HDATETIME"},
    {"Misc", "TDateDiffAction", "Get DateTime Difference", "HDATETIME"},
    {"Registry & Ini", "TReadRegValueAction", "Read Registry Value", "KWREADREG"},
    {"Registry & Ini", "TSetRegValueAction", "Set Registry Value", "KWSETREG"},
    {"Registry & Ini", "TDeleteRegValueAction", "Delete Registry Key/Value", "KWDELREG"},
    {"Files & Directories", "TRenameDirAction", "Rename File or Directory", "HRENAMEFILE"},
    {"Files & Directories", "TKWCreateTextFileAction", "Create Text File", "HCREATEFILE"},
    {"Files & Directories", "TKWWriteToTextFileAction", "Write to Text File", "WRITETOTEXTFILE"},
    {"Files & Directories", "TKWGetFileSizeAction", "Get File Size", "FILESIZE"},
    {"Windows OS", "TKWIfCOMClassRegistered", "If COM Class Registered", "HIFCOMREG"},
    {"Files & Directories", "TKWXCopyAction", "XCopy", "HXCOPY"},
    {"Files & Directories", "TKWRobocopyCopyAction", "Robocopy", "ROBOCOPYICON"},
    {"Files & Directories", "TKWRobocopyJobAction", "Run Robocopy Job", "ROBOCOPYJOB"},
    {"Files & Directories", "TKWRobocopyMoveAction", "Robocopy Move", "ROBOCOPYMOVE"},
    {"Files & Directories", "TKWRobocopyMirrorAction", "Robocopy Mirror", "ROBOCOPYMIRROR"},
    {"Files & Directories", "TKWReadTextFileAction", "Read Text File", "READTEXTFILE"},
    {"Iterators", "TReadTextFileIterator", "File Contents Iterator", "READTEXTFILEITERATOR"},
    {"Iterators", "TIniFileIterator", "Ini File Iterator", "INIFILEITERATOR"},
    {"Files & Directories", "TKWExtractFileVerInfoAction", "Extract Version Info", "EXTRACTFILEINFO"},
    {"Iterators", "TKWListIterator", "List Iterator", "LISTITERATOR"},
    {"Files & Directories", "TKWFileCRCAction", "Calculate File CRC32", "CRC32"},
    {"Files & Directories", "TKWFileMD5Action", "Calculate File MD5", "MD5"},
    {"Windows OS", "TKWShellExecute", "Shell Execute", "HSHELLEXECUTE"},
    {"Files & Directories", "TTextReplaceAction", "Text Replace (Deprecated)", "TEXTREPLACE"},
    {"Variables", "TKWVariablesSaveAction", "Save Variables to INI", "SAVEVARTOINI"},
    {"Variables", "TKWVariablesLoadAction", "Load Variables from INI", "LOADVARFROMINI"},
    {"Misc", "TKWTextFindAction", "Text Find / Replace", "TEXTFIND"},
    {"Files & Directories", "TKWFileCompareAction", "File Compare", "FILECOMPARE"},
    {"Variables", "TKWLogVariablesAction", "Log Variable Values", "LOGVARIABLEVALS"},
    {"Windows OS", "TKWCloseProcessAction", "Close Process", "CLOSEPROCESS"},
    {"File Sets", "TKWFileSetCopyMoveAction", "FileSet Copy/Move", "FILESETCOPY"},
    {"Variables", "TKWReplaceVariablesAction", "Replace Variables", "REPLACEVARS"},
    {"Misc", "TKWRandomNumberAction", "Generate Random Number", "FILESIZE"},
    {"Misc", "TKWSortAction", "Sort Text List", "HSORT"},
    {"Misc", "TKWTextGetLineAction", "Get Text At Index", "HSORT"},
    {"Misc", "TKWImagesAction", "Image Manipulation", "IMAGEACTION"},
    {"Misc", "TKWJPEGLosslessTransformAction", "JPEG Lossless Transform", "IMAGEACTION"},
    {"Misc", "TKWMutexAction", "Mutex/Lock File Action", "MUTEXACTION"},
};

struct PageRow {
  const char* action;
  std::vector<std::string> pages;
};

const std::vector<PageRow> kPages = {
    {"TFileExistsAction", {"TCheckFileFrame"}},
    {"TKWMoveDirectoryAction", {"TMoveDirectoryFrame"}},
    {"TDeleteDirectoryAction", {"TDeleteDirFrame"}},
    {"TDeleteFilesAction", {"TDeleteFilesFrame"}},
    {"TCleanDirectoryAction", {"TCleanDirectoryFrame"}},
    {"TSetFileAttributesAction", {"TFileAttributeFrame"}},
    {"TFileIterator", {"TFileIteratorFrame"}},
    {"TFolderIterator", {"TFolderIteratorFrame"}},
    {"TMoveFilesAction", {"TCopyFrame"}},
    {"TReadIniFileAction", {"TReadIniFrame"}},
    {"TTouchFilesAction", {"TTouchFrame"}},
    {"TWriteIniFileAction", {"TWriteIniFrame"}},
    {"TEraseIniFileSectionAction", {"TWriteIniFrame"}},
    {"TCopyFilesAction", {"TCopyFrame"}},
    {"TCreateDirectoryAction", {"TCreateDirectoryFrame"}},
    {"TRunDosCMDAction", {"TRunDosCmdFrame", "TRunDOSReadme"}},
    {"TRunProgramAction", {"TRunProgramFrame"}},
    {"TRenameDirAction", {"TRenameDirFrame"}},
    {"TKWGetFileSizeAction", {"TGetFileSizeFrame"}},
    {"TConcatAction", {"TConcatFilesFrame"}},
    {"TDiskInfoAction", {"TDiskFreeSpaceFrame"}},
    {"TDateTimeAction", {"TGetDateTimeFrame"}},
    {"TDateDiffAction", {"TDateDiffActionFrame"}},
    {"TKWCreateTextFileAction", {"TCreateFileFrame"}},
    {"TKWWriteToTextFileAction", {"TWriteToTextFileFrame"}},
    {"TKWXCopyAction", {"TXCopyMainFrame", "TXCopyOptionsFrame", "TXCopyAttribFrame", "TKWXcopyExcludeFilesFrame"}},
    {"TKWRobocopyCopyAction",
     {"TRobocopyMainFrame", "TRobocopyCopyOptionsFrame", "TRobocopyIncludeFrame", "TRobocopyExcludeFrame",
      "TKWRobocopyIncludeFilesFrame", "TKWRobocopyExcludeFilesFrame", "TKWRobocopyExcludeDirFrame",
      "TRobocopyLogOptionsFrame"}},
    {"TKWRobocopyJobAction", {"TRobocopyMainFrame", "TRobocopyJobsFrame", "TRobocopyLogOptionsFrame"}},
    {"TKWRobocopyMoveAction",
     {"TRobocopyMainFrame", "TRobocopyMoveOptionsFrame", "TRobocopyIncludeFrame", "TRobocopyExcludeFrame",
      "TKWRobocopyIncludeFilesFrame", "TKWRobocopyExcludeFilesFrame", "TKWRobocopyExcludeDirFrame",
      "TRobocopyLogOptionsFrame"}},
    {"TKWRobocopyMirrorAction",
     {"TRobocopyMainFrame", "TRobocopyIncludeFrame", "TRobocopyExcludeFrame", "TKWRobocopyIncludeFilesFrame",
      "TKWRobocopyExcludeFilesFrame", "TKWRobocopyExcludeDirFrame", "TRobocopyMirrorOptionsFrame",
      "TRobocopyLogOptionsFrame"}},
    {"TKWReadTextFileAction", {"TReadFileFrame"}},
    {"TReadTextFileIterator", {"TReadTextFileIteratorFrame"}},
    {"TIniFileIterator", {"TIniFileIteratorFrame"}},
    {"TKWExtractFileVerInfoAction", {"TExtractFileVersionInfoFrame"}},
    {"TKWListIterator", {"TListIteratorFrame", "TListIteratorSeparatorFrame"}},
    {"TKWFileCRCAction", {"TFileCRCFrame"}},
    {"TKWFileMD5Action", {"TFileMD5Frame"}},
    {"TKWShellExecute", {"TKWShellExecuteFrame"}},
    {"TTextReplaceAction", {"TfrmTextReplace"}},
    {"TKWVariablesSaveAction", {"TVariablesSaveLoadForm", "TVariablesSaveOptionsFrame"}},
    {"TKWVariablesLoadAction", {"TVariablesSaveLoadForm", "TVariablesLoadOptionsFrame"}},
    {"TKWLogVariablesAction", {"TLogVarFrame"}},
    {"TKWIfCOMClassRegistered", {"TKWIfCOMClassRegFrame"}},
    {"TKWTextFindAction", {"TTextFindFrame", "TTextFindReplaceFrame", "TTextFindBehaviourFrame"}},
    {"TKWFileCompareAction", {"TFileCompareFrame"}},
    {"TKWCloseProcessAction", {"TCloseProcessFrame"}},
    {"TKWFileSetCopyMoveAction", {"TFileSetCopyMoveFrame"}},
    {"TKWReplaceVariablesAction", {"TReplaceVariablesFrame"}},
    {"TKWRandomNumberAction", {"TRandomFrame"}},
    {"TKWSortAction", {"TSortFrame"}},
    {"TKWTextGetLineAction", {"TKWTextGetLineFrame"}},
    {"TKWMutexAction", {"TMutexActionFrame"}},
    {"TKWImagesAction", {"TImagesFilesFrame", "TImagesOutputFrame", "TImagesRotateFrame", "TImagesResizeFrame"}},
    {"TKWJPEGLosslessTransformAction", {"TJPEGLosslessTransformFilesFrame", "TJPEGLosslessTransformFrame"}},
};

struct EditorRow {
  std::string type, action, editor, property;
  bool operator==(const EditorRow&) const = default;
};

const std::vector<EditorRow> kEditors = {
    {"string", "TFileExistsAction", "TFileNameEdit", "FileOrDirectory"},
    {"string", "TCreateDirectoryAction", "TSelectDirectoryEditor", "FileOrDirectory"},
    {"string", "TDeleteDirectoryAction", "TSelectDirectoryEditor", "FileOrDirectory"},
    {"string", "TDeleteFilesAction", "TFileNameEditEx", "FileSpec"},
    {"string", "TCleanDirectoryAction", "TSelectDirectoryEditor", "Directory"},
    {"string", "TCopyFilesAction", "TFileNameEditEx", "FileSpec"},
    {"string", "TCopyFilesAction", "TFileNameEditEx", "Target"},
    {"string", "TSetFileAttributesAction", "TFileNameEdit", "FileSpec"},
    {"TAttributeSetting", "TSetFileAttributesAction", "TFileAttributeEditor", ""},
    {"string", "TReadIniFileAction", "TIniFileNameEdit", "IniFile"},
    {"string", "TWriteIniFileAction", "TIniFileNameEdit", "IniFile"},
    {"string", "TReadIniFileAction", "TIniVariableEditor", "VariableName"},
    {"string", "TTouchFilesAction", "TFileNameEdit", "FileSpec"},
    {"string", "TRunProgramAction", "TRunProgEditor", "ProgramName"},
    {"string", "TRunProgramAction", "TStartDirectoryEditor", "StartInDir"},
    {"string", "TMoveFilesAction", "TFileNameEditEx", "FileSpec"},
    {"string", "TMoveFilesAction", "TFileNameEditEx", "Target"},
};

// The action types whose issues have not landed yet.
const std::set<std::string> kNotLanded = {
};

bool Landed(const std::string& className) { return !kNotLanded.count(className); }

TEST(KWFileTables, ThePackagesRowsAreTheDocumentedOnes) {
  const auto& rows = KWFileActionRows();
  ASSERT_EQ(rows.size(), kActions.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(kActions[i].className);
    EXPECT_STREQ(rows[i].Category, kActions[i].category);
    EXPECT_STREQ(rows[i].ClassName, kActions[i].className);
    EXPECT_STREQ(rows[i].DisplayName, kActions[i].displayName);
    EXPECT_STREQ(rows[i].IconResource, kActions[i].icon);
    EXPECT_EQ(rows[i].Class != nullptr, Landed(kActions[i].className));
    if (rows[i].Class) {
      EXPECT_EQ(rows[i].Class().ClassName(), kActions[i].className);
      EXPECT_EQ(rows[i].Class().ActionName(), kActions[i].displayName);
    }
  }
  ASSERT_EQ(KWFilePageRows().size(), kPages.size());
  for (std::size_t i = 0; i < kPages.size(); ++i) EXPECT_STREQ(KWFilePageRows()[i].ActionClassName, kPages[i].action);
  ASSERT_EQ(KWFileEditorRows().size(), kEditors.size());
  for (std::size_t i = 0; i < kEditors.size(); ++i) {
    const TKWFileEditorRow& row = KWFileEditorRows()[i];
    EXPECT_EQ((EditorRow{row.PropertyType, row.ActionClassName, row.EditorClassName, row.PropertyName}), kEditors[i]);
  }
}

// Every icon of the table is a 16 by 16 bitmap; rows that share a name share the picture, and
// the package carries no picture beyond the table's names.
TEST(KWFileTables, EveryIconReadsAsASixteenBySixteenBitmap) {
  std::set<std::string> names;
  for (const ActionRow& row : kActions) {
    SCOPED_TRACE(row.icon);
    names.insert(row.icon);
    const auto bytes = KWFileIcon(row.icon);
    ASSERT_FALSE(bytes.empty());
    TBitmap icon;
    icon.LoadFromBytes({bytes.begin(), bytes.end()});
    EXPECT_EQ(icon.Width(), 16);
    EXPECT_EQ(icon.Height(), 16);
  }
  EXPECT_EQ(names.size(), kActions.size() - 6);  // six icons serve two rows each
  std::set<std::string> carried;
  for (const TKWFileIcon& icon : KWFileIcons()) carried.insert(icon.Name);
  EXPECT_EQ(carried, names);
  EXPECT_TRUE(KWFileIcon("hsort").empty());  // resource names are exact
}

// Records what the registry is told: types in order, editors, and which icons it asked for.
// Over a fresh options service: the package registers its robocopy option object.
class KWRegisterTest : public testing::OptionsFixture, public ::testing::WithParamInterface<bool> {
 protected:
  class Recorder : public IActionRegistrationNotifier {
   public:
    void BeginBatch() override {}
    void BeginUpdate() override {}
    void ActionTypeAdded(const TKWActionTypeData& type) override { added.push_back(type.ActionClass().ClassName()); }
    void ActionTypeRemoved(const std::string&) override {}
    void EndUpdate() override {}
    void EndBatch() override {}
    std::vector<std::string> added;
  };

  void SetUp() override {
    try {
      action_service::RegisterTypes();
    } catch (const EIoCException&) {  // another suite of this process registered them
    }
    // The loop types add their "Reset" for scripts at their rows.
    try {
      RegisterCoreScriptingService();
    } catch (const EIoCException&) {  // registered by another suite of this process
    }
    TActionServiceHost host;
    host.PropertyEditorRegistrar = [this](const std::string& type, const TKWActionClass& action,
                                          const std::string& property, const std::string& editor) {
      editors.push_back({type, action.ClassName(), editor, property});
    };
    // As an IDE host reads icons: the package's lookup, made into a bitmap. Other hosts read none.
    if (GetParam()) host.IconLoader = [this](const TKWActionClass&, const std::string& name, TBitmap& icon) {
      const auto bytes = KWFileIcon(name);
      if (bytes.empty()) return false;
      icon.LoadFromBytes({bytes.begin(), bytes.end()});
      iconsRead.push_back(name);
      return true;
    };
    SetActionServiceHost(std::move(host));
    action_service::Shutdown();
    ActionServiceInternal()->AddNotifier(recorder, false);
    TPackageLoadContext context(GetParam());
    RegisterKWFilePackage(context);
  }
  void TearDown() override {
    SetActionServiceHost({});
    action_service::Shutdown();
  }

  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  std::vector<EditorRow> editors;
  std::vector<std::string> iconsRead;
};

TEST_P(KWRegisterTest, RegistersTheLandedTypesInTableOrderUnderTheirClassNames) {
  std::vector<std::string> expected;
  for (const ActionRow& row : kActions) {
    if (!Landed(row.className)) continue;
    expected.push_back(row.className);
    EXPECT_EQ(ActionServiceInternal()->GetActionNameByTypeID(LowerAscii(row.className)), row.displayName);
  }
  EXPECT_EQ(recorder->added, expected);
}

TEST_P(KWRegisterTest, TheRobocopyOptionsInBothHostsAndTheirPageInTheIDE) {
  ASSERT_TRUE(RobocopyOptions());
  const TOptionInfo* info = OptionsDef()->GetOptionInfo(*RobocopyOptions()->GetImplementation());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->Category, "Archivers");
  EXPECT_EQ(info->IconResourceName, "ROBOCOPYICON");
  std::vector<std::string> pages;
  for (const TKWOptionPageClass& page : info->PageClasses) {
    pages.push_back(page.ClassName);
    ASSERT_TRUE(page.Create());
  }
  EXPECT_EQ(pages, GetParam() ? std::vector<std::string>{"TRobocopyOptionsFrame"} : std::vector<std::string>{});
}

TEST_P(KWRegisterTest, PagesEditorsAndIconsOnlyInTheIDE) {
  const bool ide = GetParam();
  // The registry types' routine registers their two editors at their rows, before the table.
  std::vector<EditorRow> expectedEditors;
  if (ide) {
    expectedEditors.push_back({"string", "TReadRegValueAction", "TVariablesListPropertyEditor", "KWVariable"});
    expectedEditors.push_back({"HKEY", "TCustomRegAction", "TRegRootPropertyEditor", "RegRoot"});
  }
  for (const EditorRow& row : kEditors) {
    if (ide && Landed(row.action)) expectedEditors.push_back(row);
  }
  EXPECT_EQ(editors, expectedEditors);
  for (const PageRow& row : kPages) {
    if (!Landed(row.action)) continue;
    SCOPED_TRACE(row.action);
    const TKWActionClass actionClass = ActionServiceInternal()->GetActionClassByName(
        ActionServiceInternal()->GetActionNameByTypeID(LowerAscii(row.action)));
    ASSERT_TRUE(actionClass);
    std::vector<TPropertyPageClass> pages;
    EXPECT_EQ(ActionServiceInternal()->GetPropertyPages(*actionClass.Info, pages), ide);
    std::vector<std::string> names;
    for (const TPropertyPageClass& page : pages) {
      names.push_back(page.ClassName);
      ASSERT_TRUE(page.Create());
    }
    EXPECT_EQ(names, ide ? row.pages : std::vector<std::string>{});
  }
  for (const char* registry : {"TReadRegValueAction", "TSetRegValueAction", "TDeleteRegValueAction"}) {
    const TKWActionClass actionClass = ActionServiceInternal()->GetActionClassByName(
        ActionServiceInternal()->GetActionNameByTypeID(LowerAscii(registry)));
    ASSERT_TRUE(actionClass) << registry;
    std::vector<TPropertyPageClass> pages;
    EXPECT_EQ(ActionServiceInternal()->GetPropertyPages(*actionClass.Info, pages), ide);
    EXPECT_EQ(pages.size(), ide ? 1u : 0u);
    if (!pages.empty()) EXPECT_EQ(pages.front().ClassName, "TReadRegistryFrame");
  }
  // In the IDE every landed type's icon is read and takes a slot of the image list.
  std::vector<std::string> expectedIcons;
  for (const ActionRow& row : kActions) {
    if (ide && Landed(row.className)) {
      expectedIcons.push_back(row.icon);
      EXPECT_GE(ActionImageManager()->GetImageIndexByTypeID(LowerAscii(row.className)), 0) << row.className;
    }
  }
  EXPECT_EQ(iconsRead, expectedIcons);
}

INSTANTIATE_TEST_SUITE_P(Hosts, KWRegisterTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "IDE" : "Runner"; });

}  // namespace
}  // namespace quillon

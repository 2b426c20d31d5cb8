// The pages of the SDK tool, native image and IL assembler actions: every bound control carries
// its property there and back, and the pages' own behaviour (radios, lists, the priority shown
// for install only, the key-pair check, where the dialogs start).
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/base/reflection/class_info.h"
#include "core/base/reflection/property_info.h"
#include "core/base/string_list.h"
#include "core/design/fake_design_host.h"
#include "plugins/dotnet/kwdotnet_registration.h"
#include "plugins/dotnet/pages/msil_frame.h"
#include "plugins/dotnet/pages/ngen_frames.h"
#include "plugins/dotnet/pages/resgen_frames.h"
#include "plugins/dotnet/pages/sn_frames.h"
#include "plugins/dotnet/pages/tlb_frames.h"
#include "plugins/dotnet/sdktools/al_action.h"
#include "plugins/dotnet/sdktools/msil_assembler_action.h"
#include "plugins/dotnet/sdktools/ngen_actions.h"
#include "plugins/dotnet/sdktools/resgen_action.h"
#include "plugins/dotnet/sdktools/sn_actions.h"
#include "plugins/dotnet/sdktools/tlb_actions.h"
#include "plugins/dotnet/support/dotnet_action_fixture.h"

namespace quillon::testing {
namespace {

using SdkToolFramesTest = DotNetActionTest;

// Class names of the actions whose pages the binding test walks. Rows outside this set are
// skipped, and at the end the names met are compared with the whole set, so an entry that has lost
// its row fails the test instead of passing unnoticed. A name counts as met before its pages are
// visited, so a row without pages would still satisfy that comparison.
const std::set<std::string> kPagedTypes = {
    "TSNGenerateKeyPair",    "TSNVerifyAssembly",     "TSNInstallKeyPair",      "TSNGenericSN",
    "TSNExtractPublicKey",   "TSNResignAssembly",     "TALGenericAL",           "TTLBExportAction",
    "TTLBImportAction",      "TKWResGenAction",       "TKWNGen20InstallAction", "TKWNGen20UninstallAction",
    "TKWNGen20UpdateAction", "TKWMSILAssemblerAction"};

// A memo ends each line, the last one too, with a line break.
std::string WithoutLineBreak(std::string text) {
  // Removes one '\n' at most, so a second break added by a page would still show as a difference.
  // The empty check comes first because back() on an empty string is undefined.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Chooses between GetStr and GetOrd when the two actions are compared. Whatever is neither
// enumeration nor integer counts as text, the same split as the default branch of
// GiveDistinctValue, so the two must change together when a kind is added.
bool IsText(const TPropertyInfo& property) {
  return property.Kind() != TTypeKind::tkEnumeration && property.Kind() != TTypeKind::tkInteger;
}

// A value unlike the new action's for each kind of bound property.
void GiveDistinctValue(TObject& action, const TPropertyInfo& property) {
  switch (property.Kind()) {
    case TTypeKind::tkEnumeration:
      // A Boolean has the enumeration kind here and is told apart by its type name. It is flipped
      // from its present value, so it differs from the default whichever way that is.
      if (property.TypeName() == "Boolean") {
        property.SetOrd(action, property.GetOrd(action) ? 0 : 1);
      } else {
        property.SetOrd(action, 1);
      }
      break;
    case TTypeKind::tkInteger:
      property.SetOrd(action, 2);
      break;
    default:
      // The property's name is part of the text, so a page that mixed up two text properties
      // between reading and writing would give unequal strings.
      property.SetStr(action, "value of " + property.Name());
  }
}

// Fills the bound properties of a source action, passes them through the page into a target
// action, and compares the two. The bindings come from the page and the properties from the
// class's reflection data, so a new binding on a listed action is covered without a change here.
TEST_F(SdkToolFramesTest, EveryBoundControlCarriesItsPropertyThereAndBack) {
  StandardMachine();
  std::set<std::string> seen;
  for (const TKWDotNetActionRow& row : KWDotNetCarriedRows()) {
    if (!kPagedTypes.count(row.ClassName)) continue;
    seen.insert(row.ClassName);
    const TClassInfo& info = *row.Class().Info;
    for (const TPropertyPageClass& pageClass : row.Pages()) {
      SCOPED_TRACE(std::string(row.ClassName) + " / " + pageClass.ClassName);
      // A new pair for each page, so a value set for one page cannot make the next page's
      // comparison pass.
      auto source = std::dynamic_pointer_cast<TKWAction>(info.Create());
      auto target = std::dynamic_pointer_cast<TKWAction>(info.Create());
      ASSERT_TRUE(source && target);
      auto page = std::dynamic_pointer_cast<TPageModel>(pageClass.Create());
      ASSERT_TRUE(page);
      for (const TPageBinding& binding : page->Bindings()) {
        // A control bound to no property has nothing to compare; the checking loop skips it in the
        // same way.
        if (binding.Property.empty()) continue;
        const TPropertyInfo* property = info.FindProperty(binding.Property);
        // Ends the test at a binding that names a property the class lacks. The loop after the
        // write looks up the same names and uses the pointer without asking again.
        ASSERT_NE(property, nullptr) << binding.Property;
        GiveDistinctValue(*source, *property);
      }
      // One read and one write for the whole page, after all its properties are set, so bindings
      // that disturb each other would show up too.
      page->ReadActionData(*source);
      page->WriteActionData(*target);
      for (const TPageBinding& binding : page->Bindings()) {
        if (binding.Property.empty()) continue;
        const TPropertyInfo* property = info.FindProperty(binding.Property);
        if (IsText(*property)) {
          // Only the target's text is trimmed: the source still holds the text as it was set,
          // while a memo hands it back with '\n' at the end.
          EXPECT_EQ(WithoutLineBreak(property->GetStr(*target)), property->GetStr(*source)) << binding.Control;
        } else {
          EXPECT_EQ(property->GetOrd(*target), property->GetOrd(*source)) << binding.Control;
        }
      }
    }
  }
  EXPECT_EQ(seen, kPagedTypes);
}

TEST_F(SdkToolFramesTest, TheKeyPairPageRefusesABlankFileAndStartsItsDialogAtTheDefaultName) {
  StandardMachine();
  // Answers the page's file dialogs and records each request in order. No answer is set yet, so
  // the first browse returns false, but its request is still recorded.
  ScopedFileDialogs host;
  auto action = Start<TSNGenerateKeyPair>();
  TSNGenerateKeyPairFrame page;
  page.ReadActionData(*action);
  EXPECT_FALSE(page.Validate());
  EXPECT_EQ(page.ValidationMessage(), "Output file cannot be blank");
  EXPECT_FALSE(page.BrowseKeyFile());
  ASSERT_EQ(host.dialogs->requests.size(), 1u);
  EXPECT_EQ(host.dialogs->requests[0].FileName, "keypair.snk");
  EXPECT_EQ(host.dialogs->requests[0].Filter, "Key File (*.snk)|*.snk");
  page.Control("txtFile").Text = "%Dir%/k.snk";
  host.dialogs->answer = {true, {"/keys/chosen.snk"}, 1};
  EXPECT_TRUE(page.BrowseKeyFile());
  // The variable is expanded before the folder is taken: "%Dir%/k.snk" in the edit makes the
  // dialog start in the test's folder, with the closing slash kept.
  EXPECT_EQ(host.dialogs->requests[1].InitialDir, folder_.Path() + "/");
  EXPECT_EQ(page.Control("txtFile").Text, "/keys/chosen.snk");
  EXPECT_TRUE(page.Validate());
}

TEST_F(SdkToolFramesTest, TheExtractPageReadsAndWritesBothChoicesAsRadios) {
  StandardMachine();
  auto action = Start<TSNExtractPublicKey>();
  action->SetExtractFromType(extractFromContainer);
  action->SetExtractToType(extractToCSV);
  TSNExtractKeyFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("rbInputContainer").Checked);
  EXPECT_FALSE(page.Control("rbInputKeyFile").Checked);
  EXPECT_TRUE(page.Control("rbOutputCSV").Checked);
  // Both radios of a pair are set by hand, the old one cleared and the new one checked, so that
  // exactly one of the two is checked when the page is written.
  page.Control("rbInputContainer").Checked = false;
  page.Control("rbInputAssembly").Checked = true;
  page.Control("rbOutputCSV").Checked = false;
  page.Control("rbOutputClipboard").Checked = true;
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetExtractFromType(), extractFromAssembly);
  EXPECT_EQ(action->GetExtractToType(), extractToClipboard);
}

TEST_F(SdkToolFramesTest, TheFreeCommandLinePagesEndEveryLineAndBrowseForAFolder) {
  StandardMachine();
  ScopedFileDialogs host;
  auto action = Start<TALGenericAL>();
  TALGenericFrame page;
  page.ReadActionData(*action);
  EXPECT_EQ(page.Control("grpOptions").Caption, "AL.EXE command line options");
  page.Control("Memo1").Text = "/out:r.dll\r\n/embed:a.resources";
  host.dialogs->answer = {true, {"/work/there"}, 1};
  // Browse takes the name of the edit to fill. The chosen folder lands in that edit, from where
  // the write below stores it as the start folder.
  EXPECT_TRUE(page.Browse("txtStartDir"));
  ASSERT_EQ(host.dialogs->requests.size(), 1u);
  EXPECT_EQ(host.dialogs->requests[0].Kind, TFileDialogKind::Folder);
  EXPECT_EQ(host.dialogs->requests[0].Title, "Select the working folder");
  page.WriteActionData(*action);
  // The "\r\n" between the lines is stored as '\n', and the last line, entered without a break,
  // gains one.
  EXPECT_EQ(action->GetOptions(), "/out:r.dll\n/embed:a.resources\n");
  EXPECT_EQ(action->GetStartDir(), "/work/there");
}

TEST_F(SdkToolFramesTest, TheReferencesPageAddsTheEditToItsList) {
  StandardMachine();
  auto action = Start<TTLBImportAction>();
  TStringList references;
  references.Add("a.dll");
  action->SetReferences(references);
  TTLBImportReferencesFrame page;
  page.ReadActionData(*action);
  page.Control("txtRef").Text = "b.dll";
  // Moves the edit's text to the list and empties the edit. The list already held a.dll, so the
  // write must give two entries with b.dll at index 1, which shows that the add appends.
  page.AddReference();
  EXPECT_EQ(page.Control("txtRef").Text, "");
  page.WriteActionData(*action);
  ASSERT_EQ(action->GetReferences().Count(), 2);
  EXPECT_EQ(action->GetReferences()[1], "b.dll");
}

TEST_F(SdkToolFramesTest, TheResourceInputListAddsRemovesAndKeepsAnEditLeftStanding) {
  StandardMachine();
  ScopedFileDialogs host;
  auto action = Start<TKWResGenAction>();
  TResGenInputFrame page;
  page.ReadActionData(*action);
  page.Control("txtInputFiles").Text = "a.resx";
  page.AddClicked();
  // The first click found its text in the edit; this answer is for the second click, which has to
  // ask.
  host.dialogs->answer = {true, {"/r/b.txt"}, 1};
  page.AddClicked();  // an empty edit asks for the file
  EXPECT_EQ(host.dialogs->requests.at(0).Title, "Select File");
  EXPECT_EQ(page.Control("RzListBoxFiles").Items, (std::vector<std::string>{"a.resx", "/r/b.txt"}));
  // Index 0 is a.resx, so only /r/b.txt is left in the list after the removal.
  page.Control("RzListBoxFiles").ItemIndex = 0;
  page.RemoveClicked();
  page.Control("txtInputFiles").Text = "c.txt";
  page.WriteActionData(*action);
  // No click added c.txt to the list, yet the write stores it after the listed files, so text
  // still in the edit is not lost.
  EXPECT_EQ(action->GetInputFiles().Text(), "/r/b.txt\nc.txt\n");
  page.ClearClicked();
  EXPECT_TRUE(page.Control("RzListBoxFiles").Items.empty());
}

TEST_F(SdkToolFramesTest, TheResourcePageSelectsTheStoredLanguageAndEnablesTheClassGroupWithItsBox) {
  StandardMachine();
  auto action = Start<TKWResGenAction>();
  action->SetClassLanguage("VisualBasic");
  TResGenFrame page;
  page.ReadActionData(*action);
  EXPECT_EQ(page.Control("RzComboBoxLanguage").ItemIndex, 1);
  EXPECT_FALSE(page.Control("RzEditClass").Enabled);
  page.Control("CheckBoxCreateStrongType").Checked = true;
  // Carries the box's state over to the controls of the class group. The test calls it itself
  // because the box is set directly and not clicked.
  page.UpdateActions();
  EXPECT_TRUE(page.Control("RzComboBoxLanguage").Enabled);
  page.Control("RzComboBoxLanguage").ItemIndex = 0;
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetClassLanguage(), "C#");
  action->SetClassLanguage("F#");
  page.ReadActionData(*action);
  // A language that the list does not hold clears the selection; index 0 from the step before must
  // not stay, or the next write would store C#.
  EXPECT_EQ(page.Control("RzComboBoxLanguage").ItemIndex, -1);
}

TEST_F(SdkToolFramesTest, TheQueuePriorityIsShownAndStoredForInstallOnly) {
  StandardMachine();
  auto install = Start<TKWNGen20InstallAction>();
  TNGen20OptionsFrame page;
  page.ReadActionData(*install);
  EXPECT_TRUE(page.Control("cmbQueuePriority").Visible);
  EXPECT_EQ(page.Control("cmbQueuePriority").ItemIndex, 2);
  page.Control("cmbQueuePriority").ItemIndex = 0;
  page.WriteActionData(*install);
  // The list index is not the stored number: index 0 is written as priority 1.
  EXPECT_EQ(install->GetQueuePriority(), 1);

  auto uninstall = Start<TKWNGen20UninstallAction>();
  // A second page object, so the visible state left by the install action cannot affect this
  // check.
  TNGen20OptionsFrame other;
  other.ReadActionData(*uninstall);
  EXPECT_FALSE(other.Control("cmbQueuePriority").Visible);
  EXPECT_FALSE(other.Control("lblQueuePriority").Visible);
}

TEST_F(SdkToolFramesTest, TheConfigurationBoxesExcludeEachOtherAndABrowsedChoiceChecksItsBox) {
  StandardMachine();
  ScopedFileDialogs host;
  auto action = Start<TKWNGen20InstallAction>();
  TNGen20OptionsFrame page;
  page.ReadActionData(*action);
  // Checked first so that the browse below has a box to displace: choosing a folder checks the app
  // base box, and that in turn clears this one.
  page.CheckExeConfig(true);
  host.dialogs->answer = {true, {"/apps/base"}, 1};
  EXPECT_TRUE(page.BrowseAppBase());
  EXPECT_EQ(host.dialogs->requests.at(0).Title, "Select App Base Directory");
  EXPECT_TRUE(page.Control("boxAppBase").Checked);
  EXPECT_FALSE(page.Control("boxExeConfig").Checked);
  page.WriteActionData(*action);
  EXPECT_TRUE(action->GetUseAppBase());
  EXPECT_FALSE(action->GetUseExecConfig());
  EXPECT_EQ(action->GetAppBasePath(), "/apps/base");
}

TEST_F(SdkToolFramesTest, TheAssemblerPageAppendsFilesOnLinesOfTheirOwnAndStoresTheSourcesTrimmed) {
  StandardMachine();
  ScopedFileDialogs host;
  auto action = Start<TKWMSILAssemblerAction>();
  TMSILAssemblerFrame page;
  page.ReadActionData(*action);
  page.Control("txtSource").Text = "a.il";
  // Two answers are queued, and the two clicks use them up in order.
  host.dialogs->answers = {{true, {"/src/b.il"}, 1}, {true, {"/src/c.il"}, 1}};
  EXPECT_TRUE(page.AddFileClicked());
  EXPECT_TRUE(page.AddFileClicked());
  EXPECT_EQ(host.dialogs->requests.at(1).FileName, "b.il");  // the next dialog starts at the last file
  page.Control("txtSource").Text += "\n\n";
  page.Control("edtAlignment").Text = "512";
  page.WriteActionData(*action);
  // The blank lines added at the end are gone, and so is the break after the last name; the breaks
  // between the three names stay.
  EXPECT_EQ(action->GetSourceFile(), "a.il\n/src/b.il\n/src/c.il");
  EXPECT_EQ(action->GetFileAlignment(), 512);
  page.Control("edtAlignment").Text = "x";
  // An alignment that is not a number makes the write throw, so a caller of WriteActionData has to
  // expect an exception.
  EXPECT_THROW(page.WriteActionData(*action), EKWException);
}

}  // namespace
}  // namespace quillon::testing

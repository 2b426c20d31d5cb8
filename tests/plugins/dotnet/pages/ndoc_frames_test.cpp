// The NDoc pages: the documenter list under each version, the documenters a version cannot run,
// the version click reaching every NDoc page of the editor, the grid kept per documenter, the
// assembly dialog, and the option page.
#include "plugins/dotnet/pages/ndoc_frames.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "plugins/dotnet/dotnet_console_fixture.h"

namespace quillon::testing {
namespace {

// Tests the NDoc pages as one editor would hold them: an options page that owns the version choice
// and two documenter pages that must follow it. The list below stands for that editor, and the
// options page finds the other pages through it. The tests switch versions and documenters, then
// check the lists, the selection, the property grid and what reaches the action. Entries are
// chosen by position, and positions depend on the version, so a change to the documenter lists
// shifts the indexes used here.
class TNDocPageList : public IPropertyPageOwner {
 public:
  std::vector<std::shared_ptr<IInterface>> pages;
  int GetPageCount() const override { return static_cast<int>(pages.size()); }
  // The range check comes before the cast, as a negative index turned into an unsigned one would
  // point far past the end.
  std::shared_ptr<IInterface> GetPage(int index) const override {
    return index >= 0 && index < GetPageCount() ? pages[static_cast<std::size_t>(index)] : nullptr;
  }
};

class NDocFramesTest : public DotNetConsoleTest {
 protected:
  void SetUp() override {
    DotNetConsoleTest::SetUp();
    owner_ = std::make_shared<TNDocPageList>();
    options_ = std::make_shared<TNDOCFrame>();
    documenter_ = std::make_shared<TNDocDocumenterFrame>();
    second_ = std::make_shared<TNDocDocumenterFrame>();
    // Two documenter pages are listed so that a version change reaching just the first one would
    // be noticed.
    owner_->pages = {options_, documenter_, second_};
    options_->SetOwner(owner_);
  }
  static std::string Selected(const TPageModel& page) {
    const TControlState& list = page.Control("cbDocumenter");
    return list.ItemIndex >= 0 ? list.Items[static_cast<std::size_t>(list.ItemIndex)] : "<none>";
  }

  std::shared_ptr<TNDocPageList> owner_;
  std::shared_ptr<TNDOCFrame> options_;
  std::shared_ptr<TNDocDocumenterFrame> documenter_;
  std::shared_ptr<TNDocDocumenterFrame> second_;
};

TEST_F(NDocFramesTest, TheVersionDecidesTheDocumentersOnEveryPage) {
  auto action = Start<TKWNDocAction>();
  action->SetDocumenter(docVSDotNet2003);
  documenter_->ReadActionData(*action);
  second_->ReadActionData(*action);
  EXPECT_EQ(Selected(*documenter_), "VS.NET 2003");
  EXPECT_EQ(documenter_->Grid().RowCount(), 73);
  options_->ChooseVersion(NDoc12);
  for (const auto& page : {documenter_, second_}) {
    EXPECT_EQ(page->Control("cbDocumenter").Items,
              (std::vector<std::string>{"HTML Help 2", "JavaDoc", "LaTeX", "LinearHtml", "MSDN", "XML",
                                        "<unspecified>"}));
    // VS.NET 2003 is not offered under 1.2, and the page falls back to the unspecified entry,
    // which has no properties to edit. Compare MSDN 2003 at the end of this test, which leaves no
    // selection at all.
    EXPECT_EQ(Selected(*page), "<unspecified>");
    EXPECT_FALSE(page->Control("grdProperties").Enabled);
  }
  options_->ChooseVersion(NDoc13);
  // Compared with 1.2, HTML Help 2 is gone and MSDN 2003 and VS.NET 2003 are new, so MSDN moves
  // from index 4 to 3 and index 4 is now MSDN 2003.
  EXPECT_EQ(documenter_->Control("cbDocumenter").Items,
            (std::vector<std::string>{"JavaDoc", "LaTeX", "LinearHtml", "MSDN", "MSDN 2003", "XML", "VS.NET 2003",
                                      "<unspecified>"}));
  documenter_->ChooseEntry(4);
  EXPECT_EQ(Selected(*documenter_), "MSDN 2003");
  // MSDN 2003 has no place under 1.2: nothing is chosen.
  options_->ChooseVersion(NDoc12);
  EXPECT_EQ(Selected(*documenter_), "<none>");
  // The 73 rows of the earlier documenter must not linger: an empty grid still shows one blank
  // row.
  EXPECT_EQ(documenter_->Grid().RowCount(), 1);
}

TEST_F(NDocFramesTest, GridValuesAreKeptPerDocumenterAndWritten) {
  auto action = Start<TKWNDocAction>();
  action->SetDocumenter(docXML);
  documenter_->ReadActionData(*action);
  documenter_->Grid().Row(0).Value = "out.xml";
  // No version is set in this test, so the positions differ from those above: XML is at 6 here and
  // at 5 in both version lists.
  documenter_->ChooseEntry(1);  // JavaDoc
  documenter_->ChooseEntry(6);  // XML again
  EXPECT_EQ(documenter_->Grid().Rows()[0].Value, "out.xml");
  documenter_->ChooseEntry(4);  // MSDN
  documenter_->WriteActionData(*action);
  EXPECT_EQ(action->GetDocumenter(), docMSDN);
  // MSDN is the current documenter when the page is written, yet the value typed for XML is stored
  // too. Leaving a documenter must therefore save its grid before the next one is loaded.
  EXPECT_EQ(action->DocumenterProps(docXML)[0], "OutputFile=out.xml");
}

TEST_F(NDocFramesTest, OptionsPageModesVersionAndAssemblies) {
  auto action = Start<TKWNDocAction>();
  action->SetNDocVersion(NDoc13);
  action->SetDocumenter(docMSDN2003);
  TStringList lines;
  lines.SetText("a.dll=/x/a.xml\nb.dll\n");
  action->SetAssemblies(lines);
  documenter_->ReadActionData(*action);
  // The options page is read last. Its version, 1.3, offers MSDN 2003, so the documenter already
  // shown stays selected.
  options_->ReadActionData(*action);
  EXPECT_TRUE(options_->Control("rb13").Checked);
  EXPECT_EQ(Selected(*documenter_), "MSDN 2003");
  EXPECT_FALSE(options_->Control("chkVerbose").Enabled);
  // The list shortens the documentation path to its file name, "/x/a.xml" to "a.xml", and shows no
  // brackets where there is none. The full path is still written back below.
  EXPECT_EQ(options_->Control("lstAssemblies").Items, (std::vector<std::string>{"a.dll (a.xml)", "b.dll"}));
  EXPECT_FALSE(options_->Control("btnEdit").Enabled);
  // The verbose box goes with this mode: it was disabled before the choice and is enabled after
  // it.
  options_->ChooseMode(ndocFindAssemblies);
  EXPECT_TRUE(options_->Control("chkVerbose").Enabled);
  // The function replaces the dialog: it fills the form and returns true, as if the user had
  // accepted it.
  options_->ShowAssemblyDialog = [](TNDocEditAssemblyForm& form) {
    form.Load("c.dll=c.xml");
    return true;
  };
  options_->AddAssembly();
  // Index 1 is b.dll, because the new c.dll was put at the end. Removing it leaves a.dll and c.dll
  // in their order.
  options_->Control("lstAssemblies").ItemIndex = 1;
  // Consent is given to this exact question only. With another wording b.dll would stay and the
  // check of the written lines would fail.
  options_->Confirm = [](const std::string& question) {
    return question == "Are you sure you want to delete the selected assembly reference?";
  };
  options_->RemoveAssembly();
  options_->WriteActionData(*action);
  EXPECT_EQ(action->GetAssemblies().Text(), "a.dll=/x/a.xml\nc.dll=c.xml\n");
  EXPECT_EQ(action->GetNDocMode(), ndocFindAssemblies);
  EXPECT_EQ(action->GetNDocVersion(), NDoc13);
  EXPECT_TRUE(options_->Validate());
}

TEST_F(NDocFramesTest, AssemblyDialogFindsTheDocumentationBesideTheAssembly) {
  // Documentation exists for lib.dll only; other.dll, chosen at the end, has none beside it.
  std::ofstream(folder_.Path() + "/lib.xml") << "<doc/>";
  TNDocEditAssemblyForm form;
  EXPECT_FALSE(form.CanAccept());
  EXPECT_EQ(form.Result(), "");
  form.AssemblyChosen(folder_.Path() + "/lib.dll");
  EXPECT_EQ(form.Xml.Text, folder_.Path() + "/lib.xml");
  EXPECT_EQ(form.Result(), folder_.Path() + "/lib.dll=" + folder_.Path() + "/lib.xml");
  // A documentation path already entered wins over the file that was found, and it is not cleared
  // either when the next assembly has no documentation.
  form.Xml.Text = "kept.xml";
  form.AssemblyChosen(folder_.Path() + "/lib.dll");
  EXPECT_EQ(form.Xml.Text, "kept.xml");
  form.AssemblyChosen(folder_.Path() + "/other.dll");
  EXPECT_EQ(form.Xml.Text, "kept.xml");
}

TEST_F(NDocFramesTest, OptionPageWritesThroughTheSetters) {
  TKWNDocOptions options;
  TNDocOptionsFrame page;
  IKWOptionPage& asPage = page;
  asPage.ReadOptions(options);
  EXPECT_TRUE(page.DefaultIs12.Checked);
  asPage.WriteOptions(options);
  // Writing back the values just read must not mark the options as modified. The flag is checked
  // again after a real change, so both directions are covered.
  EXPECT_FALSE(options.IsModified());
  page.NDoc13Location.Text = "/n/NDocConsole.exe";
  page.DefaultIs13.Checked = true;
  asPage.WriteOptions(options);
  EXPECT_TRUE(options.IsModified());
  EXPECT_EQ(options.GetNDoc13Location(), "/n/NDocConsole.exe");
  EXPECT_EQ(options.GetDefaultNDocVer(), NDoc13);
}

}  // namespace
}  // namespace quillon::testing

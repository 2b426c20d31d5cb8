// The obfuscator pages: Dotfuscator's grid and verbosity, Demeanor's defaults from the
// assembly, its categories and its exclusion list with the prefix duplicate rule, XenoCode's
// configuration label and release buttons, presets and at most three watermarks, and the
// option pages of the three locations.
#include "plugins/dotnet/pages/obfuscator_frames.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/design/fake_design_host.h"
#include "plugins/dotnet/dotnet_console_fixture.h"
#include "plugins/dotnet/obfuscators/demeanor_action.h"
#include "plugins/dotnet/obfuscators/dotfuscator_action.h"
#include "plugins/dotnet/obfuscators/obfuscator_options.h"
#include "plugins/dotnet/obfuscators/xenocode_action.h"
#include "plugins/dotnet/pages/obfuscator_options_frames.h"

namespace quillon::testing {
namespace {

class ObfuscatorFramesTest : public DotNetConsoleTest {
 protected:
  ScopedFileDialogs host_;
};

// Copies a string list into a vector, so that a whole list is compared at once and a failure
// prints its entries.
std::vector<std::string> Lines(const TStringList& list) { return std::vector<std::string>(list.begin(), list.end()); }

TEST_F(ObfuscatorFramesTest, DotfuscatorPropertiesAndVerbosityRoundTrip) {
  TKWDotfuscatorAction action;
  TStringList lines;
  lines.SetText("a=b c\nx=1\n");
  action.SetProperties(lines);
  action.SetVerbosity(dvVerbose);
  TDotfuscatorFrame page;
  page.ReadActionData(action);
  EXPECT_EQ(page.PageName(), "Settings");
  EXPECT_EQ(page.Control("cbVerbosity").ItemIndex, 2);
  EXPECT_EQ(page.Grid().RowCount(), 2);
  // A new row is possible because the last one, x=1, has a name. The new row has index 2 and is
  // filled on the next line.
  page.AddClicked();
  page.Grid().Row(2) = {"y", "2"};
  // The position is the verbosity level: 2 was shown for dvVerbose, and 0 is written back as
  // dvQuiet.
  page.Control("cbVerbosity").ItemIndex = 0;
  page.WriteActionData(action);
  EXPECT_EQ(Lines(action.GetProperties()), (std::vector<std::string>{"a=b c", "x=1", "y=2"}));
  EXPECT_EQ(action.GetVerbosity(), dvQuiet);
}

TEST_F(ObfuscatorFramesTest, DemeanorDefaultsComeFromTheAssembly) {
  TDemeanorPEFrame page;
  page.Control("edtAssembly").Text = "/src/bin/App.exe";
  // The text was set directly, so the change is reported by hand. The page then takes the
  // assembly's folder, adds "Demeanor" for the output, and builds the report name from the file
  // name without its extension: App.exe gives AppReport.xml.
  page.AssemblyChanged();
  EXPECT_EQ(page.Control("edtOutputFolder").Text, "/src/bin/Demeanor");
  EXPECT_EQ(page.Control("edtReportFile").Text, "/src/bin/Demeanor/AppReport.xml");
  TKWDemeanorAction action;
  action.SetAssemblyName("/x/Lib.dll");
  action.SetOutputFolder("/out");
  // The check list shows categories by position: dcEvents is entry 1 and dcResources entry 7. In
  // the other direction, entry 0 is written as dcEnumerations.
  action.SetObfuscateCategories({dcEvents, dcResources});
  action.SetNaming(dnoNumeric);
  // A second page is used so that the defaults filled in on the first one cannot show up here.
  TDemeanorPEFrame read;
  read.ReadActionData(action);
  EXPECT_EQ(read.Control("edtOutputFolder").Text, "/out");
  // Reading an action does not derive defaults: the report file stays empty although the assembly
  // is known, and the stored output folder is kept.
  EXPECT_EQ(read.Control("edtReportFile").Text, "");
  EXPECT_EQ(read.Control("clbElements").Selected, (std::vector<int>{1, 7}));
  EXPECT_TRUE(read.Control("rbNumbers").Checked);
  // With the numbers radio off, the write falls back to dnoUnicode instead of keeping the
  // dnoNumeric that was read.
  read.Control("rbNumbers").Checked = false;
  read.Control("clbElements").Selected = {0};
  read.WriteActionData(action);
  EXPECT_EQ(action.GetNaming(), dnoUnicode);
  EXPECT_EQ(action.GetObfuscateCategories(), TDemeanorCategories{dcEnumerations});
}

TEST_F(ObfuscatorFramesTest, DemeanorExclusionsRefuseATextThatBeginsAnEntry) {
  TKWDemeanorAction action;
  TStringList exclude;
  exclude.SetText("Company.Product\n");
  action.SetExclude(exclude);
  TDemeanorExcludeFrame page;
  page.ReadActionData(action);
  // The answers go to the three add calls below in this order. "company.prod" is the beginning of
  // Company.Product when case is ignored, so it counts as a duplicate and is refused, though its
  // answer is used up.
  host_.dialogs->queryAnswers = {std::string("company.prod"), std::string("^Gen.*"), std::string("Other.Type")};
  page.AddStandard();
  EXPECT_EQ(host_.dialogs->queries.back().preset, "[Name of type or member]");
  EXPECT_EQ(page.Entries().size(), 1u);
  page.AddRegularExpression();
  EXPECT_EQ(host_.dialogs->queries.back().preset, "[Regular expression for type or member]");
  page.AddStandard();
  // Both kinds share one list in the order they were added. Each entry remembers whether it is a
  // regular expression, as the text alone does not say so.
  EXPECT_EQ(page.Control("lstExclude").Items,
            (std::vector<std::string>{"Company.Product", "^Gen.*", "Other.Type"}));
  // An unchanged edit meets its own entry.
  page.Control("lstExclude").Selected = {2};
  // The first answer belongs to the edit of entry 2, the second to the later edit of entry 1.
  host_.dialogs->queryAnswers = {std::string("Other.Type"), std::string("^Gen2.*")};
  page.EditSelected();
  EXPECT_EQ(page.Entries()[2].Text, "Other.Type");
  page.Control("lstExclude").Selected = {1};
  page.EditSelected();
  EXPECT_EQ(page.Entries()[1].Text, "^Gen2.*");
  // Editing changes the text but not the kind, so the entry is still written to the list of
  // regular expressions.
  EXPECT_TRUE(page.Entries()[1].RegularExpression);
  page.Control("lstExclude").Selected = {0};
  page.DeleteSelected();
  // The write splits the single list by kind again: Other.Type goes to the plain exclusions and
  // ^Gen2.* to the expressions.
  page.WriteActionData(action);
  EXPECT_EQ(Lines(action.GetExclude()), (std::vector<std::string>{"Other.Type"}));
  EXPECT_EQ(Lines(action.GetRegularExpressions()), (std::vector<std::string>{"^Gen2.*"}));
}

TEST_F(ObfuscatorFramesTest, XenoCodeLabelsProjectFilesFor2006And2007) {
  TKWXenoCodeAction action;
  action.SetXenoCodeVersion(XenoCode2006);
  TXenoCodeFrame page;
  page.ReadActionData(action);
  EXPECT_EQ(page.Control("lblConfigFile").Caption, "Project File:");
  // The caption has to change both ways, so the test goes from 2006 to 2008 and back to 2007,
  // which shares the project file wording.
  page.VersionClicked(XenoCode2008);
  EXPECT_EQ(page.Control("lblConfigFile").Caption, "Configuration File:");
  page.VersionClicked(XenoCode2007);
  EXPECT_EQ(page.Control("lblConfigFile").Caption, "Project File:");
  page.WriteActionData(action);
  EXPECT_EQ(action.GetXenoCodeVersion(), XenoCode2007);
  // With no version radio checked the page has nothing to write, and the action keeps 2007 from
  // the write before.
  for (const char* button : {"rb2004", "rb2005", "rb2006", "rb2007", "rb2008"}) page.Control(button).Checked = false;
  page.WriteActionData(action);
  EXPECT_EQ(action.GetXenoCodeVersion(), XenoCode2007);
}

TEST_F(ObfuscatorFramesTest, XenoCodeOptionsMapPresetsAndKeepThreeWatermarks) {
  TKWXenoCodeAction action;
  action.SetPreset(xcpNull);
  TXenoCodeOptFrame page;
  page.ReadActionData(action);
  EXPECT_EQ(page.PageName(), "Options");
  // A preset that is null has an entry of its own at position 5, so it is shown as a selection and
  // not as an empty box.
  EXPECT_EQ(page.Control("cbPreset").ItemIndex, 5);
  host_.dialogs->queryAnswers = {std::string("one"), std::string("ONE"), std::string("two"), std::string("three"),
                                 std::string("four")};
  // Five attempts leave three entries: "ONE" repeats "one" apart from case, and after "three" the
  // list is full, so "four" is not added and the Add button is disabled.
  for (int i = 0; i < 5; ++i) page.AddWatermark();
  EXPECT_EQ(page.Control("lstWatermarks").Items, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_FALSE(page.Control("btnAdd").Enabled);
  page.Control("cbPreset").ItemIndex = 3;
  page.WriteActionData(action);
  // Position 3 is written back as xpcSize.
  EXPECT_EQ(action.GetPreset(), xpcSize);
  EXPECT_EQ(Lines(action.GetWatermarks()), (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(ObfuscatorFramesTest, TheOptionPagesReadAndWriteTheirObjects) {
  TKWDotfuscatorOptions dotfuscator;
  dotfuscator.SetDotfuscatorExe("/d/Dotfuscator.exe");
  std::shared_ptr<IKWOptionPage> page = std::make_shared<TDotfuscatorOptionsFrame>();
  page->ReadOptions(dotfuscator);
  // ReadOptions and WriteOptions are called through the interface; the cast to the concrete page
  // is needed only to reach its Location field.
  auto& dotPage = dynamic_cast<TDotfuscatorOptionsFrame&>(*page);
  EXPECT_EQ(dotPage.Location.Text, "/d/Dotfuscator.exe");
  dotPage.Location.Text = "/e/Dotfuscator.exe";
  page->WriteOptions(dotfuscator);
  EXPECT_EQ(dotfuscator.GetDotfuscatorExe(), "/e/Dotfuscator.exe");

  TKWDemeanorOptions demeanor;
  TDemeanorOptionsFrame demeanorPage;
  demeanorPage.Location.Text = "/m/Demeanor.exe";
  // This page is written without being read first, so the path in the options can come only from
  // the text just set.
  demeanorPage.WriteOptions(demeanor);
  EXPECT_EQ(demeanor.GetDemeanorExe(), "/m/Demeanor.exe");
  EXPECT_EQ(demeanorPage.GetPageName(), "Demeanor");

  TKWXenoCodeOptions xenocode;
  xenocode.SetXenoCodeExe(XenoCode2005, "/x/xcc.exe");
  xenocode.SetXenoCodeVersion(XenoCode2005);
  TXenoCodeOptionsFrame xenoPage;
  xenoPage.ReadOptions(xenocode);
  // The arrays run by version from 2004, so index 1 is 2005 and index 4 is 2008. Each version
  // keeps its own location beside the one radio for the default.
  EXPECT_TRUE(xenoPage.Versions[1].Checked);
  EXPECT_EQ(xenoPage.Locations[1].Text, "/x/xcc.exe");
  EXPECT_EQ(xenoPage.Locations[1].Caption, "XenoCode 2005 location");
  // The old radio is cleared by hand, because these states are set directly. Exactly one version
  // is left checked for the write.
  xenoPage.Versions[1].Checked = false;
  xenoPage.Versions[4].Checked = true;
  xenoPage.Locations[4].Text = "/x/xbuild.exe";
  xenoPage.WriteOptions(xenocode);
  EXPECT_EQ(xenocode.GetXenoCodeVersion(), XenoCode2008);
  EXPECT_EQ(xenocode.GetXenoCodeExe(XenoCode2008), "/x/xbuild.exe");
  TFileDialogAnswer chosen;
  chosen.Confirmed = true;
  chosen.Files = {"/y/xc.exe"};
  host_.dialogs->answer = chosen;
  // Index 0 is the 2004 entry, whose dialog filters for xc.exe. The filter is made of pairs, a
  // label and then its pattern, so the parts must stay even in number. The chosen file lands in
  // that version's location.
  xenoPage.BrowseLocation(0);
  EXPECT_EQ(host_.dialogs->requests.back().Title, "Select the XenoCode executable");
  EXPECT_EQ(host_.dialogs->requests.back().Filter, "XenoCode Executable(xc.exe)|xc.exe|All files|*.*");
  EXPECT_EQ(xenoPage.Locations[0].Text, "/y/xc.exe");
}

}  // namespace
}  // namespace quillon::testing

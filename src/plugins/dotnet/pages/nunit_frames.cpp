/*
 * These two pages edit an NUnit action: one its input and output files and the CI settings, the
 * other its run options. Simple values travel through bindings to named properties, while the
 * assembly list, the framework version and the category mask are copied by hand in ReadActionData
 * and WriteActionData. On the option page the chosen NUnit version decides which controls are
 * visible, and UpdateActions has to run after a change to the version or the category radios for
 * the page to follow.
 */
#include "plugins/dotnet/pages/nunit_frames.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/base/string_list.h"
#include "forms/pages/page_binding.h"
#include "core/dotnet/dotnet_framework.h"
#include "plugins/dotnet/dotnet_versions.h"
#include "plugins/dotnet/nunit/nunit_action.h"
#include "plugins/dotnet/pages/sandcastle_frames.h"

namespace quillon {

namespace {

// Indexed by the value of TNUnitCategoryMaskType, so the order must stay that of the enumeration.
// Entry 0, "rbAll", is also the one that switches the mask field off.
constexpr const char* kNUnitMaskRadios[] = {"rbAll", "rbInclude", "rbExclude"};

// Stops with an EKWException when the page is given another kind of action, before any of its
// values are used.
TKWNUnitAction& NUnitActionOf(IKWAction& action) {
  auto* nunit = dynamic_cast<TKWNUnitAction*>(&action);
  if (!nunit) throw EKWException("The page edits NUnit actions only");
  return *nunit;
}

// Conditions for the bindings below. They look at the page's check boxes and not at the action, so
// they follow what the user has ticked but not yet written.
bool RegistersResults(const TPageModel& page) { return page.Control("chkRegisterResults").Checked; }
bool FrameworkSet(const TPageModel& page) { return page.Control("chkSetFramework").Checked; }

// Lists the installed framework versions in the order they are reported, each once. The result is
// empty when DotNetFrameWorks gives nothing.
std::vector<std::string> KnownFrameworks() {
  std::vector<std::string> versions;
  if (auto frameworks = DotNetFrameWorks()) {
    for (int32_t i = 0; i < frameworks->GetInstalledFrameWorkCount(); ++i) {
      const std::string version = frameworks->GetFrameWork(i)->GetFrameWorkVersion();
      // Several installed frameworks can report the same version; only the first adds an entry.
      if (std::find(versions.begin(), versions.end(), version) == versions.end()) versions.push_back(version);
    }
  }
  return versions;
}

}  // namespace

TNUnitActionFrame::TNUnitActionFrame() : TBrowsingPage<TPageModel>("NUnit Files") {
  AddControl("grpInput", CaptionState("Input files"));
  AddControl("rbProjectFile", CaptionState("NUnit project file"));
  AddControl("txtProjectFile");
  AddControl("rbAssemblies", CaptionState("Assemblies"));
  AddControl("txtAssembly");
  AddControl("memAssemblies");
  AddControl("txtXMLOutputFile", CaptionState("XML output file"));
  AddControl("txtTransformFile", CaptionState("Transform file"));
  TControlState note = CaptionState("The  options below only apply when Kilnworks is being run from Meridian CI");
  note.Enabled = false;
  AddControl("lblMeridianNote", note);
  AddControl("chkRegisterResults", CaptionState("Register Test results with Meridian CI"));
  AddControl("chkFailIfTestsFail", CaptionState("Fail CI Action if tests fail"));
  AddControl("chkFailIfTestsError", CaptionState("Fail CI Action if tests error"));
  AddControl("chkQuiet", CaptionState("Quiet"));
  AddControl("chkVerbose", CaptionState("Verbose"));
  Bind({"rbProjectFile", "UseProjectFile", CheckedConverter(), {}});
  Bind({"txtProjectFile", "ProjectFile", TextConverter(), {}});
  Bind({"txtXMLOutputFile", "XMLOutputFile", TextConverter(), {}});
  Bind({"txtTransformFile", "TransformFile", TextConverter(), {}});
  Bind({"chkRegisterResults", "MeridianRegisterResults", CheckedConverter(), {}});
  // These four settings carry the RegistersResults condition because they belong to the
  // registering of results.
  Bind({"chkFailIfTestsFail", "MeridianFailIfTestsFail", CheckedConverter(), RegistersResults});
  Bind({"chkFailIfTestsError", "MeridianFailIfTestsError", CheckedConverter(), RegistersResults});
  Bind({"chkQuiet", "MeridianQuiet", CheckedConverter(), RegistersResults});
  Bind({"chkVerbose", "MeridianVerbose", CheckedConverter(), RegistersResults});
  AddBrowse({"txtProjectFile", TBrowseKind::File, "NUnit Project (*.nunit)|*.nunit|All Files|*.*", {}});
  AddBrowse({"txtAssembly", TBrowseKind::File, "Assemblies (*.dll, *.exe)|*.dll;*.exe|All Files|*.*", {}});
  AddBrowse({"txtXMLOutputFile", TBrowseKind::File, "XML Files (*.xml)|*.xml|All Files|*.*", {}});
  AddBrowse({"txtTransformFile", TBrowseKind::File, "Transform Files (*.xslt)|*.xslt|All Files|*.*", {}});
}

void TNUnitActionFrame::ReadActionData(IKWAction& action) {
  // The list has no binding, so it is put into the memo as text with one assembly per line.
  // WriteActionData turns the text back into a list.
  Control("memAssemblies").Text = NUnitActionOf(action).GetAssemblies().Text();
  TBrowsingPage<TPageModel>::ReadActionData(action);
  // The assemblies radio isn't bound. It is set to the opposite of the project radio, which the
  // base call has just loaded.
  Control("rbAssemblies").Checked = !Control("rbProjectFile").Checked;
}

void TNUnitActionFrame::WriteActionData(IKWAction& action) {
  TBrowsingPage<TPageModel>::WriteActionData(action);
  TStringList assemblies;
  assemblies.SetText(Control("memAssemblies").Text);
  NUnitActionOf(action).SetAssemblies(assemblies);
}

// Passes the text of the single edit on to the memo. Only the memo is written to the action, so an
// assembly still standing in txtAssembly alone isn't stored.
void TNUnitActionFrame::AcceptAssembly() { AddEditTextToMemo(Control("txtAssembly"), Control("memAssemblies")); }

TNUnitActionOptionFrame::TNUnitActionOptionFrame() : TPageModel("NUnit Options") {
  AddControl("grpOptions", CaptionState("Options"));
  // The entry order matters: the index is the ordinal of TNUnitVersion, and UpdateActions compares
  // it with Version30.
  AddControl("cbVersion", ItemsState({"NUnit 2.6", "NUnit 3.0"})).Caption = "Version";
  AddControl("txtFixture", CaptionState("Fixture"));
  AddControl("chkNoLogo", CaptionState("Don't display logo"));
  AddControl("chkXMLToConsole", CaptionState("Display XML in output"));
  AddControl("txtProjectConfig", CaptionState("Project configuration"));
  AddControl("chkFailIfNoTests", CaptionState("Fail if no tests run"));
  AddControl("chkNoThread", CaptionState("No threads"));
  AddControl("chkSetFramework", CaptionState("Set framework version"));
  AddControl("cbFramework");
  AddControl("chkNoShadow", CaptionState("Disable shadow copy"));
  AddControl("lblCategories", CaptionState("Categories"));
  AddControl(kNUnitMaskRadios[0], CaptionState("All"));
  AddControl(kNUnitMaskRadios[1], CaptionState("Include"));
  AddControl(kNUnitMaskRadios[2], CaptionState("Exclude"));
  AddControl("txtCategoryMask");
  AddControl("txtWhereClause", CaptionState("Where clause"));
  Bind({"cbVersion", "NUnitVersion", OrdinalIndexConverter(), {}});
  Bind({"txtFixture", "Fixture", TextConverter(), {}});
  Bind({"chkNoLogo", "NoLogo", CheckedConverter(), {}});
  Bind({"chkXMLToConsole", "XMLToConsole", CheckedConverter(), {}});
  Bind({"txtProjectConfig", "ProjectConfig", TextConverter(), {}});
  Bind({"chkFailIfNoTests", "FailIfNoTests", CheckedConverter(), {}});
  Bind({"chkNoThread", "NoThread", CheckedConverter(), {}});
  Bind({"chkSetFramework", "SetFrameworkVer", CheckedConverter(), {}});
  // Without a property name or converter this binding carries no value; it is there for its
  // FrameworkSet condition. The version itself is read and written by hand, since it is picked
  // from a list built at run time.
  Bind({"cbFramework", "", {}, FrameworkSet});
  Bind({"chkNoShadow", "NoShadow", CheckedConverter(), {}});
  Bind({"txtCategoryMask", "CategoryMask", TextConverter(), {}});
  Bind({"txtWhereClause", "WhereExpression", TextConverter(), {}});
}

void TNUnitActionOptionFrame::ReadActionData(IKWAction& action) {
  const TKWNUnitAction& nunit = NUnitActionOf(action);
  TControlState& frameworks = Control("cbFramework");
  // The list is rebuilt on each read, so it must be filled before the stored version is looked up
  // in it.
  frameworks.Items = KnownFrameworks();
  const auto stored = std::find(frameworks.Items.begin(), frameworks.Items.end(), nunit.GetFrameworkVer());
  if (nunit.GetSetFrameworkVer() && !nunit.GetFrameworkVer().empty() && stored != frameworks.Items.end()) {
    frameworks.ItemIndex = static_cast<int>(stored - frameworks.Items.begin());
  } else {
    // Without a usable stored version the last entry is preselected: index 2 of three. An empty
    // list gives -1, which means no selection.
    frameworks.ItemIndex = static_cast<int>(frameworks.Items.size()) - 1;
  }
  for (int i = 0; i < 3; ++i) {
    // Checks the one radio whose position equals the stored mask type, and clears the others.
    Control(kNUnitMaskRadios[i]).Checked = static_cast<int>(nunit.GetCategoryMaskType()) == i;
  }
  TPageModel::ReadActionData(action);
}

void TNUnitActionOptionFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  TKWNUnitAction& nunit = NUnitActionOf(action);
  const TControlState& frameworks = Control("cbFramework");
  // Guards the access to Items below; an empty list or a missing selection fails this test.
  const bool chosen = frameworks.ItemIndex >= 0 && frameworks.ItemIndex < static_cast<int>(frameworks.Items.size());
  // An empty string is stored when the box is off or nothing is chosen, so a version picked
  // earlier doesn't stay in the action after the box is cleared.
  nunit.SetFrameworkVer(Control("chkSetFramework").Checked && chosen
                            ? frameworks.Items[static_cast<std::size_t>(frameworks.ItemIndex)]
                            : std::string());
  // If no radio is checked, the action keeps its mask type.
  for (int i = 0; i < 3; ++i) {
    if (Control(kNUnitMaskRadios[i]).Checked) nunit.SetCategoryMaskType(static_cast<TNUnitCategoryMaskType>(i));
  }
}

void TNUnitActionOptionFrame::UpdateActions() {
  TPageModel::UpdateActions();
  // Anything but 3.0 counts as 2.6, including an empty selection with index -1.
  const bool version26 = Control("cbVersion").ItemIndex != static_cast<int>(TNUnitVersion::Version30);
  // Categories, the thread option and XML output are offered for 2.6 only. For 3.0 the where
  // clause takes their place, so the two ways of selecting tests are never visible together.
  for (const char* name : {"lblCategories", kNUnitMaskRadios[0], kNUnitMaskRadios[1], kNUnitMaskRadios[2], "txtCategoryMask",
                           "chkNoThread", "chkXMLToConsole"}) {
    Control(name).Visible = version26;
  }
  Control("txtWhereClause").Visible = !version26;
  // Set after the base call so that it lasts. The mask has no use while all categories run.
  Control("txtCategoryMask").Enabled = !Control(kNUnitMaskRadios[0]).Checked;
}

// Checks the named radio and clears the other two, then refreshes the page so the mask field
// follows. A name that isn't in the array clears all three.
void TNUnitActionOptionFrame::ChooseCategoryMask(const std::string& radio) {
  for (const char* name : kNUnitMaskRadios) Control(name).Checked = radio == name;
  UpdateActions();
}

}  // namespace quillon

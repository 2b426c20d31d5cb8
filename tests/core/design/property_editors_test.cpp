/*
 * Tests property editors on a component with one text property, with recording dialogs in place of
 * real ones. An editor reads the property, asks a dialog, a hook or the component's variables, and
 * may write a new value back. The recorded request shows how the value became a starting folder, a
 * name and a filter. The last test covers registration and the creation of editors by class name.
 */
#include "core/design/property_editors.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/reflection/class_builder.h"
#include "core/design/design_hooks.h"
#include "core/design/fake_design_host.h"

namespace quillon {
namespace {

// An edited component: a text property, and variables when it expands text.
class TEditedThing : public TObject, public testing::FakeExpander {
  QUILLON_CLASS(TEditedThing, TObject)

 public:
  std::string Value;
};
// The name given here is the one EditorOf looks up; the editors reach the field through that
// property.
QUILLON_IMPLEMENT_CLASS(TEditedThing) { c.Property("Value", &TEditedThing::Value); }

class PropertyEditors : public ::testing::Test {
 protected:
  // Builds an editor bound to the Value property of thing. The editor works on thing itself, so it
  // must not be used after the fixture is gone.
  template <class E>
  std::unique_ptr<E> EditorOf() {
    return std::make_unique<E>(&thing, TEditedThing::StaticClass().FindProperty("Value"));
  }
  TEditedThing thing;
  testing::ScopedFileDialogs host;
};

TEST_F(PropertyEditors, TheFileNameEditorOpensInTheValuesFolderWithItsDefaults) {
  thing.Value = "/srv/build/out.log";
  host.dialogs->answer = {true, {"/srv/other.log"}, 1};
  auto editor = EditorOf<TFileNameEdit>();
  EXPECT_EQ(editor->GetAttributes(), kEditorAttributesDialog);
  EXPECT_EQ(editor->GetValue(), "/srv/build/out.log");
  editor->Edit();
  EXPECT_EQ(thing.Value, "/srv/other.log");
  const TFileDialogRequest& request = host.dialogs->requests.at(0);
  EXPECT_EQ(request.Kind, TFileDialogKind::Open);
  // The folder part keeps its trailing slash, while FileName below carries the whole path and not
  // just "out.log".
  EXPECT_EQ(request.InitialDir, "/srv/build/");
  EXPECT_EQ(request.FileName, "/srv/build/out.log");
  EXPECT_EQ(request.DefaultExt, "*.*");
  EXPECT_EQ(request.Filter, "All Files(*.*)");
  EXPECT_EQ(request.Title, "Select File");
}

// An editor of a derived unit: its own extension, filter and title, a save dialog.
class TLogFileEdit : public TSaveAsEdit {
 public:
  using TSaveAsEdit::TSaveAsEdit;
  std::string GetDefaultExtension() const override { return ".html"; }
  std::string GetFilter() const override { return "HTML (*.html)|*.html"; }
  std::string GetTitle() const override { return "Select Output File"; }
};

TEST_F(PropertyEditors, DerivedEditorsChooseTheirDialogAndACancelKeepsTheValue) {
  thing.Value = "report.html";
  auto editor = EditorOf<TLogFileEdit>();
  // No answer was set, so the host returns its default one, which is not confirmed. The value
  // stays, yet the request still shows what the derived class chose.
  editor->Edit();
  const TFileDialogRequest& request = host.dialogs->requests.at(0);
  EXPECT_EQ(request.Kind, TFileDialogKind::Save);
  EXPECT_EQ(request.DefaultExt, ".html");
  EXPECT_EQ(request.Title, "Select Output File");
  EXPECT_EQ(thing.Value, "report.html");
}

TEST_F(PropertyEditors, TheFolderEditorSelectsTheCurrentFolder) {
  thing.Value = "/srv/in";
  host.dialogs->answer = {true, {"/srv/out"}, 1};
  auto editor = EditorOf<TSelectDirectoryEditor>();
  editor->Edit();
  EXPECT_EQ(thing.Value, "/srv/out");
  EXPECT_EQ(host.dialogs->requests.at(0).Kind, TFileDialogKind::Folder);
  // In folder mode the current folder is handed over as the FileName of the request.
  EXPECT_EQ(host.dialogs->requests.at(0).FileName, "/srv/in");
  EXPECT_EQ(host.dialogs->requests.at(0).Title, "Select Directory");
}

TEST_F(PropertyEditors, TheClassEditorShowsNothing) {
  // The property is filled first, so the empty result cannot come from an empty value.
  thing.Value = "text";
  EXPECT_EQ(EditorOf<TMyClassProperty>()->GetValue(), "");
}

TEST_F(PropertyEditors, ThePagesEditorCallsTheHookWithThePageAndIgnoresValues) {
  thing.Value = "Conditions";
  auto editor = EditorOf<TShowActionPropertiesEditor>();
  editor->Edit();  // no hook: nothing happens
  std::vector<std::string> pages;
  // The hook captures pages by reference, so it is removed right after the one call it is needed
  // for.
  SetKWShowActionPropertiesMethod([&](const std::string& page) { pages.push_back(page); });
  editor->Edit();
  SetKWShowActionPropertiesMethod(nullptr);
  // One entry only, as the first Edit() ran before the hook was set; the page is the property's
  // value.
  EXPECT_EQ(pages, std::vector<std::string>{"Conditions"});
  editor->SetValue("Other");
  EXPECT_EQ(thing.Value, "Conditions");
}

TEST_F(PropertyEditors, TheVariablesEditorKeepsAVariableNameOrTakesTheFirst) {
  // The variables sit in a std::map, so their names are listed in sorted order and Alpha is the
  // first.
  thing.variables = {{"Alpha", "1"}, {"Beta", "2"}};
  auto editor = EditorOf<TVariablesListPropertyEditor>();
  EXPECT_EQ(editor->GetAttributes(), kEditorAttributesValueList);
  EXPECT_EQ(editor->GetValues(), (std::vector<std::string>{"Alpha", "Beta"}));
  // Both flags start out with the opposite values, so these checks prove what the editor itself
  // passed: updatable variables only, as bare names without type information.
  EXPECT_TRUE(thing.lastUpdatableOnly);
  EXPECT_FALSE(thing.lastIncludeTypeInfo);
  editor->SetValue("Beta");
  EXPECT_EQ(thing.Value, "Beta");
  // Gamma is not a listed variable, so the first name is stored; the earlier value Beta is not
  // kept.
  editor->SetValue("Gamma");
  EXPECT_EQ(thing.Value, "Alpha");
  // With no variables there is no first name to fall back on, so even Beta, accepted before, now
  // empties the property.
  thing.variables.clear();
  editor->SetValue("Beta");
  EXPECT_EQ(thing.Value, "");
}

TEST(DesignTimeEditors, RegistrationNamesTheEditorsAndTheGeneralClassEditor) {
  std::vector<TPropertyEditorRegistration> registrations;
  RegisterDesignTimeEditors([&](const TPropertyEditorRegistration& r) { registrations.push_back(r); });
  ASSERT_EQ(registrations.size(), 2u);
  EXPECT_EQ(registrations[0].PropertyType, "TObject");
  EXPECT_EQ(registrations[1].PropertyType, "TStrings");
  EXPECT_EQ(registrations[1].EditorClass, "TMyClassProperty");
  EXPECT_EQ(registrations[1].ComponentClass, "");
  TEditedThing thing;
  // The class name is matched without regard to case: the lower-case spelling still finds
  // TSelectDirectoryEditor.
  auto editor = CreatePropertyEditor("tselectdirectoryeditor", &thing, TEditedThing::StaticClass().FindProperty("Value"));
  ASSERT_TRUE(editor);
  EXPECT_TRUE(dynamic_cast<TSelectDirectoryEditor*>(editor.get()));
  // An unknown name gives an empty pointer and no exception, so a caller has to test the result.
  EXPECT_FALSE(CreatePropertyEditor("TNoSuchEditor", &thing, nullptr));
}

}  // namespace
}  // namespace quillon

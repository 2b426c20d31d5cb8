/*
 * Follows an action of a packaged type through its life: binding to a type ID, building the
 * property store and event scripts, saving, cloning, and reloading after the package changes. The
 * fixture loads a package with two types, and each test creates actions from them by ID. Binding
 * fills the store with defaults, so tests set values that differ from those to tell a kept value
 * from a rebuilt one. The reload tests change or unload the package in the services first and then
 * tell the action to rebuild itself.
 */
#include "core/actions/custom/base_user_action.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/custom/user_action_fixture.h"
#include "core/actions/recording_validation_errors.h"
#include "core/process/process.h"

namespace quillon::testing {
namespace {

using V = std::vector<std::string>;

constexpr const char* kCopyID = "{6E1F2A3B-4C5D-4E6F-8A7B-9C0D1E2F3A4B}";
// A type ID the services know as retired, and the ID that replaced it.
constexpr const char* kRetiredID = "{297A4EA8-D222-452B-8757-BBC55790FE20}";
constexpr const char* kCurrentID = "{C6516A51-70C0-4193-A8D8-6A3BFF720BE5}";

// Count and Flag carry defaults while Source and Secret start empty. Source also sets the
// attributes that the binding test reads back.
const char* kProperties =
    "<property name=\"Source\" type=\"string\" ishidden=\"true\" isdesigntimereadonly=\"true\" stringsubtype=\"1\">"
    "<filefilter><![CDATA[Text|*.txt]]></filefilter><description><![CDATA[Where from]]></description>"
    "<category><![CDATA[Files]]></category><alias><![CDATA[From]]></alias></property>"
    "<property name=\"Count\" type=\"integer\"><defaultvalue><![CDATA[3]]></defaultvalue></property>"
    "<property name=\"Flag\" type=\"boolean\"><defaultvalue><![CDATA[True]]></defaultvalue></property>"
    "<property name=\"Secret\" type=\"string\" encrypted=\"true\"/>";
// The two parameter directions differ, so the test can see "in" become a constant parameter and
// "inout" a variable one.
const char* kEvents =
    "<event name=\"OnCopied\"><parameter name=\"Target\" type=\"in\"/><parameter name=\"Handled\" "
    "type=\"inout\"/></event>";

class BaseUserActionTest : public UserActionTest {
 protected:
  void SetUp() override {
    UserActionTest::SetUp();
    // The part between {? and ?} appears when Flag is true. Flag defaults to True, so with Source
    // "b.txt" the text is "Copy b.txt quietly".
    TTypeSpec copy{.Name = "Copy", .ID = kCopyID, .Properties = kProperties, .Events = kEvents,
                   .DescriptionFormat = "Copy {Source}{?Flag: quietly?}"};
    TTypeSpec current{.Name = "Current", .ID = kCurrentID};
    // Keeps the path of the package, which the reload and unload tests pass back to the services.
    file_ = LoadPackage({copy, current});
  }
  std::string file_;
};

// Lists the names in store order, so comparing them checks the order as well as the content.
V Names(IPropertyStore& store) {
  V names;
  for (int i = 0; i < store.Count(); ++i) names.push_back(store.GetProperty(i)->GetName());
  return names;
}

TEST_F(BaseUserActionTest, BindingBuildsTheStoreInOrderWithDefaultsAndAttributes) {
  auto action = NewAction(kCopyID);
  ASSERT_TRUE(action->GetIsValid());
  auto store = action->GetPropertyStore();
  EXPECT_EQ(Names(*store), (V{"Source", "Count", "Flag", "Secret"}));
  EXPECT_EQ(store->FindProperty("Count")->GetAsInteger(), 3);
  EXPECT_TRUE(store->FindProperty("Flag")->GetAsBoolean());
  EXPECT_TRUE(store->FindProperty("Secret")->GetEncrypted());
  const TPropertyAttributes source = store->FindProperty("Source")->GetAttributes();
  EXPECT_TRUE(source.Hidden);
  EXPECT_TRUE(source.ReadOnly);
  EXPECT_EQ(source.Alias, "From");
  EXPECT_EQ(source.Category, "Files");
  EXPECT_EQ(source.Description, "Where from");
  EXPECT_EQ(source.FileFilter, "Text|*.txt");
  EXPECT_EQ(source.StringSubType, 1);
  EXPECT_EQ(action->InternalGetActionName(), "Copy");
  EXPECT_EQ(action->GetSerializeAs(), "test.Copy");
}

TEST_F(BaseUserActionTest, EventScriptsFollowTheStandardOnesWithTheirParameters) {
  auto action = NewAction(kCopyID);
  // Standard events come first, so their count is also the index of the first event from the
  // package.
  const int32_t base = action->GetBaseEventCount();
  ASSERT_EQ(action->GetScriptCount(), base + 1);
  auto script = action->GetScript(base);
  EXPECT_EQ(script->GetName(), "OnCopied");
  auto params = script->GetParams();
  V names;
  std::vector<TScriptParamType> kinds;
  for (int32_t i = 0; i < params->GetCount(); ++i) {
    names.push_back(params->GetParam(i)->GetName());
    kinds.push_back(params->GetParam(i)->GetParamType());
  }
  // Action and ActionProperties are put in front of the parameters that the package declares for
  // the event.
  EXPECT_EQ(names, (V{"Action", "ActionProperties", "Target", "Handled"}));
  EXPECT_EQ(kinds, (std::vector<TScriptParamType>{ptConst, ptConst, ptConst, ptVar}));
}

TEST_F(BaseUserActionTest, TheSameResolvedIDTwiceRebuildsNothing) {
  auto action = NewAction(kCopyID);
  auto store = action->GetPropertyStore();
  // 9 differs from the default of 3, so a rebuilt store would show up as 3 after the ID is set
  // again.
  store->FindProperty("Count")->SetAsInteger(9);
  const int32_t scripts = action->GetScriptCount();
  action->SetActionTypeID(kCopyID);
  EXPECT_EQ(store->FindProperty("Count")->GetAsInteger(), 9);
  EXPECT_EQ(action->GetScriptCount(), scripts);
}

TEST_F(BaseUserActionTest, ARetiredIDBindsTheCurrentType) {
  auto action = NewAction(kRetiredID);
  // The action keeps the current ID, not the retired one it was created with.
  EXPECT_EQ(action->GetActionTypeID(), kCurrentID);
  EXPECT_TRUE(action->GetIsValid());
  EXPECT_EQ(action->InternalGetActionName(), "Current");
}

TEST_F(BaseUserActionTest, AnUnknownIDLeavesNoTypeAndTheRunAndValidationSaySo) {
  auto action = NewAction("{00000000-0000-4000-8000-000000000000}");
  // An ID that matches no type is not kept, so the action ends up with an empty ID instead of a
  // dangling one.
  EXPECT_EQ(action->GetActionTypeID(), "");
  EXPECT_FALSE(action->GetIsValid());
  EXPECT_FALSE(action->DoExecute());
  EXPECT_TRUE(Logged(action, "Error: Action Definition Missing for this Action!"));
  auto errors = std::make_shared<TRecordingValidationError>();
  EXPECT_FALSE(action->Validate(errors));
  EXPECT_EQ(errors->Lines, (V{"Action=Action Definition (kwap) Missing for this action."}));
  // Type queries still answer without a definition and treat the action as a standard one.
  EXPECT_FALSE(action->IsLoopAction());
  EXPECT_EQ(action->GetActionType(), atStandardAction);
}

// Collects what an action writes as custom properties.
class TRecordingWriter : public ICustomPropertyWriter {
 public:
  // Flattens a call to "name:kind=value", for example "Count:ptInteger=3", so type and value are
  // compared in one string.
  void WriteProperty(const std::string& name, TCustomPropType kind, const std::string& value) override {
    Lines.push_back(name + ":" + std::string(EnumInfo<TCustomPropType>().NameOf(static_cast<int>(kind))) + "=" +
                    value);
  }
  V Lines;
};

TEST_F(BaseUserActionTest, PropertiesAreWrittenWithTheirStoredTypesAndSecretsEnciphered) {
  auto action = NewAction(kCopyID);
  auto store = action->GetPropertyStore();
  store->FindProperty("Source")->SetAsString("a.txt");
  store->FindProperty("Secret")->SetAsString("canary-31337");
  TRecordingWriter writer;
  action->WriteProperties(writer);
  ASSERT_EQ(writer.Lines.size(), 4u);
  EXPECT_EQ(writer.Lines[0], "Source:ptString=a.txt");
  EXPECT_EQ(writer.Lines[1], "Count:ptInteger=3");
  // A Boolean is stored as text.
  EXPECT_EQ(writer.Lines[2], "Flag:ptString=True");
  // The stored text itself is not compared; it is enough that the plain text does not occur in it.
  // The copy below proves that it can be turned back.
  EXPECT_EQ(writer.Lines[3].find("canary-31337"), std::string::npos);

  auto copy = NewAction(kCopyID);
  // Cuts after the first equals sign, which ends the kind, so an equals sign inside the stored
  // value would be kept.
  const std::string stored = writer.Lines[3].substr(writer.Lines[3].find('=') + 1);
  // The property is found regardless of case, and the stored form is deciphered on the way in.
  copy->UpdateProperty("secret", stored);
  EXPECT_EQ(copy->GetPropertyStore()->FindProperty("Secret")->GetAsString(), "canary-31337");
  // A value the type cannot take leaves the property as it was, without raising.
  copy->UpdateProperty("Count", "many");
  EXPECT_EQ(copy->GetPropertyStore()->FindProperty("Count")->GetAsInteger(), 3);
  // Source is empty in the copy, so the space after "Copy" and the one that begins the conditional
  // part stand side by side.
  EXPECT_EQ(copy->GetFormattedDescription(), "Copy  quietly");
}

TEST_F(BaseUserActionTest, AClonedActionKeepsItsValues) {
  auto action = NewAction(kCopyID);
  action->GetPropertyStore()->FindProperty("Source")->SetAsString("b.txt");
  action->GetPropertyStore()->FindProperty("Secret")->SetAsString("canary-31337");
  // The clone comes back as a more general type, so the cast is needed to reach its property
  // store.
  auto clone = std::dynamic_pointer_cast<TKWBaseUserAction>(action->CloneAction(false, nullptr, true));
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->GetPropertyStore()->FindProperty("Source")->GetAsString(), "b.txt");
  EXPECT_EQ(clone->GetPropertyStore()->FindProperty("Secret")->GetAsString(), "canary-31337");
  // The last word also shows that the clone has Flag at True, although this test never set it.
  EXPECT_EQ(clone->GetFormattedDescription(), "Copy b.txt quietly");
}

TEST_F(BaseUserActionTest, ReloadKeepsSurvivingValuesAndEditedScriptsAndDropsRemovedProperties) {
  auto action = NewAction(kCopyID);
  action->GetPropertyStore()->FindProperty("Count")->SetAsInteger(7);
  action->GetPropertyStore()->FindProperty("Source")->SetAsString("c.txt");
  auto event = action->GetScriptByName("OnCopied");
  event->SetScript("Action.Echo('edited');");
  event->AddBreakPoint(1);

  // The new definition drops Source, Flag and Secret, adds Extra, and gives Count no default. The
  // 7 found later can therefore come only from the old store.
  TTypeSpec changed{.Name = "Copy", .ID = kCopyID,
                    .Properties = "<property name=\"Count\" type=\"integer\"/><property name=\"Extra\" type=\"string\"/>",
                    .Events = kEvents};
  // The file is rewritten as a whole, so the second type has to be included again to stay in the
  // package.
  TTypeSpec current{.Name = "Current", .ID = kCurrentID};
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kwactionpackage name=\"Test\" kwversion=\"80\">\n" +
                    ActionXml(changed) + ActionXml(current) + "</kwactionpackage>\n";
  folder_.Write("test.pkg", xml);
  // The services reload a package only when its file is newer than the copy they hold.
  std::filesystem::last_write_time(file_, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
  // The services have to hold the new definition before the action rebuilds from it.
  services_->ReloadPackage(file_);
  action->ReloadFromActionDef();

  EXPECT_EQ(Names(*action->GetPropertyStore()), (V{"Count", "Extra"}));
  EXPECT_EQ(action->GetPropertyStore()->FindProperty("Count")->GetAsInteger(), 7);
  auto reloaded = action->GetScriptByName("OnCopied");
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(reloaded->GetScript(), "Action.Echo('edited');");
  // The break point is carried over together with the edited text, though the definition mentions
  // neither.
  EXPECT_EQ(reloaded->GetBreakPointCount(), 1);
}

TEST_F(BaseUserActionTest, ReloadWithoutTheDefinitionMarksTheActionInvalid) {
  auto action = NewAction(kCopyID);
  // Removes the definition while the action still exists. The reload then finds no type, clears
  // the ID and switches to a placeholder name.
  services_->UnloadPackage(file_);
  action->ReloadFromActionDef();
  EXPECT_FALSE(action->GetIsValid());
  EXPECT_EQ(action->GetActionTypeID(), "");
  EXPECT_EQ(action->InternalGetActionName(), "Invalid Action (Action Definition Not Found)");
}

TEST_F(BaseUserActionTest, TheTimeOutAppliesInMinutesOnlyToProgramTypes) {
  TTypeSpec program{.Name = "Prog", .ID = "{7A8B9C0D-1E2F-4A3B-8C4D-5E6F7A8B9C0D}", .Base = "Execute Program Action"};
  // A separate file name leaves the first package in place, whose Copy type is needed further
  // down.
  LoadPackage({program}, "prog.pkg");
  auto action = NewAction(program.ID);
  action->SetEnableTimeout(true);
  auto process = TProcess::NewProcess();
  action->SetTimeoutOptions(*process);
  // No length is set here, so the default applies: 2 minutes, or 2 x 60 x 1000 = 120000
  // milliseconds.
  EXPECT_EQ(process->GetTimeout(), 120000u);
  EXPECT_TRUE(process->GetTerminateOnTimeout());

  auto standard = NewAction(kCopyID);
  standard->SetEnableTimeout(true);
  // A standard type does not take the setting, so it reads back false and the process keeps a
  // time-out of 0.
  EXPECT_FALSE(standard->GetEnableTimeout());
  auto untouched = TProcess::NewProcess();
  standard->SetTimeoutOptions(*untouched);
  EXPECT_EQ(untouched->GetTimeout(), 0u);
}

}  // namespace
}  // namespace quillon::testing

// Save Variables to INI and Load Variables from INI over files in a temporary folder: values
// enciphered with a key and read back, passwords never in clear, the section erased or kept,
// a failure that keeps the entries before it, typed loads and the renaming of listed names.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "core/types/variable_types.h"
#include "platform/atomic_file.h"
#include "plugins/file/text/text_action_fixture.h"
#include "plugins/file/variables/variables_load_action.h"
#include "plugins/file/variables/variables_save_action.h"

namespace quillon {
namespace {

// Saves variables to a section of an INI file and loads them back, checking values, messages and
// the file's exact bytes. Saver and Loader build actions that agree on file and section, so what
// one writes the other can read. Both work on the fixture's variables_, which is why tests change
// a variable between saving and loading: only then does the old value prove that it came from the
// file. Several tests write the file by hand to start from a known state.
class VariablesIniTest : public TextActionTest {
 protected:
  std::string Ini() const { return folder_ / "vars.ini"; }
  // The content as it is on disk, so comparisons cover the line ends as well.
  std::string Bytes() const {
    std::string bytes;
    ReadFileIfExists(Ini(), bytes);
    return bytes;
  }
  // Names are one to a line. An empty key means saving without encipherment.
  std::shared_ptr<TKWVariablesSaveAction> Saver(const std::string& names, const std::string& key = {}) {
    auto action = Make<TKWVariablesSaveAction>();
    action->SetINIFile(Ini());
    action->SetSectionName("S");
    action->GetVariables()->SetText(names);
    action->SetEncryptionKey(key);
    return action;
  }
  // Names and types are paired by position: the second type belongs to the second name.
  std::shared_ptr<TKWVariablesLoadAction> Loader(const std::string& names, const std::string& types,
                                                 const std::string& key = {}) {
    auto action = Make<TKWVariablesLoadAction>();
    action->SetINIFile(Ini());
    action->SetSectionName("S");
    action->GetVariables()->SetText(names);
    action->GetVariableTypes()->SetText(types);
    action->SetEncryptionKey(key);
    return action;
  }
  // The variable is created empty with the password type and gets its value in a second step.
  void DefinePassword(const std::string& name, const std::string& value) {
    Define(name, "", btPassword);
    variables_->SetVariableValue(name, TVariant(value));
  }
};

TEST_F(VariablesIniTest, AKeyEnciphersTextAndLeavesNumbersPlain) {
  Define("Text", "hello world");
  Define("Count", "42", btInteger);
  ASSERT_TRUE(Run(*Saver("Text\nCount", "k3y"))) << Log();
  const std::string bytes = Bytes();
  EXPECT_EQ(bytes.find("hello world"), std::string::npos) << bytes;
  // The key affects text only; an integer stays readable in the file.
  EXPECT_NE(bytes.find("Count=42\r\n"), std::string::npos) << bytes;
  EXPECT_TRUE(Logged("Information: Variable \"Text\" value saved"));
  EXPECT_TRUE(Logged("Information: Variables successfully saved"));
  // Without this change the load below could do nothing and still pass.
  variables_->SetVariableValue("Text", TVariant("changed"));
  ASSERT_TRUE(Run(*Loader("Text", "STRING", "k3y"))) << Log();
  EXPECT_EQ(Value("Text").ToString(), "hello world");
  EXPECT_TRUE(Logged("Information: Set string variable \"Text\" to: \"hello world\""));
  EXPECT_TRUE(Logged("Success: Variables successfully loaded"));
  // Another key deciphers nothing: the load fails and the variable keeps its value.
  EXPECT_FALSE(Run(*Loader("Text", "STRING", "other")));
  EXPECT_EQ(Value("Text").ToString(), "hello world");
  EXPECT_TRUE(Logged("Error: Error setting variable Text the value cannot be deciphered with this encryption key: it "
                     "was saved with another key or without one"));
}

TEST_F(VariablesIniTest, APasswordIsEncipheredWithAKeyAndNotWrittenWithoutOne) {
  DefinePassword("Pw", "canary42");
  Define("Plain", "p");
  // A password without a key does not fail the save. It is skipped with a warning and the next
  // name is still written.
  ASSERT_TRUE(Run(*Saver("Pw\nPlain"))) << Log();
  EXPECT_EQ(Bytes(), "[S]\r\nPlain=p\r\n");
  EXPECT_TRUE(Logged("Warning: Variable \"Pw\" is a password and is not saved without an encryption key"));
  ASSERT_TRUE(Run(*Saver("Pw", "k3y"))) << Log();
  EXPECT_EQ(Bytes().find("canary42"), std::string::npos);
  variables_->SetVariableValue("Pw", TVariant("x"));
  ASSERT_TRUE(Run(*Loader("Pw", "STRING", "k3y"))) << Log();
  EXPECT_EQ(Value("Pw").ToString(), "canary42");
  // The mask also applies to the message about loading, although the variable did receive the real
  // value.
  EXPECT_TRUE(Logged("Information: Set string variable \"Pw\" to: \"*****\""));
  EXPECT_EQ(Log().find("canary42"), std::string::npos) << Log();
}

TEST_F(VariablesIniTest, EraseSectionDecidesWhetherOtherEntriesStay) {
  Define("A", "1");
  // The file has a comment, an entry not being saved, a second section and bare line feeds, all of
  // which could get lost in a rewrite.
  folder_.Write("vars.ini", "; note\n[S]\nOld=x\nA=0\n\n[T]\nB=2\n");
  auto action = Saver("A");
  action->SetEraseSection(false);
  ASSERT_TRUE(Run(*action)) << Log();
  // Only the value of A changed; the line feeds stayed, whereas a newly created file gets CR LF.
  EXPECT_EQ(Bytes(), "; note\n[S]\nOld=x\nA=1\n\n[T]\nB=2\n");
  action->SetEraseSection(true);
  ASSERT_TRUE(Run(*action)) << Log();
  // Erasing removes Old from section S alone. The comment, the blank line and section T remain.
  EXPECT_EQ(Bytes(), "; note\n[S]\nA=1\n\n[T]\nB=2\n");
}

TEST_F(VariablesIniTest, AListedNameThatIsNoVariableFailsKeepingTheEntriesBeforeIt) {
  Define("A", "1");
  Define("C", "3");
  // The save goes in list order: A is written, Nope stops it, and C is not reached although it is
  // defined.
  EXPECT_FALSE(Run(*Saver("A\nNope\nC")));
  EXPECT_TRUE(Logged("Error: Error expanding variable: Nope")) << Log();
  EXPECT_EQ(Bytes(), "[S]\r\nA=1\r\n");
}

TEST_F(VariablesIniTest, SaveAllWritesEveryVariableSorted) {
  // Defined out of order, so the sorted file cannot simply be the order of definition. The name
  // list is empty, since this mode does not need it.
  Define("b", "2");
  Define("A", "1");
  Define("c", "3");
  auto action = Saver("");
  action->SetSaveAll(true);
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Bytes(), "[S]\r\nA=1\r\nb=2\r\nc=3\r\n");
}

// One conversion: the text in the file, the type the action's list declares, the variable's own
// type, and the variable's value before and after the load.
struct LoadCase {
  const char* name;
  const char* stored;
  const char* type;
  TVariableType variableType;
  const char* before;
  const char* after;
};

class VariablesLoadTypeTest : public VariablesIniTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(VariablesLoadTypeTest, ConvertsByTheDeclaredType) {
  const LoadCase& c = GetParam();
  Define("V", c.before, c.variableType);
  // The entry is written as v while the variable is V, so each row also checks that entries are
  // found regardless of case.
  folder_.Write("vars.ini", std::string("[S]\nv=") + c.stored + "\n");
  ASSERT_TRUE(Run(*Loader("V", c.type))) << Log();
  EXPECT_EQ(Value("V").ToString(), c.after);
}

// 0x10 is read as hexadecimal and gives 16. Text that does not fit the type is no error: "x"
// leaves the integer at 5 and "maybe" leaves the boolean at True. Type words are accepted in any
// case.
INSTANTIATE_TEST_SUITE_P(
    Table, VariablesLoadTypeTest,
    ::testing::Values(LoadCase{"HexInteger", "0x10", "INTEGER", btInteger, "0", "16"},
                      LoadCase{"IntegerNotANumberKeepsTheCurrent", "x", "integer", btInteger, "5", "5"},
                      LoadCase{"BooleanWord", "True", "BOOLEAN", btBoolean, "False", "True"},
                      LoadCase{"BooleanNeitherKeepsTheCurrent", "maybe", "Boolean", btBoolean, "True", "True"},
                      LoadCase{"LowerCaseString", "plain", "string", btString, "", "plain"}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

TEST_F(VariablesIniTest, AShortTypeListFailsAtTheFirstEntryWithoutAType) {
  Define("A", "");
  Define("B", "");
  folder_.Write("vars.ini", "[S]\nA=1\nB=2\n");
  // Two names but one type: A is loaded as a string, then B asks for the type at index 1 of a list
  // that only has index 0.
  EXPECT_FALSE(Run(*Loader("A\nB", "STRING")));
  // What was loaded before the failure stays loaded.
  EXPECT_EQ(Value("A").ToString(), "1");
  EXPECT_TRUE(Logged("Error: Error setting variable B List index out of bounds (1)")) << Log();
  EXPECT_FALSE(Run(*Loader("A", "DATE")));
  EXPECT_TRUE(Logged("Error: Invalid value for variable type: DATE")) << Log();
}

TEST_F(VariablesIniTest, MissingEntriesAndVariablesFollowTheOptions) {
  Define("A", "a");
  folder_.Write("vars.ini", "[S]\n");
  auto action = Loader("Nope\nA", "STRING\nSTRING");
  // The section exists but is empty, so A is missing from the file and Nope is missing from the
  // variables. By default the first problem, Nope, ends the run.
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(Logged("Error: Variable not defined: Nope"));
  action->SetFailIfVariableNotDefined(false);
  // Nope is now only a warning, which lets the load get as far as A and fail there.
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(Logged("Warning: Variable not defined: Nope"));
  EXPECT_TRUE(Logged("Error: Variable not found in INI: A"));
  action->SetFailIfVariableNotInIniFile(false);
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_TRUE(Logged("Warning: Variable not found in INI: A"));
}

TEST_F(VariablesIniTest, AMissingFileCanBeCreatedFromTheCurrentValues) {
  Define("A", "a");
  Define("N", "7", btInteger);
  auto action = Loader("A\nN", "STRING\nINTEGER");
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(Logged("Error: File " + Ini() + " does not exist.")) << Log();
  // All three options work together here: the missing file becomes a warning, missing entries no
  // longer fail, and each is created from its variable's current value.
  action->SetIgnoreFileNotFound(true);
  action->SetFailIfVariableNotInIniFile(false);
  action->SetCreateVarInINIifNotExists(true);
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_TRUE(Logged("Warning: File " + Ini() + " does not exist."));
  EXPECT_TRUE(Logged("Information: Variable not found in INI, created: A"));
  EXPECT_EQ(Bytes(), "[S]\r\nA=a\r\nN=7\r\n");
}

TEST_F(VariablesIniTest, RenamingRenamesListedEntriesAndKeepsTheTypeOrder) {
  auto action = Loader("Old\nother\nOLD", "STRING\nINTEGER\nBOOLEAN");
  TStringList pairs;
  pairs.Add("old=New");
  // Old and OLD both match the pair's name because case is ignored. The duplicate is kept, since
  // merging the two would shift the types that belong to the later names.
  action->RenameVariableReference(pairs);
  // The expected text comes from another Loader, so the list's own way of joining lines does not
  // matter.
  EXPECT_EQ(action->GetVariables()->Text(), Loader("New\nother\nNew", "")->GetVariables()->Text());
  EXPECT_EQ((*action->GetVariableTypes())[1], "INTEGER");
  TStringList candidates;
  candidates.SetText("new\nUnused\n");
  // The candidate "new" counts as used by the entry New and is removed; one the action does not
  // mention stays.
  action->RemoveUsedVariables(candidates);
  EXPECT_EQ(candidates.Count(), 1);
  EXPECT_EQ(candidates[0], "Unused");
}

TEST_F(VariablesIniTest, DescriptionAndValidation) {
  auto action = Saver("A\nB");
  EXPECT_EQ(action->GetFormattedDescription(), "Save Variables to INI [" + Ini() + ", Variables: A,B]");
  // Validate may be called without an error collector; only the result matters here.
  EXPECT_TRUE(action->Validate(nullptr));
  action->SetSectionName("");
  EXPECT_FALSE(action->Validate(nullptr));
  auto fresh = std::make_shared<TKWVariablesLoadAction>();
  EXPECT_EQ(fresh->GetSectionName(), "DIVurorizav");
  std::string longList;
  // Twenty names make 209 characters once joined by commas, long enough for the description to
  // leave out the full folder path.
  for (int i = 0; i < 20; ++i) longList += "Variable" + std::to_string(i) + "\n";
  action->GetVariables()->SetText(longList);
  EXPECT_EQ(action->GetFormattedDescription().find(folder_.Path()), std::string::npos);
}

}  // namespace
}  // namespace quillon

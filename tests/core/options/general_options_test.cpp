/*
 * Checks the option classes for variables, validation and scripting: their defaults, what they
 * load and the exact text they save. Tests prepare the user file, reach the objects through
 * accessor functions, save with SaveAll and compare the file; NewProcess makes the next access
 * load from the file again. The last part takes each class by itself through a parameterised round
 * trip from stored lines to saved lines. Key names, their order and the line ends are all part of
 * the comparison.
 */
#include "core/options/general_options.h"

#include <gtest/gtest.h>

#include "core/options/option_round_trip.h"
#include "core/options/options_fixture.h"

namespace quillon {
namespace {

class GeneralOptionsTest : public testing::OptionsFixture {
 protected:
  GeneralOptionsTest() { RegisterGeneralOptions(); }
};

TEST_F(GeneralOptionsTest, NewObjectsHoldTheirDefaults) {
  TKWVariableOptions variables;
  EXPECT_TRUE(variables.GetResetVarsOnRunSelected());
  EXPECT_TRUE(variables.GetResetVarsOnRunSelectedAndChild());
  // False only in an object that has loaded nothing: loading from a file without this key gives
  // true, as the next test shows.
  EXPECT_FALSE(variables.GetResetVarsOnRunFromCurrent());
  EXPECT_EQ(variables.GetVariablesEditDlgCommentPos(), 85);
  EXPECT_TRUE(variables.GetEnableOrvenel());
  EXPECT_EQ(TKWVariableOptions::ListTypesToText(variables.GetOrvenelListTypes()),
            "[qlLocal,qlProject,qlSystem,qlEnvironment,qlPropertySet,qlFileSet,qlActionListParameters]");
  EXPECT_EQ(variables.GetOptionType(), ktUser);
  EXPECT_EQ(variables.GetScriptOptionsName(), "|Variables|");
  EXPECT_FALSE(variables.IsModified());
  TKWScriptDebuggerOptions scripts;
  EXPECT_EQ(scripts.GetOptionsName(), "Script Options");
  EXPECT_EQ(scripts.GetOptionKey(), "Scripting");
  EXPECT_EQ(scripts.GetOptionsCategory(), "Tessera");
}

TEST_F(GeneralOptionsTest, AnEmptyFileLoadsTheDefaultsAndSavingWritesEveryValueInOrder) {
  ASSERT_TRUE(VariableOptions());
  ASSERT_TRUE(ValidateOptions());
  ASSERT_TRUE(ScriptOptions());
  EXPECT_TRUE(VariableOptions()->GetResetVarsOnRunFromCurrent());
  EXPECT_TRUE(ScriptOptions()->GetScriptDebugging());
  EXPECT_TRUE(ScriptOptions()->GetAddVariablesToGlobalScope());
  // A line break would split the entry in two, so it is saved as {[CRLF]} and turned back into a
  // break when loaded.
  ScriptOptions()->SetPythonLibraryDir("/opt/py\r\nlib");
  VariableOptions()->SetOrvenelListTypes(TKWOrvenelListTypes{qlLocal, qlParameters});
  OptionsList()->SaveAll(true, false);
  EXPECT_EQ(UserFile(), std::string(kBom) +
                            "[Variables]\r\nResetVarsOnRunSelected=1\r\nResetVarsOnRunSelectedAndChild=1\r\n"
                            "ResetVarsOnRunFromCurrent=1\r\nShowCurrentValueInToolTips=0\r\n"
                            "VariablesEditDlgProjectWidth=0\r\nVariablesEditDlgSystemWidth=0\r\n"
                            "VariablesEditDlgCommentPos=85\r\nEnableOrvenel=1\r\nOrvenelListTypes=[qlLocal,qlParameters]\r\n\r\n"
                            "[Validation]\r\nAutoValidation=1\r\nValidateOnRun=1\r\nValidateOnRunSel=1\r\n\r\n"
                            "[Scripting]\r\nEnableScriptDebugging=1\r\nOptionExplicit=0\r\n"
                            "PythonLibraryDir=/opt/py{[CRLF]}lib\r\nAddVariablesToGlobalScope=1\r\n\r\n");
  // Without this, the checks would read the objects still in memory and say nothing about loading.
  NewProcess();
  EXPECT_EQ(ScriptOptions()->GetPythonLibraryDir(), "/opt/py\r\nlib");
  EXPECT_EQ(VariableOptions()->GetOrvenelListTypes(), (TKWOrvenelListTypes{qlLocal, qlParameters}));
}

TEST_F(GeneralOptionsTest, ScriptOptionsMoveOutOfTheOldSection) {
  // DebugDisplayScriptError moves to the new name EnableScriptDebugging, while OptionExplicit
  // keeps its name. Saving removes the old section as a whole, and the unrelated key Other with
  // it.
  WriteUserFile("[Tessera_General]\nDebugDisplayScriptError=0\nOptionExplicit=1\nOther=x\n");
  EXPECT_FALSE(ScriptOptions()->GetScriptDebugging());
  EXPECT_TRUE(ScriptOptions()->GetOptionExplicit());
  OptionsList()->SaveAll(true, false);
  const std::string file = UserFile();
  EXPECT_EQ(file.find("Tessera_General"), std::string::npos);
  EXPECT_NE(file.find("[Scripting]\r\nEnableScriptDebugging=0\r\nOptionExplicit=1\r\n"), std::string::npos);
  EXPECT_EQ(file.find("DebugDisplayScriptError"), std::string::npos);
}

TEST_F(GeneralOptionsTest, ListTypeTextsOfEarlierVersionsLoad) {
  // qlUser is dropped in any letter case and the other names stay, so a text with nothing else
  // gives an empty set, not the defaults. An unknown name spoils the whole text: the last case
  // yields the seven default kinds rather than qlLocal alone.
  struct Case {
    const char* text;
    TKWOrvenelListTypes expected;
  } cases[] = {
      {"[qlUser,qlLocal]", {qlLocal}},
      {"[qlLocal,QLUSER]", {qlLocal}},
      {"[qlUser]", {}},
      {"[]", {}},
      {"[qlLocal,qlNoSuchKind]",
       {qlLocal, qlProject, qlSystem, qlEnvironment, qlPropertySet, qlFileSet, qlActionListParameters}},
  };
  for (const Case& c : cases) {
    // A fresh start for each case, or the object would keep the set loaded for the case before.
    NewProcess();
    WriteUserFile(std::string("[Variables]\nOrvenelListTypes=") + c.text + "\n");
    EXPECT_EQ(VariableOptions()->GetOrvenelListTypes(), c.expected) << c.text;
  }
}

TEST_F(GeneralOptionsTest, SettersMarkChangesAndValidateOnRunFromStaysInMemory) {
  auto validate = ValidateOptions();
  // The modified flag is reached through another interface of the same object.
  auto object = std::dynamic_pointer_cast<IKWOptionsObject>(validate);
  validate->SetValidateOnRun(true);  // unchanged
  EXPECT_FALSE(object->IsModified());
  // This value marks the object as modified although no key is written for it, so the false is
  // lost with the process and the default true returns.
  validate->SetValidateOnRunFrom(false);
  EXPECT_TRUE(object->IsModified());
  OptionsList()->SaveAll(true, false);
  EXPECT_FALSE(object->IsModified());
  EXPECT_EQ(UserFile().find("ValidateOnRunFrom"), std::string::npos);
  NewProcess();
  EXPECT_TRUE(ValidateOptions()->GetValidateOnRunFrom());
}

TEST_F(GeneralOptionsTest, AccessorsAnswerNothingWithoutRegistration) {
  // Takes back the registration made in the fixture's constructor. With only the service
  // registered again, the accessors find no option class and answer null.
  Restore();
  RegisterOptionsService();
  EXPECT_EQ(VariableOptions(), nullptr);
  EXPECT_EQ(ValidateOptions(), nullptr);
  EXPECT_EQ(ScriptOptions(), nullptr);
}


// Gives the cases of these classes a suite name of their own; the base class does the work.
class GeneralOptionsRoundTrip : public testing::OptionRoundTripTest {};

TEST_P(GeneralOptionsRoundTrip, KeysOrderAndValuesHold) {
  // savedAfterLoading points to a function made for one option class, so a single test body serves
  // all the classes.
  EXPECT_EQ(GetParam().savedAfterLoading(GetParam().stored), GetParam().saved);
}

// Each value differs from its default, so a key that failed to load would show up as its default
// in the saved text. The same text serves as input and as expected output.
constexpr const char* kVariablesChanged =
    "ResetVarsOnRunSelected=0\r\nResetVarsOnRunSelectedAndChild=0\r\nResetVarsOnRunFromCurrent=0\r\n"
    "ShowCurrentValueInToolTips=1\r\nVariablesEditDlgProjectWidth=120\r\nVariablesEditDlgSystemWidth=240\r\n"
    "VariablesEditDlgCommentPos=60\r\nEnableOrvenel=0\r\nOrvenelListTypes=[qlLocal,qlParameters]\r\n";
// Three zeros against defaults of 1. ValidateOnRunFrom has no line, as it is not stored.
constexpr const char* kValidateChanged = "AutoValidation=0\r\nValidateOnRun=0\r\nValidateOnRunSel=0\r\n";
// Here too no value equals its default, including the library directory, which is empty by
// default.
constexpr const char* kScriptsChanged =
    "EnableScriptDebugging=0\r\nOptionExplicit=1\r\nPythonLibraryDir=/opt/py\r\nAddVariablesToGlobalScope=0\r\n";

// Empty input must save every key with its default, and changed input must come back as it was.
// ScriptsOlderKey stores only DebugDisplayScriptError=0 and expects the 0 under
// EnableScriptDebugging, with the other keys at their defaults. The first field names the case.
INSTANTIATE_TEST_SUITE_P(
    Classes, GeneralOptionsRoundTrip,
    ::testing::Values(
        testing::OptionRoundTripCase{
            "VariablesDefaults", &testing::OptionRoundTripTest::SavedAfterLoading<TKWVariableOptions>, "",
            "ResetVarsOnRunSelected=1\r\nResetVarsOnRunSelectedAndChild=1\r\nResetVarsOnRunFromCurrent=1\r\n"
            "ShowCurrentValueInToolTips=0\r\nVariablesEditDlgProjectWidth=0\r\nVariablesEditDlgSystemWidth=0\r\n"
            "VariablesEditDlgCommentPos=85\r\nEnableOrvenel=1\r\nOrvenelListTypes=[qlLocal,qlProject,qlSystem,"
            "qlEnvironment,qlPropertySet,qlFileSet,qlActionListParameters]\r\n"},
        testing::OptionRoundTripCase{"VariablesChanged",
                                     &testing::OptionRoundTripTest::SavedAfterLoading<TKWVariableOptions>,
                                     kVariablesChanged, kVariablesChanged},
        testing::OptionRoundTripCase{"ValidateDefaults",
                                     &testing::OptionRoundTripTest::SavedAfterLoading<TKWValidateOptions>, "",
                                     "AutoValidation=1\r\nValidateOnRun=1\r\nValidateOnRunSel=1\r\n"},
        testing::OptionRoundTripCase{"ValidateChanged",
                                     &testing::OptionRoundTripTest::SavedAfterLoading<TKWValidateOptions>,
                                     kValidateChanged, kValidateChanged},
        testing::OptionRoundTripCase{
            "ScriptsDefaults", &testing::OptionRoundTripTest::SavedAfterLoading<TKWScriptDebuggerOptions>, "",
            "EnableScriptDebugging=1\r\nOptionExplicit=0\r\nPythonLibraryDir=\r\nAddVariablesToGlobalScope=1\r\n"},
        testing::OptionRoundTripCase{"ScriptsChanged",
                                     &testing::OptionRoundTripTest::SavedAfterLoading<TKWScriptDebuggerOptions>,
                                     kScriptsChanged, kScriptsChanged},
        testing::OptionRoundTripCase{
            "ScriptsOlderKey", &testing::OptionRoundTripTest::SavedAfterLoading<TKWScriptDebuggerOptions>,
            "DebugDisplayScriptError=0\r\n",
            "EnableScriptDebugging=0\r\nOptionExplicit=0\r\nPythonLibraryDir=\r\nAddVariablesToGlobalScope=1\r\n"}),
    testing::RoundTripName);

}  // namespace
}  // namespace quillon

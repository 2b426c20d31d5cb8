#include "core/actions/variables/set_variable_action.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/actions/variables/variable_action_fixture.h"
#include "core/base/datetime.h"

namespace quillon {
namespace {

class SetVariableTest : public VariableActionTest {
 protected:
  void SetUp() override {
    VariableActionTest::SetUp();
    Define("V", "old", btVariant);
  }
  void TearDown() override { ResetSetVariablePassPhrase(); }

  std::shared_ptr<TSetVariableAction> Set(const std::string& name, const std::string& value,
                                          TKWSetVariableModifier modifier = smNone,
                                          TKWSetVariableForceType forceType = ftDefault) {
    auto action = Make<TSetVariableAction>();
    action->VariableName = name;
    action->NewValue = value;
    action->Modifier = modifier;
    action->ForceType = forceType;
    return action;
  }
};

struct ModifierCase {
  TKWSetVariableModifier modifier;
  std::string input;
  std::string expected;
  std::string logLine;  // the modifier's own line
};

class SetVariableModifierTest : public SetVariableTest, public ::testing::WithParamInterface<ModifierCase> {};

TEST_P(SetVariableModifierTest, GivesTheTextAndLogsItsLine) {
  const ModifierCase& c = GetParam();
  auto action = Set("V", c.input, c.modifier, ftString);
  action->DoExpandExpression = false;
  ASSERT_TRUE(Run(*action));
  EXPECT_EQ(Value("V").ToString(), c.expected);
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), c.logLine.empty() ? 2u : 3u);
  if (!c.logLine.empty()) {
    EXPECT_EQ(messages[0], c.logLine);
  }
  EXPECT_EQ(messages.back(), "Success: Success");
}

const char* const kName = "Information: Extracted filename from value.";
const char* const kPath = "Information: Extracted file path from value.";
const char* const kExt = "Information: Extracted file extension from value.";
const char* const kDrive = "Information: Extracted file drive from value.";
const char* const kNoExt = "Information: Removed file extension from value.";
const char* const kStrip = "Information: Quotes stripped from value.";

INSTANTIATE_TEST_SUITE_P(
    Table, SetVariableModifierTest,
    ::testing::Values(
        ModifierCase{smNone, "a b", "a b", ""},
        ModifierCase{smTrim, " \t a b \r\n", "a b", "Information: Value trimmed."},
        ModifierCase{smTrimLeft, "  a ", "a ", "Information: Value left trimmed."},
        ModifierCase{smTrimRight, "  a ", "  a", "Information: Value right trimmed."},
        ModifierCase{smIncludeTrailingBackSlash, "/srv/a", "/srv/a/",
                     "Information: Included trailing path delimiter on value."},
        ModifierCase{smIncludeTrailingBackSlash, "C:\\dir\\", "C:\\dir\\",
                     "Information: Included trailing path delimiter on value."},
        ModifierCase{smExcludeTrailingBackSlash, "C:\\dir\\", "C:\\dir",
                     "Information: Excluded trailing path delimiter on value."},
        ModifierCase{smExcludeTrailingBackSlash, "/srv/a/", "/srv/a",
                     "Information: Excluded trailing path delimiter on value."},
        ModifierCase{smExtractFileName, "/srv/a/f.txt", "f.txt", kName},
        ModifierCase{smExtractFileName, "C:\\dir\\f.txt", "f.txt", kName},
        ModifierCase{smExtractFileName, "C:f.txt", "f.txt", kName},
        ModifierCase{smExtractFileName, "ab:c", "ab:c", kName},  // a colon that is no drive's
        ModifierCase{smExtractFilePath, "/srv/a/f.txt", "/srv/a/", kPath},
        ModifierCase{smExtractFilePath, "C:\\dir\\f.txt", "C:\\dir\\", kPath},
        ModifierCase{smExtractFileExt, "/srv/a/f.txt", ".txt", kExt},
        ModifierCase{smExtractFileExt, "C:\\dir\\f.txt", ".txt", kExt},
        ModifierCase{smExtractFileExt, "a.b\\c", "", kExt},
        ModifierCase{smRemoveFileExt, "/srv/a/f.txt", "/srv/a/f", kNoExt},
        ModifierCase{smRemoveFileExt, "C:\\dir\\f.txt", "C:\\dir\\f", kNoExt},
        ModifierCase{smRemoveFileExt, "a.b\\c", "a.b\\c", kNoExt},
        ModifierCase{smExtractFileDrive, "\\\\srv\\share\\d\\f", "\\\\srv\\share", kDrive},
        ModifierCase{smExtractFileDrive, "C:\\dir\\f.txt", "C:", kDrive},
        ModifierCase{smExtractFileDrive, "/srv/a/f.txt", "", kDrive},
        ModifierCase{smAddQuotes, "a b", "'a b'", "Information: Quoted value."},
        ModifierCase{smAddQuotes, "\"a b\"", "'a b'", "Information: Quoted value."},
        ModifierCase{smAddDoubleQuotes, "a b", "\"a b\"", "Information: Double quoted value."},
        ModifierCase{smStripQuotes, "\"x\"", "x", kStrip},
        ModifierCase{smStripQuotes, "\"\"", "\"\"", kStrip},
        ModifierCase{smStripQuotes, "'x\"", "'x\"", kStrip},
        ModifierCase{smIncrement, "41", "42", "Information: Value incremented."},
        ModifierCase{smIncrement, "2147483647", "2147483648", "Information: Value incremented."},
        ModifierCase{smIncrement, "abc", "abc",
                     "Warning: Value not incremented as it does not seem to be an integer"},
        ModifierCase{smIncrement, "-653268", "-653268",
                     "Warning: Value not incremented as it does not seem to be an integer"},
        ModifierCase{smDeincrement, "-2147483648", "-2147483649", "Information: Value decremented."},
        ModifierCase{smDeincrement, "x", "x", "Warning: Value not decremented as it does not seem to be an integer"},
        ModifierCase{smUpperCase, "\xC3\xA4" "b", "\xC3\xA4" "B", "Information: Converted value to upper case."},
        ModifierCase{smLowerCase, "\xC3\x84" "B", "\xC3\x84" "b", "Information: Converted value to lower case."},
        ModifierCase{smShortFileName, "/no/such/file", "", "Information: Converted to short file name."}));

TEST_F(SetVariableTest, ShortFileNameKeepsExistingPathsAndStopsAtAnEmptyItem) {
  const std::string here = std::filesystem::temp_directory_path().string();
  for (auto [input, expected] : {std::pair{here, here}, std::pair{"'" + here + "';;" + here, here},
                                 std::pair{here + ";/no/such", here + ";"}}) {
    auto action = Set("V", input, smShortFileName, ftString);
    action->DoExpandExpression = false;
    ASSERT_TRUE(Run(*action));
    EXPECT_EQ(Value("V").ToString(), expected) << input;
  }
}

TEST_F(SetVariableTest, IncrementGivesAnInteger) {
  ASSERT_TRUE(Run(*Set("V", "41", smIncrement)));
  EXPECT_EQ(Value("V").VarType(), varInteger);
  EXPECT_EQ(Value("V").ToInteger(), 42);
}

struct TypingCase {
  std::string text;
  TVarType type;
};

class SetVariableTypingTest : public SetVariableTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(SetVariableTypingTest, DefaultTypeFollowsTheText) {
  ASSERT_TRUE(Run(*Set("V", GetParam().text)));
  EXPECT_EQ(Value("V").VarType(), GetParam().type) << GetParam().text;
  EXPECT_EQ(Messages().front(), "Information: Variable V set to: " + GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, SetVariableTypingTest,
                         ::testing::Values(TypingCase{"42", varInteger}, TypingCase{"4.5", varDouble},
                                           TypingCase{"true", varBoolean}, TypingCase{"-989898999", varDouble},
                                           TypingCase{"0.989898999", varUString}, TypingCase{"", varUString},
                                           // Every character a number or a Boolean word can start with.
                                           TypingCase{"  12", varInteger}, TypingCase{"+3", varInteger},
                                           TypingCase{"$1F", varInteger}, TypingCase{"x10", varInteger},
                                           TypingCase{"0X10", varInteger}, TypingCase{".5", varDouble},
                                           TypingCase{"-2.5e3", varDouble}, TypingCase{"INF", varDouble},
                                           TypingCase{"nan", varDouble}, TypingCase{"False", varBoolean},
                                           // And texts that only look like one.
                                           TypingCase{" TRUE", varUString}, TypingCase{"Inferno", varUString},
                                           TypingCase{"e5", varUString}, TypingCase{"1a", varUString},
                                           TypingCase{"build/part1.o", varUString}, TypingCase{"   ", varUString}));

TEST_F(SetVariableTest, ForcedTypesLogTheirKind) {
  ASSERT_TRUE(Run(*Set("V", "7", smNone, ftInteger)));
  EXPECT_EQ(Messages().front(), "Information: Variable V set to (integer): 7");
  ASSERT_TRUE(Run(*Set("V", "2.5", smNone, ftFloat)));
  EXPECT_DOUBLE_EQ(Value("V").ToDouble(), 2.5);
  ASSERT_TRUE(Run(*Set("V", "0", smNone, ftBoolean)));
  EXPECT_EQ(Value("V").VarType(), varBoolean);
  EXPECT_EQ(Messages().front(), "Information: Variable V set to (boolean): 0");
  ASSERT_TRUE(Run(*Set("V", "secret", smNone, ftPassword)));
  EXPECT_EQ(Messages().front(), "Information: Variable V set to (password): ****");
}

TEST_F(SetVariableTest, ConversionErrorLeavesTheValue) {
  EXPECT_FALSE(Run(*Set("V", "x", smNone, ftInteger)));
  EXPECT_EQ(Value("V").ToString(), "old");
  const auto messages = Messages();
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[0], "Error: Unable to Set Variable : V to : x");
  EXPECT_EQ(messages[1], "Error: 'x' is not a valid integer value");
}

struct SecretFailureCase {
  std::string value;
  TKWSetVariableModifier modifier;
};

class SetVariableSecretFailureTest : public SetVariableTest,
                                     public ::testing::WithParamInterface<SecretFailureCase> {};

// The conversion error quotes the value it could not read: from a secret it never shows,
// whether a modifier made the stored text or the source was stored as it is.
TEST_P(SetVariableSecretFailureTest, ConversionErrorHidesTheSecret) {
  Define("PW", "", btPassword);
  variables_->SetVariableValue("PW", TVariant(std::string("s3cret")));
  EXPECT_FALSE(Run(*Set("V", GetParam().value, GetParam().modifier, ftInteger)));
  EXPECT_EQ(Value("V").ToString(), "old");
  const auto messages = Messages();
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[messages.size() - 2], "Error: Unable to Set Variable : V to : *****");
  EXPECT_EQ(messages.back(), "Error: '*****' is not a valid integer value");
}

INSTANTIATE_TEST_SUITE_P(Table, SetVariableSecretFailureTest,
                         ::testing::Values(SecretFailureCase{"%PW%", smNone}, SecretFailureCase{" %PW% ", smTrim},
                                           SecretFailureCase{"%PW%", smAddQuotes}));

TEST_F(SetVariableTest, UndefinedOrUnnamedVariableFails) {
  EXPECT_FALSE(Run(*Set("NOPE", "x")));
  EXPECT_EQ(Messages()[0], "Error: Unable to Set Variable : NOPE to : x");
  EXPECT_EQ(Messages()[1], "Error: Variable NOPE no longer defined.");
  EXPECT_FALSE(Run(*Set("", "x")));
  EXPECT_EQ(Messages()[1], "Error: No Variable specified");
  // A password's failure line never shows it.
  EXPECT_FALSE(Run(*Set("NOPE", "secret", smNone, ftPassword)));
  EXPECT_EQ(Messages()[0], "Error: Unable to Set Variable : NOPE to : *****");
}

TEST_F(SetVariableTest, EncryptThenDecryptRoundTripsAndHidesTheSecret) {
  Define("PLAIN");
  ASSERT_TRUE(Run(*Set("V", "hello world", smEncrypt, ftString)));
  const std::string cipher = Value("V").ToString();
  EXPECT_NE(cipher, "hello world");
  EXPECT_FALSE(cipher.empty());
  ASSERT_TRUE(Run(*Set("PLAIN", "%V%", smDecrypt)));
  EXPECT_EQ(Value("PLAIN").ToString(), "hello world");
  for (const std::string& line : Messages()) EXPECT_EQ(line.find("hello"), std::string::npos) << line;
  EXPECT_EQ(Messages()[1], "Information: Variable PLAIN set to: *****");

  // The pass phrase is a setting: another phrase gives another cipher text.
  SetSetVariablePassPhrase("another phrase");
  ASSERT_TRUE(Run(*Set("V", "hello world", smEncrypt, ftString)));
  EXPECT_NE(Value("V").ToString(), cipher);
}

TEST_F(SetVariableTest, PasswordVariablesNeverShow) {
  Define("PW", "", btPassword);
  variables_->SetVariableValue("PW", TVariant(std::string("s3cret")));
  ASSERT_TRUE(Run(*Set("V", "%PW%")));
  EXPECT_EQ(Messages().front(), "Information: Variable V set to: *****");
  ASSERT_TRUE(Run(*Set("V", "x-%PW%-y")));
  EXPECT_EQ(Value("V").ToString(), "x-s3cret-y");
  EXPECT_EQ(Messages().front(), "Information: Variable V set to: *****");
}

TEST_F(SetVariableTest, SingleReferenceCopiesTheOtherVariable) {
  Define("SRC", "a%b");  // not expanded again
  ASSERT_TRUE(Run(*Set("V", "$(SRC)")));
  EXPECT_EQ(Value("V").ToString(), "a%b");
  Define("BASE", "/build");
  ASSERT_TRUE(Run(*Set("V", "%BASE%/part1.o")));
  EXPECT_EQ(Value("V").ToString(), "/build/part1.o");
}

TEST_F(SetVariableTest, DateTimeReferenceIsCopiedAsItIs) {
  Define("D", "", btVariant);
  const double when = EncodeDate(2026, 12, 15) + 0.5;
  variables_->SetVariableValue("D", TVariant::FromDate(when));
  Define("E", "", btVariant);
  ASSERT_TRUE(Run(*Set("E", "%D%", smNone, ftDateTime)));
  EXPECT_EQ(Value("E").VarType(), varDate);
  EXPECT_DOUBLE_EQ(Value("E").ToDateTime(), when);
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Information: Variable E set to (datetime): ", 0), 0u) << messages[0];
}

TEST_F(SetVariableTest, ApplyToExistingWorksOnTheCurrentValue) {
  variables_->SetVariableValue("V", TVariant(std::string("  padded ")));
  auto action = Set("V", "ignored", smTrim, ftString);
  action->ApplyToExisting = true;
  ASSERT_TRUE(Run(*action));
  EXPECT_EQ(Value("V").ToString(), "padded");
}

TEST_F(SetVariableTest, DescriptionsAndToken) {
  auto action = Set("V", "x", smTrim);
  EXPECT_EQ(action->GetFormattedDescription(), "Set Variable V to Trim[ x ]");
  action->ApplyToExisting = true;
  EXPECT_EQ(action->GetFormattedDescription(), "Set Variable [ Trim variable V ]");
  action->Modifier = smNone;
  action->ForceType = ftInteger;
  EXPECT_EQ(action->GetFormattedDescription(), "Force variable V to a Integer");
  action->ApplyToExisting = false;
  action->ForceType = ftPassword;
  EXPECT_EQ(action->GetFormattedDescription(), "Set Variable V to [ ***** ]");

  const std::string token = action->GetToken();
  EXPECT_NE(token, "x");
  action->NewValue.clear();
  action->SetToken(token);
  EXPECT_EQ(action->NewValue, "x");
}

}  // namespace
}  // namespace quillon

// Extract Version Info on the PE fixtures and on an ELF file: fixed, pattern and custom
// field names, missing fields and blocks, an undefined variable, and renaming a variable.
#include "plugins/file/versioninfo/extract_version_info_action.h"

#include <gtest/gtest.h>

#include <string>

#include "plugins/file/text/text_action_fixture.h"
#include "test_paths.h"

namespace quillon {
namespace {

// Reads version fields out of executables into variables and checks values, messages and what a
// failure leaves behind. Extract() builds the action from "field=variable" lines and gives each
// new variable the value "old". That start value tells three outcomes apart: set to a field's
// text, emptied because the field is missing, or not touched at all. The tests then switch the
// ignore options on the same action to compare a warning with a failure.
class ExtractVersionInfoTest : public TextActionTest {
 protected:
  std::shared_ptr<TKWExtractFileVerInfoAction> Extract(const std::string& file,
                                                        std::initializer_list<const char*> lines) {
    auto action = Make<TKWExtractFileVerInfoAction>();
    Set(*action, "FileName", file);
    for (const char* line : lines) {
      action->VerInfoList().Add(line);
      const std::string text = line;
      // The variable is what follows the first equals sign, so "File Version=B" gives B. One that
      // is already defined keeps its value.
      const std::string variable = text.substr(text.find('=') + 1);
      if (!variables_->ContainsVariable(variable)) Define(variable, "old");
    }
    return action;
  }
  static std::string App() { return testing::FixturesDir() + "/versioninfo/app.exe"; }
  std::string Out(const std::string& name) { return Value(name).ToString(); }
};

TEST_F(ExtractVersionInfoTest, FixedPatternAndCustomNamesAreFound) {
  // Field names match whatever their case and spacing: "FileVersion", "File Version" and
  // "fileversion" all lead to 1.2.3.4. BuildMachine is a custom field of the fixture.
  auto action = Extract(App(), {"FileVersion=A", "File Version=B", "product version=C", "fileversion=D",
                                "BuildMachine=E", "CompanyName=F", "Signature=G"});
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Out("A"), "1.2.3.4");
  EXPECT_EQ(Out("B"), "1.2.3.4");
  EXPECT_EQ(Out("C"), "1.2 beta");
  EXPECT_EQ(Out("D"), "1.2.3.4");
  EXPECT_EQ(Out("E"), "ci-runner-7");
  EXPECT_EQ(Out("F"), "Example Tools Ltd");
  EXPECT_EQ(Out("G"), "FEEF04BD");
  EXPECT_TRUE(Logged("Information: Getting file version information for " + App()));
  // The message repeats the field's name as the entry spells it.
  EXPECT_TRUE(Logged("Information: product version is 1.2 beta"));
  EXPECT_EQ(Messages().back(), "Success: Version information successfully retrieved");
}

TEST_F(ExtractVersionInfoTest, AMissingFieldWarnsOrFails) {
  auto action = Extract(App(), {"Language=L", "FileVersion=V"});
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_TRUE(Logged("Warning: Version Information Language not found"));
  // With a mere warning the variable is emptied; it does not keep "old".
  EXPECT_EQ(Out("L"), "");
  EXPECT_EQ(Out("V"), "1.2.3.4");
  // Both are set back so that the failing run below starts from the same values as the first.
  variables_->SetVariableValue("L", TVariant("old"));
  variables_->SetVariableValue("V", TVariant("old"));
  Set(*action, "IgnoreIfNotFound", "False");
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(Logged("Error: Version Information Language not found"));
  EXPECT_TRUE(Logged("Information: FileVersion is 1.2.3.4"));  // every field is still looked up
  EXPECT_EQ(Messages().back(), "Error: Getting file version information failed");
  // FileVersion was found and logged, yet V is unchanged: a run that fails assigns nothing, not
  // even the fields it did find.
  EXPECT_EQ(Out("V"), "old");
}

TEST_F(ExtractVersionInfoTest, AnUndefinedVariableFailsBeforeTheFileIsRead) {
  // Built without Extract(), which would have defined the variable.
  auto action = Make<TKWExtractFileVerInfoAction>();
  // The file does not exist either, so the message about the variable shows which check comes
  // first.
  Set(*action, "FileName", testing::FixturesDir() + "/versioninfo/no-such-file.exe");
  action->VerInfoList().Add("FileVersion=Missing");
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Messages().back(), "Error: Variable : Missing - is not defined");
}

TEST_F(ExtractVersionInfoTest, AnElfFileHasNoBlock) {
  // The literal is split because the E of ELF would otherwise be read as another hex digit of
  // \x7f. The length 7 covers that byte, the three letters and the three bytes after them; 120
  // zeros follow.
  const std::string elf = folder_.Write("tool", std::string("\x7f" "ELF\x02\x01\x01", 7) + std::string(120, '\0'));
  auto action = Extract(elf, {"FileVersion=A", "CompanyName=B"});
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(Logged("Error: Version Information block not in file")) << Log();
  EXPECT_EQ(Messages().back(), "Error: Getting file version information failed");
  // As with a missing field, a failed run leaves the variables alone.
  EXPECT_EQ(Out("A"), "old");
  Set(*action, "IgnoreVerBlockMissing", "True");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_TRUE(Logged("Warning: Version Information block not in file"));
  // Once the missing block is ignored, every listed variable is emptied and the run counts as a
  // success.
  EXPECT_EQ(Out("A"), "");
  EXPECT_EQ(Out("B"), "");
  EXPECT_EQ(Messages().back(), "Success: Version information successfully retrieved");
}

TEST_F(ExtractVersionInfoTest, OtherFailures) {
  auto missing = Extract(folder_ / "gone.exe", {"FileVersion=A"});
  EXPECT_FALSE(Run(*missing));
  EXPECT_EQ(Messages().back(), "Error: File " + folder_ / "gone.exe" + " does not exist");
  // An empty field list is an error even though the file itself is fine.
  auto empty = Extract(App(), {});
  EXPECT_FALSE(Run(*empty));
  EXPECT_EQ(Messages().back(), "Error: No version info fields configured");
}

TEST_F(ExtractVersionInfoTest, RenamingAVariableRenamesItsEntry) {
  auto action = Extract(App(), {"FileVersion=Ver", "CompanyName=Maker", "Comments=ver"});
  TStringList renames;
  // Matches Ver and ver without regard to case, but only as a whole name after the equals sign;
  // the field name FileVersion is not changed. The second pair matches no entry.
  renames.Add("VER=Version");
  renames.Add("Other=Else");
  // The call goes through the interface, the way a caller would rename without knowing the
  // action's type.
  static_cast<IActionRenameVariableReferences&>(*action).RenameVariableReference(renames);
  EXPECT_EQ(action->GetVerInfoList().Text(), "FileVersion=Version\nCompanyName=Maker\nComments=Version\n");
  // The description is built from the file name, so renaming variables does not alter it.
  EXPECT_EQ(action->GetDescription(), "Extract Version Info [" + App() + "]");
}

}  // namespace
}  // namespace quillon

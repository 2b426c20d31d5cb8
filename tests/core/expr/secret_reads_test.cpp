// The expansion notes every read of a value that holds a secret, however the text reaches it,
// and the display form masks a variable marked as holding one like a password.
#include <gtest/gtest.h>

#include "core/expr/expression_expander.h"
#include "core/variables/anti_recursion.h"
#include "engine_fixture.h"

namespace quillon {
namespace {

using testing_support::AddVar;
using testing_support::ExpressionFixture;
using Expander = TExpressionExpander;

struct TSecretReadCase {
  const char* Text;
  // The names noted, joined by ","; empty when the text reads no secret. A macro is marked by
  // its own reset, so it is named after what it read.
  const char* Names;
};

std::ostream& operator<<(std::ostream& out, const TSecretReadCase& c) { return out << c.Text; }

class SecretReadTest : public ExpressionFixture, public ::testing::WithParamInterface<TSecretReadCase> {
 protected:
  void SetUp() override {
    ExpressionFixture::SetUp();
    // A text variable whose value names the password, expanded when it is read.
    AddVar(*local, "Names", TVariant("pw is %Password%"));
    AddVar(*local, "Marked", TVariant("derived"))->SetSecretMark(true);
    AddVar(*local, "MacroOfPassword", TVariant("<%Password%>"), TVariableType::btString, "", true);
  }

  std::string NotedNames(const std::string& text) {
    const TAntiRecursionPtr noting = TVariableAntiRecursion::Create();
    Expander::ExpandExpression(nullptr, local, text, noting, true);
    std::string names;
    for (const auto& name : noting->GetSecretNames()) names += (names.empty() ? "" : ",") + name;
    EXPECT_EQ(noting->GetSecretRead(), !names.empty());
    return names;
  }
};

TEST_P(SecretReadTest, NotesWhatItRead) { EXPECT_EQ(NotedNames(GetParam().Text), GetParam().Names); }

INSTANTIATE_TEST_SUITE_P(Texts, SecretReadTest,
                         ::testing::Values(TSecretReadCase{"plain %Text% and %Int%", ""},
                                           TSecretReadCase{"%Indirect%", ""},
                                           TSecretReadCase{"%Password%", "Password"},
                                           TSecretReadCase{"%Password.SubString(1,3)%", "Password"},
                                           TSecretReadCase{"%Password.Length%", "Password"},
                                           TSecretReadCase{"%Names%", "Password"},
                                           TSecretReadCase{"a %Marked% b", "Marked"},
                                           TSecretReadCase{"%MacroOfPassword%", "Password,MacroOfPassword"},
                                           TSecretReadCase{"%Password% %Marked% %Password%", "Password,Marked"}));

TEST_F(SecretReadTest, TheDisplayFormMasksAMarkedVariableLikeAPassword) {
  EXPECT_EQ(Expander::SafeExpandExpression(nullptr, local, "[%Marked%] [%Marked.ToUpper%]", true), "[*****] [*****]");
  EXPECT_EQ(Expander::ExpandExpression(nullptr, local, "[%Marked%] [%Marked.ToUpper%]", true), "[derived] [DERIVED]");
}

TEST_F(SecretReadTest, AResetMarksAVariableByWhatItsDefaultReads) {
  auto variable = AddVar(*local, "FromDefault", TVariant(""));
  variable->SetDefaultValue("x%Password%");
  variable->Reset();
  EXPECT_TRUE(variable->GetHoldsSecret());
  EXPECT_EQ(variable->GetAsString(), "xs3cret");
  variable->SetDefaultValue("x%Text%");
  variable->Reset();
  EXPECT_FALSE(variable->GetHoldsSecret());
}

TEST_F(SecretReadTest, SettingAValueMarksOrClearsAndAppendingKeepsTheMark) {
  auto variable = AddVar(*local, "Target", TVariant(""));
  local->SetVariableValue("Target", TVariant("made of a secret"), true);
  EXPECT_TRUE(variable->GetHoldsSecret());
  local->AppendToVariable("Target", ",", TVariant("plain"));
  EXPECT_TRUE(variable->GetHoldsSecret());
  local->SetVariableValue("Target", TVariant("plain"));
  EXPECT_FALSE(variable->GetHoldsSecret());
  local->AppendToVariable("Target", ",", TVariant("secret"), true);
  EXPECT_TRUE(variable->GetHoldsSecret());
  EXPECT_EQ(variable->GetAsString(), "plain,secret");
}

// Reading a secret inside a variable's reset is noted for the enclosing expansion too.
TEST_F(SecretReadTest, AnInnerResetLeavesTheOuterReadNoted) {
  const TAntiRecursionPtr noting = TVariableAntiRecursion::Create();
  {
    const TSecretReadScope scope(*noting);
    noting->NoteSecretRead("Inner");
    EXPECT_TRUE(scope.SecretRead());
  }
  EXPECT_TRUE(noting->GetSecretRead());
  const TAntiRecursionPtr clean = TVariableAntiRecursion::Create();
  clean->NoteSecretRead("Before");
  {
    const TSecretReadScope scope(*clean);
    EXPECT_FALSE(scope.SecretRead());
  }
  EXPECT_TRUE(clean->GetSecretRead());
}

}  // namespace
}  // namespace quillon

/*
 * Tests variables through a project namespace whose references are resolved by the small test
 * expander. A default text is expanded and converted on reset, an assigned value is converted to
 * the declared type, and a read applies the format string. From there the tests move to macros,
 * passwords, recursion, environment binding, change stamps, clones and proxies, and end with
 * encrypted storage and type registration. Tests that bind to the process environment share state
 * outside the fixture and clean it up afterwards.
 */
#include "core/variables/variable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/base/datetime.h"
#include "core/base/exception.h"
#include "core/ioc/core_ioc.h"
#include "core/serialization/serialization_registry.h"
#include "core/utils/crypto_utils.h"
#include "core/variables/anti_recursion.h"
#include "core/variables/namespace.h"
#include "core/variables/variable_exceptions.h"
#include "core/variables/variable_proxy.h"
#include "platform/environment.h"
#include "test_expander.h"

namespace quillon {
namespace {

using testing::ScopedTestExpander;

// A project namespace with the stand-in expander installed.
class VariableTest : public ::testing::Test {
 protected:
  // The name matters beyond display: it becomes the first part of full names and so of recursion
  // keys, as in "project.m" for a variable M.
  VariableTest() {
    project_->SetName("Project");
    project_->SetNameSpaceScope(TVariableScope::vtProject);
  }

  std::shared_ptr<IVariable> Add(const std::string& name, TVariableType type, const std::string& defaultText,
                                 bool isMacro = false) {
    return project_->AddVariable(name, "", type, "", defaultText, false, isMacro, false, "", "");
  }

  // Declared before the namespace and so destroyed after it, which keeps the hook installed for as
  // long as the fixture holds the namespace.
  ScopedTestExpander expander_;
  std::shared_ptr<TVariableNamespace> project_ = std::make_shared<TVariableNamespace>();
};

// E has to be named by the caller, as it cannot be deduced. An exception of another type passes
// through and fails the test by itself. If nothing is raised, a failure is recorded and the empty
// result lets the caller's comparison go on.
template <class E>
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const E& e) {
    return e.Message();
  }
  ADD_FAILURE() << "nothing raised";
  return {};
}

TEST_F(VariableTest, ResetConvertsTheExpandedDefaultToTheType) {
  auto a = Add("A", TVariableType::btString, "12");
  auto n = Add("N", TVariableType::btInteger, "%A%");
  // "%A%" first becomes the text "12", and only then is it converted to an integer.
  n->Reset();
  EXPECT_EQ(n->GetAsVariant().ToInt64(), 12);
  EXPECT_EQ(n->GetAsString(), "12");

  // Changing A does not touch N until the next reset, which then fails because "abc" is no
  // integer. Only the start of the message is compared, leaving the wording of the conversion
  // error open.
  a->SetAsString("abc");
  const std::string message = MessageOf<EVariableResetException>([&] { n->Reset(); });
  EXPECT_EQ(message.rfind("Variable N Is of Type Integer\r\nFailed to set the value : ", 0), 0u) << message;
}

TEST_F(VariableTest, VariantResetTypesTheDefault) {
  struct Case {
    const char* defaultText;
    TVarType type;
    TVariant value;
  };
  // Only the plain decimal forms become numbers: text with a "0x" or "$" prefix stays a string.
  // Whole numbers do not all give integers either, as the last case is read as a double. An empty
  // default gives an empty string, not an empty variant.
  const Case cases[] = {
      {"0x1F", varUString, TVariant("0x1F")}, {"$FF", varUString, TVariant("$FF")},
      {"12", varInteger, TVariant(int32_t{12})}, {"1.5", varDouble, TVariant(1.5)},
      {"true", varBoolean, TVariant(true)},     {"", varUString, TVariant("")},
      {"-989898999", varDouble, TVariant(-989898999.0)},
  };
  for (const auto& c : cases) {
    auto v = Add("V", TVariableType::btVariant, c.defaultText);
    v->Reset();
    const TVariant value = v->GetAsVariant();
    // The type is compared apart from the value, because variants of different types might still
    // compare equal.
    EXPECT_EQ(value.VarType(), c.type) << c.defaultText;
    EXPECT_TRUE(value == c.value) << c.defaultText;
  }
}

// An empty default brings each type back to its empty value and clears the secret mark; a
// default given later, or copied with the variable, is expanded again.
TEST_F(VariableTest, AnEmptyDefaultResetsToTheEmptyValueOfTheType) {
  struct Case {
    TVariableType type;
    TVariant assigned;
    const char* text;
  };
  const Case cases[] = {{TVariableType::btString, TVariant("x"), ""},
                        {TVariableType::btInteger, TVariant(7), "0"},
                        {TVariableType::btDouble, TVariant(2.5), "0"},
                        {TVariableType::btBoolean, TVariant(true), "False"},
                        {TVariableType::btVariant, TVariant(3), ""}};
  for (const auto& c : cases) {
    auto v = Add("V", c.type, "");
    v->SetAsVariant(c.assigned);
    // Set after the assignment and before the reset, so that the reset has both a value and a mark
    // to clear.
    v->SetSecretMark(true);
    v->Reset();
    EXPECT_EQ(v->GetAsString(), c.text) << VariableTypeName(c.type);
    EXPECT_FALSE(v->GetHoldsSecret()) << VariableTypeName(c.type);
  }
  Add("A", TVariableType::btString, "a");
  auto later = Add("L", TVariableType::btString, "");
  // This variable began with an empty default, so the reset must look at the new text and not rely
  // on what it knew of the old one. Going back to empty afterwards must not leave "<a>" behind.
  later->SetDefaultValue("<%A%>");
  later->Reset();
  EXPECT_EQ(later->GetAsString(), "<a>");
  later->SetDefaultValue("");
  later->Reset();
  EXPECT_EQ(later->GetAsString(), "");
  auto copy = Add("D", TVariableType::btString, "[%A%]")->Clone();
  // A clone belongs to no namespace, and a plain reset needs one to expand "[%A%]", so the copy is
  // added first.
  project_->AddVariable(copy);
  copy->Reset();
  EXPECT_EQ(copy->GetAsString(), "[a]");
}

TEST_F(VariableTest, TypedAssignmentErrorsNameVariableAndType) {
  struct Case {
    TVariableType type;
    TVariant value;
    const char* expected;
  };
  // Text that is no number is enough to fail the numeric types. String and password accept plain
  // values, so an array is needed to make them refuse.
  const Case cases[] = {
      {TVariableType::btInteger, TVariant("abc"),
       "Variable X Is of Type Integer\r\nFailed to set the value : Could not convert variant of type (String) into "
       "type (Int64)"},
      {TVariableType::btDouble, TVariant("abc"),
       "Variable X Is of Type Double\r\nFailed to set the value : Could not convert variant of type (String) into "
       "type (Double)"},
      {TVariableType::btString, TVariant::Array({TVariant(1)}),
       "Variable X Is of Type String\r\nFailed to set the value : Cannot convert value to string"},
      {TVariableType::btPassword, TVariant::Array({TVariant(1)}),
       "Variable X Is of Type Password\r\nFailed to set the value : Cannot convert value to string"},
  };
  for (const auto& c : cases) {
    auto x = Add("X", c.type, "");
    EXPECT_EQ(MessageOf<EVariableTypeException>([&] { x->SetAsVariant(c.value); }), c.expected);
  }
  // For these two types only the kind of exception is fixed, not its message.
  auto flag = Add("X", TVariableType::btBoolean, "");
  EXPECT_THROW(flag->SetAsVariant(TVariant("maybe")), EVariableTypeException);
  auto when = Add("X", TVariableType::btDateTime, "");
  EXPECT_THROW(when->SetAsVariant(TVariant("not a date")), EVariableTypeException);
}

TEST_F(VariableTest, FormatStringIsAppliedByTheOwnFormatter) {
  struct Case {
    TVariableType type;
    const char* format;
    TVariant value;
    const char* text;
  };
  // An empty format falls back to the type's own text, such as "True" or "0.1". "%x" gives
  // upper-case digits, so 255 reads "FF", and "%.5d" pads 42 to "00042". In the date format "nn"
  // stands for minutes, as "mm" is the month.
  const Case cases[] = {
      {TVariableType::btString, "[%s]", TVariant("a"), "[a]"},
      {TVariableType::btInteger, "%.5d", TVariant(42), "00042"},
      {TVariableType::btInteger, "%x", TVariant(255), "FF"},
      {TVariableType::btDouble, "%.2f", TVariant(1.5), "1.50"},
      {TVariableType::btDouble, "", TVariant(0.1), "0.1"},
      {TVariableType::btBoolean, "", TVariant(true), "True"},
      {TVariableType::btDateTime, "yyyy-mm-dd hh:nn:ss", TVariant::FromDate(EncodeDateTime(2015, 3, 1, 10, 20, 30, 0)),
       "2015-03-01 10:20:30"},
  };
  for (const auto& c : cases) {
    auto x = Add("X", c.type, "");
    x->SetFormatString(c.format);
    x->SetAsVariant(c.value);
    EXPECT_EQ(x->GetAsString(), c.text) << c.format;
  }
  // User text never reaches a printf: a specifier that does not fit raises a conversion error.
  auto text = Add("T", TVariableType::btString, "");
  text->SetFormatString("%d %n %s");
  // The assignment succeeds, because the format is applied only when the text is read. That is
  // where "%d" meets a string and raises.
  text->SetAsString("a");
  EXPECT_THROW(text->GetAsString(), EConvertError);
}

TEST_F(VariableTest, DateTimeTakesIsoText) {
  auto when = Add("When", TVariableType::btDateTime, "");
  when->SetAsVariant(TVariant("2015-03-01T10:20:30"));
  // A date is held as a floating-point number, so the comparison allows for rounding in the last
  // digits.
  EXPECT_DOUBLE_EQ(when->GetAsVariant().ToDateTime(), EncodeDateTime(2015, 3, 1, 10, 20, 30, 0));
  // A date value is taken as it is, milliseconds included.
  const double moment = EncodeDateTime(2020, 1, 2, 3, 4, 5, 678);
  when->SetAsVariant(TVariant::FromDate(moment));
  EXPECT_DOUBLE_EQ(when->GetAsVariant().ToDateTime(), moment);
}

TEST_F(VariableTest, MacroFollowsItsReferenceAndIgnoresAssignment) {
  auto b = Add("B", TVariableType::btString, "one");
  auto m = Add("M", TVariableType::btString, "<%B%>", true);
  // A macro keeps its reference and expands it on each read, which is why the change to B shows
  // without a reset.
  EXPECT_EQ(m->GetAsString(), "<one>");
  b->SetAsString("two");
  EXPECT_EQ(m->GetAsString(), "<two>");
  // Assigning to a macro raises nothing and has no effect, and the read below still follows B.
  m->SetAsString("ignored");
  m->SetAsVariant(TVariant("ignored"));
  EXPECT_EQ(m->GetAsVariant().ToString(), "<two>");
}

TEST_F(VariableTest, PasswordKeepsItsDefaultUnexpanded) {
  Add("X", TVariableType::btString, "expanded");
  auto p = Add("P", TVariableType::btPassword, "s3%X%cret");
  // X exists and could be resolved, so the percent signs survive only because a password's default
  // is taken literally.
  p->Reset();
  EXPECT_EQ(p->GetAsString(TVariableAntiRecursion::Create(), true), "s3%X%cret");
  p->SetAsString("changed");
  // The two ways of reading differ after an assignment: the call without arguments still gives the
  // default text, while the one that takes a guard gives the assigned value.
  EXPECT_EQ(p->GetAsString(), "s3%X%cret");
  EXPECT_EQ(p->GetAsString(TVariableAntiRecursion::Create(), true), "changed");
  EXPECT_TRUE(p->GetIsPassword());
}

TEST_F(VariableTest, RecursiveDefaultsRaiseAndLeaveTheGuardAsItWas) {
  auto a = Add("A", TVariableType::btString, "%A%");
  auto guard = std::make_shared<TVariableAntiRecursion>();
  // A key from an imagined outer expansion. The depth must be 1 again after the failure, which
  // shows that the reset removed what it pushed and nothing else.
  guard->TryPushVariable("outer.key");
  try {
    a->Reset(project_->ExpanderFunc(), guard, true);
    FAIL() << "no recursion reported";
  } catch (const EVariableResetException& e) {
    EXPECT_EQ(e.VariableName(), "A");
    // The text is the one ReadReference throws. The reset carries it on in its own exception type,
    // together with the variable's name.
    EXPECT_EQ(e.Message(), "Recursive Variable reference found : A");
  }
  EXPECT_EQ(guard->Depth(), 1u);

  auto m = Add("M", TVariableType::btString, "%M%", true);
  // A macro is expanded by the read itself, so the read is what raises here, with a message of its
  // own.
  EXPECT_EQ(MessageOf<EVariableResetException>([&] { m->GetAsVariant(); }),
            "Reset variable caught recursive variable reference M");
  // Meeting its own key at once is reported unwrapped.
  guard->TryPushVariable("project.m");
  EXPECT_EQ(MessageOf<EVariableRecursionException>([&] { m->Reset(project_->ExpanderFunc(), guard, true); }),
            "Reset variable caught recursive variable reference M");
}

TEST_F(VariableTest, InvalidScopeFailsTheReset) {
  auto v = Add("V", TVariableType::btString, "x");
  // The scope is changed after the variable was added, so the reset is the first step to refuse
  // it.
  v->SetVariableScope(TVariableScope::vtInvalid);
  EXPECT_EQ(MessageOf<EVariableResetException>([&] { v->Reset(); }), "Invalid variable scope.");
}

TEST_F(VariableTest, ResetWithoutCallbackIsAnAssertion) {
  TVariable loose;
  loose.SetName("Loose");
  loose.SetDefaultValue("x");
  // The variable belongs to no namespace and so has no callback to expand with. Callers see the
  // failure as a reset exception.
  EXPECT_THROW(loose.Reset(), EVariableResetException);
  // The explicit-callback form works on a variable no namespace holds.
  loose.Reset([](bool, auto&, auto&, const std::string& value, bool) { return value + "!"; }, nullptr, true);
  EXPECT_EQ(loose.GetAsString(), "x!");
}

class VariableEnvironmentTest : public VariableTest {
 protected:
  void TearDown() override {
    std::string error;
    // Both spellings are removed, because the process environment outlives the fixture and a
    // leftover would reach later tests. Removing a name that is not set is harmless, so the
    // outcome is ignored.
    for (const char* name : {"QuillonVarTest", "QUILLONVARTEST"}) TProcessEnvironment::TryUnset(name, error);
  }
};

TEST_F(VariableEnvironmentTest, BoundVariableWritesTheExactName) {
  // The first of the three flags binds the variable to the process environment. In the fixture's
  // Add it is false.
  auto v = project_->AddVariable("QuillonVarTest", "", TVariableType::btString, "", "", true, false, false, "", "");
  v->SetAsString("on");
  EXPECT_EQ(TProcessEnvironment::Get("QuillonVarTest"), "on");
  // Environment names are told apart by case here, so writing under an upper-case name would
  // create a second variable.
  EXPECT_FALSE(TProcessEnvironment::Get("QUILLONVARTEST").has_value());
  // An empty value removes the variable from the environment and does not leave it there with
  // empty text.
  v->SetAsVariant(TVariant(""));
  EXPECT_FALSE(TProcessEnvironment::Get("QuillonVarTest").has_value());
}

TEST_F(VariableEnvironmentTest, BoundVariableReadsTheProcessEnvironment) {
  auto v = project_->AddVariable("QuillonVarTest", "", TVariableType::btVariant, "", "", true, false, false, "", "");
  std::string error;
  // The environment is changed without going through the variable, so the reads below pass only if
  // they fetch the current text. Being of variant type, it turns "TRUE" into a boolean and leaves
  // "text" a string.
  ASSERT_TRUE(TProcessEnvironment::TrySet("QuillonVarTest", "TRUE", error));
  const TVariant value = v->GetAsVariant();
  EXPECT_EQ(value.VarType(), varBoolean);
  EXPECT_TRUE(value.ToBoolean());
  ASSERT_TRUE(TProcessEnvironment::TrySet("QuillonVarTest", "text", error));
  EXPECT_EQ(v->GetAsString(), "text");
  EXPECT_EQ(v->GetAsVariant().ToString(), "text");
  // A reset writes the default back.
  v->SetDefaultValue("fromdefault");
  v->Reset();
  EXPECT_EQ(TProcessEnvironment::Get("QuillonVarTest"), "fromdefault");
}

TEST_F(VariableEnvironmentTest, RefusedAssignmentSaysWhy) {
  // "=" separates name and value in an environment entry, so a name that contains it is refused by
  // the platform.
  auto v = project_->AddVariable("Bad=Name", "", TVariableType::btString, "", "", true, false, false, "", "");
  const std::string message = MessageOf<EVariableException>([&] { v->SetAsString("x"); });
  // Only the first line is fixed. The reason after it comes from below and is not compared.
  EXPECT_EQ(message.rfind("Unable to set environment variable Bad=Name\r\n", 0), 0u) << message;
}

// Whatever a plain read of the text depends on moves the change stamp on; what it does not
// depend on leaves it; and a variable whose text comes from elsewhere cannot tell at all.
struct StampCase {
  // The name doubles as the test's suffix, so it must be unique and made of letters, digits or
  // underscores.
  std::string name;
  std::function<void(IVariable&)> change;
  bool moves;
};

// GoogleTest finds this by its name and signature and prints the case name where it would
// otherwise dump bytes.
void PrintTo(const StampCase& c, std::ostream* os) { *os << c.name; }

class VariableStampTest : public VariableTest, public ::testing::WithParamInterface<StampCase> {};

TEST_P(VariableStampTest, MovesExactlyWhenTheTextMayRead) {
  auto v = Add("V", TVariableType::btString, "start");
  // The reset brings the variable to the value of its default before the first stamp is taken, so
  // the case that resets once more really changes nothing.
  v->Reset();
  const uint64_t before = v->GetChangeStamp();
  // Zero means that no stamp can be given, and comparing two zeros would say nothing about
  // changes.
  ASSERT_NE(before, 0u);
  GetParam().change(*v);
  const uint64_t after = v->GetChangeStamp();
  if (GetParam().moves) {
    EXPECT_NE(after, before);
  } else {
    EXPECT_EQ(after, before);
  }
}

// An assignment moves the stamp even when the text is the same, since it is not compared first,
// while a reset that finds the same value leaves it. Changes of type, format, scope or secret mark
// count too, because a reader may get something else afterwards.
INSTANTIATE_TEST_SUITE_P(
    Changes, VariableStampTest,
    ::testing::Values(
        StampCase{"SetAsVariant", [](IVariable& v) { v.SetAsVariant(TVariant("x")); }, true},
        StampCase{"SetAsString", [](IVariable& v) { v.SetAsString("x"); }, true},
        StampCase{"SetTheSameText", [](IVariable& v) { v.SetAsString("start"); }, true},
        StampCase{"ResetToAnotherValue",
                  [](IVariable& v) {
                    // Setting the default does not move the stamp, as a later case shows, so the
                    // movement here comes from the reset.
                    v.SetDefaultValue("other");
                    v.Reset();
                  },
                  true},
        StampCase{"ResetToTheValueItHolds", [](IVariable& v) { v.Reset(); }, false},
        StampCase{"SetValue", [](IVariable& v) { dynamic_cast<IVariableInternals&>(v).SetValue(TVariant(1)); }, true},
        StampCase{"SetVariableType", [](IVariable& v) { v.SetVariableType(TVariableType::btInteger); }, true},
        StampCase{"SetFormatString", [](IVariable& v) { v.SetFormatString("[%s]"); }, true},
        StampCase{"MarkASecret", [](IVariable& v) { v.SetSecretMark(true); }, true},
        StampCase{"SetVariableScope", [](IVariable& v) { v.SetVariableScope(TVariableScope::vtLocal); }, true},
        StampCase{"UnmarkWhatIsNoSecret", [](IVariable& v) { v.SetSecretMark(false); }, false},
        StampCase{"SetTheComment", [](IVariable& v) { v.SetComment("why"); }, false},
        StampCase{"SetTheDefault", [](IVariable& v) { v.SetDefaultValue("later"); }, false},
        StampCase{"ReadIt", [](IVariable& v) { v.GetAsString(); }, false}),
    [](const ::testing::TestParamInfo<StampCase>& info) { return info.param.name; });

TEST_F(VariableTest, AMacroOrAnEnvironmentVariableHasNoChangeStamp) {
  auto macro = Add("M", TVariableType::btString, "x", true);
  // A macro's text depends on other variables and an environment variable's on the process, and
  // neither change passes through the variable. Zero tells a caller not to keep the text on the
  // strength of the stamp.
  EXPECT_EQ(macro->GetChangeStamp(), 0u);
  auto bound = Add("B", TVariableType::btString, "x");
  bound->SetMakeEnv(true);
  EXPECT_EQ(bound->GetChangeStamp(), 0u);
  auto environment = Add("E", TVariableType::btString, "x");
  // The scope alone is enough, even though the variable was not marked for the environment.
  environment->SetVariableScope(TVariableScope::vtEnvironment);
  EXPECT_EQ(environment->GetChangeStamp(), 0u);
}

TEST_F(VariableTest, CloneIsIndependentAndUnbound) {
  auto v = Add("V", TVariableType::btInteger, "5");
  v->SetComment("c");
  auto copy = v->Clone();
  EXPECT_EQ(copy->GetName(), "V");
  EXPECT_EQ(copy->GetComment(), "c");
  EXPECT_EQ(copy->GetAsVariant().ToInt64(), 5);
  // Name, comment and value are copied, but the namespace is not, so the copy must be added to one
  // before it can expand references.
  EXPECT_EQ(copy->GetVariableNamespace(), nullptr);
  copy->SetAsVariant(TVariant(9));
  EXPECT_EQ(v->GetAsVariant().ToInt64(), 5);
}

TEST_F(VariableTest, ProxyExpandsMacrosInItsOwnNamespace) {
  auto inner = std::make_shared<TVariableNamespace>();
  inner->SetName("Local");
  inner->SetParentNamespace(project_);
  // The two variables of the same name hold different text, so the result of "%Who%" tells which
  // namespace resolved it.
  Add("Who", TVariableType::btString, "project");
  inner->AddVariable("Who", "", TVariableType::btString, "", "local", false, false, false, "", "");
  auto m = Add("M", TVariableType::btString, "%Who%", true);

  auto proxy = TVariableProxy::Create(m);
  EXPECT_TRUE(proxy->GetIsProxy());
  EXPECT_THROW(proxy->GetAsVariant(), EAssertionFailed);  // no callback yet
  // Adding the proxy supplies both its namespace and the callback missed above. The scope it
  // reports is that of its new home, and the macro keeps its own.
  inner->AddVariable(proxy);
  EXPECT_EQ(proxy->GetVariableScope(), TVariableScope::vtLocal);
  EXPECT_EQ(m->GetVariableScope(), TVariableScope::vtProject);
  // The same macro text gives two results: through the proxy the lookup starts in Local and stops
  // at its own Who, while the macro read directly starts in Project.
  EXPECT_EQ(proxy->GetAsVariant().ToString(), "local");
  EXPECT_EQ(m->GetAsVariant().ToString(), "project");
  // Taken by another namespace, the proxy names the variable after it.
  EXPECT_EQ(m->GetFullName(), "Local.M");
  // Values go to the variable itself.
  auto text = Add("Text", TVariableType::btString, "");
  auto textProxy = TVariableProxy::Create(text);
  textProxy->SetAsString("through");
  EXPECT_EQ(text->GetAsString(), "through");
  // Cloning a proxy copies the link and not the variable behind it, so writing to the clone
  // changes the same text.
  auto cloned = textProxy->Clone();
  EXPECT_TRUE(cloned->GetIsProxy());
  cloned->SetAsString("clone");
  EXPECT_EQ(text->GetAsString(), "clone");
}

// The least a project must offer here: the namespace it owns and the algorithm that encrypted
// values are written with.
class FakeProject : public IVariablesProject {
 public:
  std::shared_ptr<IVariableNameSpace> GetVariables() override { return variables; }
  TCryptoAlgorithm GetCryptoAlgorithm() const override { return algorithm; }
  std::shared_ptr<IVariableNameSpace> variables;
  TCryptoAlgorithm algorithm = TCryptoAlgorithm::AES256;
};

TEST_F(VariableTest, EncryptedValueUsesTheProjectAlgorithm) {
  auto project = std::make_shared<FakeProject>();
  project->variables = project_;
  // The variable has no project of its own, so this link is how it gets from its namespace to the
  // algorithm.
  project_->SetProject(project);
  auto p = Add("P", TVariableType::btPassword, "secret");
  // The encrypted form is a matter for storage and is reached through the class, hence the cast.
  // The pointer is borrowed, and p keeps the object alive.
  auto* stored = dynamic_cast<TVariable*>(p.get());
  const std::string enciphered = stored->GetEncryptedValue();
  EXPECT_NE(enciphered, "secret");
  EXPECT_EQ(TCryptoUtils::DecryptString(TCryptoAlgorithm::AES256, enciphered), "secret");

  auto read = std::make_shared<TVariable>();
  // The namespace is set before the encrypted text, because the algorithm for reading it is found
  // through the namespace.
  read->SetVariableNamespace(project_);
  read->SetEncryptedValue(enciphered);
  EXPECT_EQ(read->GetDefaultValue(), "secret");
  // Only one of the two is written, by type.
  EXPECT_TRUE(stored->StoresEncryptedValue());
  EXPECT_FALSE(stored->StoresDefaultValue());
}

TEST_F(VariableTest, OlderFilesNameTheTypeBasicType) {
  TVariable v;
  EXPECT_EQ(v.GetRenamedProperty("BasicType"), "VariableType");
  // A name that was not renamed comes back unchanged, so a reader can pass each name through
  // without checking first.
  EXPECT_EQ(v.GetRenamedProperty("Comment"), "Comment");
  const auto& props = TVariable::StaticClass();
  // These names are looked up as text when a file is read, so renaming a property needs an entry
  // in the renaming above to keep older files readable.
  for (const char* name : {"Name", "GroupName", "DefaultValue", "EncryptedValue", "VariableScope", "IsMacro", "MakeEnv",
                           "IsPersistent", "Comment", "VariableType", "FormatString", "CanonicalizePath"}) {
    EXPECT_NE(props.FindProperty(name), nullptr) << name;
  }
}

TEST(VariableRegistrationTest, ContainerAndFileNamesKnowTheVariable) {
  // Other tests may have left instances in the container, so it is emptied before the types are
  // registered and again at the end.
  TCoreIoC::ReleaseSingletons();
  RegisterVariableTypes();
  auto first = TCoreIoC::Resolve<IVariable>();
  EXPECT_NE(dynamic_cast<TVariable*>(first.get()), nullptr);
  // The first object is still held, so a different address proves a second instance and not a
  // reused one.
  EXPECT_NE(first, TCoreIoC::Resolve<IVariable>());  // a new one per resolve
  EXPECT_EQ(TSerializationRegistry::FindClass("Variable"), &TVariable::StaticClass());
  // The alias is found in lower case and leads to the current class name.
  EXPECT_EQ(TSerializationRegistry::GetClassAlias("tkwvariable"), "TVariable");
  // Older names of the enumeration get a converter that passes the value's name through unchanged,
  // since only the type was renamed.
  for (const char* old : {"TBasicType", "TKWVariableType"}) {
    auto convert = TSerializationRegistry::GetTypeConvertor(old, "TVariableType");
    ASSERT_TRUE(bool(convert)) << old;
    EXPECT_EQ(convert("btInteger"), "btInteger");
  }
  EXPECT_TRUE(bool(TSerializationRegistry::GetTypeConvertor("TKWVariableScope", "TVariableScope")));
  TCoreIoC::ReleaseSingletons();
}

}  // namespace
}  // namespace quillon

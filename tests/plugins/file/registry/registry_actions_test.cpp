// The registry actions over a store in a temporary folder: typed reads and writes with their
// conversions, keys that must exist unless they may be made, deleting values and keys with
// and without recursion, the root that is never deleted, and the descriptions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/variant.h"
#include "core/types/variable_types.h"
#include "platform/registry_store.h"
#include "plugins/file/registry/delete_reg_value_action.h"
#include "plugins/file/registry/kw_registry.h"
#include "plugins/file/registry/read_reg_value_action.h"
#include "plugins/file/registry/set_reg_value_action.h"
#include "plugins/file/text/text_action_fixture.h"

namespace quillon {
namespace {

// Runs the registry actions against a file store in the test's temporary folder, so no real
// registry is touched. The fixture builds set, read and delete actions that share this store; a
// test runs them in turn, then checks the outcome, the log and often the store itself. The store
// is the state they have in common, so a set action must run before a read or delete can find its
// value. Read results go into the variable V, and descriptions, access masks and validation are
// checked without running anything.
class RegistryActionTest : public TextActionTest {
 protected:
  void SetUp() override {
    TextActionTest::SetUp();
    store_ = NewFileRegistryStore(folder_ / "user", folder_ / "machine");
    // V is a variant so that it takes the type of whatever is read; the round trip test compares
    // that type.
    Define("V", "", btVariant);
  }

  // Common set-up for every registry action. The store is given before the action can run, and the
  // remaining settings go in by property name as text, as they would from a saved action.
  template <class A>
  std::shared_ptr<A> Reg(const std::string& key, const std::string& name, const std::string& type = "rtString") {
    auto action = Make<A>();
    action->SetRegistryStore(store_);
    action->SetRegRoot(HKEY_CURRENT_USER);
    Set(*action, "RegKey", key);
    Set(*action, "RegValueName", name);
    Set(*action, "RegValType", type);
    return action;
  }
  // Keys may be created here, so a test can write its first value without preparing the key. Tests
  // about missing keys use Reg directly, where this is not switched on.
  std::shared_ptr<TSetRegValueAction> Setter(const std::string& name, const std::string& type,
                                             const std::string& value) {
    auto action = Reg<TSetRegValueAction>("Software\\T", name, type);
    Set(*action, "RegValue", value);
    Set(*action, "AllowCreateKey", "True");
    return action;
  }
  std::shared_ptr<TReadRegValueAction> Reader(const std::string& name, const std::string& type) {
    auto action = Reg<TReadRegValueAction>("Software\\T", name, type);
    Set(*action, "KWVariable", "V");
    return action;
  }
  // Looks in the store directly, so a wrong write cannot be hidden by a read action with the same
  // mistake. EXPECT is used because GoogleTest's ASSERT works only in functions that return void;
  // a missing value gives a default one back.
  TRegistryValue Stored(const std::string& key, const std::string& name) {
    TRegistryValue value;
    EXPECT_TRUE(store_->ReadValue(TRegistryRoot::CurrentUser, key, name, value)) << key << " " << name;
    return value;
  }

  std::shared_ptr<IRegistryStore> store_;
};

// One row of the round trip: the text given to the set action, the type and bytes expected in the
// store, and the typed value expected back. Text bytes are listed without their terminator, which
// the test adds.
struct RoundTrip {
  const char* name;
  const char* type;
  const char* text;
  uint32_t storedType;
  const char* storedBytes;
  TVariant read;
};

class RegistryRoundTripTest : public RegistryActionTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(RegistryRoundTripTest, SetStoresTheValueAndReadGivesItBackTyped) {
  const RoundTrip& c = GetParam();
  // The run must succeed before the store is looked at, or the later checks would only repeat the
  // same failure.
  ASSERT_TRUE(Run(*Setter("N", c.type, c.text))) << Log();
  const TRegistryValue stored = Stored("Software\\T", "N");
  EXPECT_EQ(stored.Type, c.storedType);
  // A double word is taken as 4 bytes outright, because its zero bytes would end a length count:
  // 01 00 00 00 would measure 1. Text is its length plus the stored terminator, so "a b" is 3 + 1
  // = 4 bytes.
  EXPECT_EQ(stored.Data, std::string(c.storedBytes, c.storedType == REG_DWORD ? 4 : std::char_traits<char>::length(c.storedBytes) + 1));
  ASSERT_TRUE(Run(*Reader("N", c.type))) << Log();
  // The type is compared as well as the text, since a number returned as a string would print the
  // same.
  EXPECT_EQ(Value("V").VarType(), c.read.VarType());
  EXPECT_EQ(Value("V").ToString(), c.read.ToString());
}

// Double words are stored low byte first, so -2 is FE FF FF FF. In the last row the set action's
// own expansion turns %%PATH%% into %PATH%, and reading returns that text without expanding it.
// The row names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, RegistryRoundTripTest,
    ::testing::Values(RoundTrip{"DWordAllBits", "rtDWord", "4294967295", REG_DWORD, "\xFF\xFF\xFF\xFF",
                                TVariant(uint32_t(4294967295u))},
                      RoundTrip{"NegativeInteger", "rtInteger", "-2", REG_DWORD, "\xFE\xFF\xFF\xFF", TVariant(int32_t(-2))},
                      RoundTrip{"BooleanWord", "rtBoolean", "True", REG_DWORD, "\x01\x00\x00\x00", TVariant(true)},
                      RoundTrip{"Text", "rtString", "a b", REG_SZ, "a b", TVariant("a b")},
                      RoundTrip{"ExpandText", "rtExpandString", "%%PATH%%", REG_EXPAND_SZ, "%PATH%",
                                TVariant("%PATH%")}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return info.param.name; });

TEST_F(RegistryActionTest, SetLogsTheValueAndRefusesATextThatIsNoIntegerOfItsWidth) {
  ASSERT_TRUE(Run(*Setter("N", "rtDWord", "4294967295")));
  EXPECT_TRUE(Logged("Success: Set Value N to : 4294967295")) << Log();
  // 4294967295 fits an unsigned double word but is above 2147483647, the largest signed one, so
  // the same text is refused for rtInteger.
  EXPECT_FALSE(Run(*Setter("M", "rtInteger", "4294967295")));
  EXPECT_TRUE(Logged("Error: Error expanding Value : '4294967295' is not a valid integer value")) << Log();
  TRegistryValue value;
  // The first run already made the key, so a failed read here means that M itself was not written.
  EXPECT_FALSE(store_->ReadValue(TRegistryRoot::CurrentUser, "Software\\T", "M", value));
}

TEST_F(RegistryActionTest, AMissingValueReadsEmptyAsTextAndFailsAsANumber) {
  // The key exists, so what follows concerns the missing value and not a missing key.
  ASSERT_TRUE(store_->CreateKey(TRegistryRoot::CurrentUser, "Software\\T"));
  // The old content shows that reading a missing text really empties the variable and does not
  // just leave it alone.
  variables_->SetVariableValue("V", TVariant("before"));
  ASSERT_TRUE(Run(*Reader("Missing", "rtString"))) << Log();
  EXPECT_EQ(Value("V").ToString(), "");
  EXPECT_TRUE(Logged("Information: Read Value : "));
  // A number has no empty form to fall back on, so the same missing value is an error here.
  EXPECT_FALSE(Run(*Reader("Missing", "rtInteger")));
  EXPECT_TRUE(Logged("Error: Failed to get data for 'Missing'")) << Log();
}

TEST_F(RegistryActionTest, ATextValueReadAsANumberIsOfTheWrongType) {
  ASSERT_TRUE(Run(*Setter("S", "rtString", "12")));
  // The text "12" could be converted, but the stored type decides: a string is not accepted where
  // a double word is asked for.
  EXPECT_FALSE(Run(*Reader("S", "rtDWord")));
  EXPECT_TRUE(Logged("Error: Invalid data type for 'S'")) << Log();
}

TEST_F(RegistryActionTest, ReadNeedsADefinedVariable) {
  ASSERT_TRUE(Run(*Setter("S", "rtString", "x")));
  auto action = Reader("S", "rtString");
  // The value exists in the store, so only the undefined target variable can make this run fail.
  Set(*action, "KWVariable", "Nope");
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(Logged("Error: Variable : Nope is not defined")) << Log();
}

TEST_F(RegistryActionTest, AMissingKeyIsMadeOnlyWhenAllowed) {
  auto action = Reg<TSetRegValueAction>("Software\\T\\X", "N");
  Set(*action, "RegValue", "v");
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(Logged("Error: Key does not exist : [Software\\T\\X]")) << Log();
  // The refused run must not leave a key behind; only then does the second run prove that the
  // switch creates it.
  EXPECT_FALSE(store_->KeyExists(TRegistryRoot::CurrentUser, "Software\\T\\X"));
  Set(*action, "AllowCreateKey", "True");
  ASSERT_TRUE(Run(*action)) << Log();
  // The length of 2 is given so that the terminator counts; built from the literal alone the
  // string would stop at "v".
  EXPECT_EQ(Stored("Software\\T\\X", "N").Data, std::string("v\0", 2));
}

TEST_F(RegistryActionTest, RootsWithoutAStoreCannotBeOpened) {
  for (uint32_t root : {HKEY_PERFORMANCE_DATA, HKEY_DYN_DATA}) {
    auto action = Reader("N", "rtString");
    action->SetRegRoot(root);
    // Even the empty key, which stands for the root itself, cannot be opened under these roots,
    // and the message shows empty brackets.
    Set(*action, "RegKey", "");
    EXPECT_FALSE(Run(*action));
    EXPECT_TRUE(Logged("Error: Key does not exist : []")) << Log();
  }
}

TEST_F(RegistryActionTest, DeletesAValueThatExists) {
  ASSERT_TRUE(Run(*Setter("N", "rtString", "x")));
  auto action = Reg<TDeleteRegValueAction>("Software\\T", "N");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_TRUE(Logged("Success: Deleted Value N"));
  // The same action runs again and now fails, which shows both that the value is gone and that a
  // missing value is an error.
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(Logged("Error: Error Deleting Value N - Value does not exist")) << Log();
}

TEST_F(RegistryActionTest, AKeyWithSubkeysGoesOnlyWithRecursion) {
  ASSERT_TRUE(store_->CreateKey(TRegistryRoot::CurrentUser, "Software\\T\\X\\Y"));
  auto action = Reg<TDeleteRegValueAction>("Software\\T\\X", "");
  Set(*action, "DeleteKey", "True");
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(Logged("Information: Deleting key Software\\T\\X..."));
  EXPECT_TRUE(Logged("Error: The key cannot be deleted as it contains subkeys. Enable recursion to delete all child "
                     "keys and values."));
  // The refusal must come before anything is removed, so the subkey is still there.
  EXPECT_TRUE(store_->KeyExists(TRegistryRoot::CurrentUser, "Software\\T\\X\\Y"));
  Set(*action, "Recursive", "True");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_TRUE(Logged("Success: Key deleted"));
  // Recursion takes the named key with everything under it and stops there; the parent key stays.
  EXPECT_FALSE(store_->KeyExists(TRegistryRoot::CurrentUser, "Software\\T\\X"));
  EXPECT_TRUE(store_->KeyExists(TRegistryRoot::CurrentUser, "Software\\T"));
}

// The variable expands to an empty text at run time, so the key path would mean the whole root.
// Deleting keys and recursion are both on, the settings under which the most could be lost, and
// the run must still refuse.
TEST_F(RegistryActionTest, AKeyThatExpandsToNothingLeavesTheRootWhole) {
  ASSERT_TRUE(store_->CreateKey(TRegistryRoot::CurrentUser, "Software\\T"));
  ASSERT_TRUE(store_->CreateKey(TRegistryRoot::CurrentUser, "Other"));
  auto action = Reg<TDeleteRegValueAction>("%EMPTY%", "");
  Define("EMPTY", "");
  Set(*action, "DeleteKey", "True");
  Set(*action, "Recursive", "True");
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(Logged("Error: Failed to delete key. A root key cannot be deleted.")) << Log();
  // Two separate keys under the root are checked, so a deletion that got only partly through would
  // show.
  EXPECT_TRUE(store_->KeyExists(TRegistryRoot::CurrentUser, "Software\\T"));
  EXPECT_TRUE(store_->KeyExists(TRegistryRoot::CurrentUser, "Other"));
}

TEST_F(RegistryActionTest, DescriptionsAccessAndValidation) {
  // Made without the Reg helper, so that root and type are still the defaults.
  auto read = Make<TReadRegValueAction>();
  EXPECT_EQ(read->GetRegRoot(), HKEY_LOCAL_MACHINE);
  EXPECT_EQ(read->GetRegValType(), rtString);
  Set(*read, "RegKey", "Software\\X");
  Set(*read, "RegValueName", "Name");
  Set(*read, "KWVariable", "V");
  EXPECT_EQ(read->GetFormattedDescription(), "Read Registry Value [ HKLM\\Software\\X Name into V ]");
  read->SetRegRoot(HKEY_PERFORMANCE_DATA);
  EXPECT_EQ(read->GetFormattedDescription(), "Read Registry Value [ HKPD\\Software\\X Name into V ]");
  read->SetRegRoot(7);
  // A root with no known short name leaves its place empty, and the description begins with the
  // backslash.
  EXPECT_EQ(read->GetFormattedDescription(), "Read Registry Value [ \\Software\\X Name into V ]");
  EXPECT_EQ(read->GetRegAccess(), KEY_READ);
  read->SetRead64BitKey(true);
  // KEY_READ is 131097, and the flag for the 64-bit view adds 256, which gives 131353.
  EXPECT_EQ(read->GetRegAccess(), 131353u);

  auto set = Make<TSetRegValueAction>();
  Set(*set, "RegKey", "K");
  Set(*set, "RegValueName", "N");
  Set(*set, "RegValue", "1");
  EXPECT_EQ(set->GetFormattedDescription(), "Set Registry Value [ HKLM\\K N => 1 ]");
  // 983103 is 0xF003F, the full access mask KEY_ALL_ACCESS.
  EXPECT_EQ(set->GetRegAccess(), 983103u);

  auto del = Make<TDeleteRegValueAction>();
  Set(*del, "RegKey", "K");
  EXPECT_FALSE(del->Validate(nullptr));  // no value name
  // Deleting a whole key needs no value name, so the action that was just refused becomes valid.
  Set(*del, "DeleteKey", "True");
  EXPECT_TRUE(del->Validate(nullptr));
  EXPECT_EQ(del->GetFormattedDescription(), "Delete Registry Key/Value [ HKLM\\K ]");
  Set(*del, "RegKey", "");
  // Without a key there would be only the root left to delete, so validation refuses this before
  // any run.
  EXPECT_FALSE(del->Validate(nullptr));
}

TEST_F(RegistryActionTest, APasswordWrittenIsNotLogged) {
  Define("Pw", "", btPassword);
  // The value is a distinctive word, so finding it anywhere in the log could only come from this
  // variable.
  variables_->SetVariableValue("Pw", TVariant("canary42"));
  ASSERT_TRUE(Run(*Setter("N", "rtString", "%Pw%"))) << Log();
  // The whole log is searched, not just the success line, because any other message could repeat
  // the expanded value.
  EXPECT_EQ(Log().find("canary42"), std::string::npos) << Log();
  EXPECT_TRUE(Logged("Success: Set Value N to : *****"));
}

}  // namespace
}  // namespace quillon

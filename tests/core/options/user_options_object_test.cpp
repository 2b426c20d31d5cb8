/*
 * Tests option objects whose properties come from a definition at run time instead of from a class
 * of their own. Doubles supply a "Mail Server" definition with six properties; registering its id
 * adds an ordinary entry to the options list, and the object configured from it keeps its values
 * in a property store, which scripts can reach by name. Values then go through SaveAll, the user
 * file and a simulated new process, with line breaks and encrypted text in their stored form. The
 * last test covers the default encryption algorithm, a setting shared by the whole process.
 */
#include "core/options/user_options_object.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/options/crypto_options.h"
#include "core/options/options_fixture.h"
#include "platform/dispatch/dispatch.h"

namespace quillon {
namespace {

// Stands in for a loaded action package's options page.
struct TPropertyDefDouble final : IKWUserOptionPropertyView {
  TPropertyDefDouble(std::string name, TKWUserActionPropertyType type, std::string fallback, bool encrypted = false)
      : Name(std::move(name)), Type(type), Default(std::move(fallback)), Encrypted(encrypted) {}
  std::string GetName() override { return Name; }
  TKWUserActionPropertyType GetPropertyType() override { return Type; }
  std::string GetDefaultValue() override { return Default; }
  bool GetEncrypted() override { return Encrypted; }
  std::string Name;
  TKWUserActionPropertyType Type;
  std::string Default;
  bool Encrypted;
};

struct TOptionsDefDouble final : IKWUserOptionsView {
  std::string GetOptionTitle() override { return "Mail Server"; }
  std::string GetCategory() override { return "Packages"; }
  TKWOptionsSaveLocation GetSaveLocation() override { return olUser; }
  int GetPropertyCount() override { return int(Properties.size()); }
  // No range check: the index has to be from 0 to GetPropertyCount() - 1. A lookup by name, in
  // contrast, ignores case and gives null for an unknown name.
  std::shared_ptr<IKWUserOptionPropertyView> GetOptionProperty(int index) override { return Properties[std::size_t(index)]; }
  std::shared_ptr<IKWUserOptionPropertyView> FindOptionProperty(std::string_view name) override {
    for (auto& p : Properties) {
      if (SameText(p->Name, name)) return p;
    }
    return nullptr;
  }
  // Open to the tests, so one of them can extend the definition after the option was registered
  // and saved.
  std::vector<std::shared_ptr<TPropertyDefDouble>> Properties;
};

// Knows one id, compared without case, so the "{mail}" registered below finds "{MAIL}". Null for
// other ids is what makes their registration fail.
struct TPackagesDouble final : IKWCustomActionOptionDefs {
  std::shared_ptr<IKWUserOptionsView> GetOptionsDef(std::string_view id) override {
    return SameText(id, "{MAIL}") ? Def : nullptr;
  }
  std::shared_ptr<TOptionsDefDouble> Def = std::make_shared<TOptionsDefDouble>();
};

using Type = TKWUserActionPropertyType;

class UserOptionsObjectTest : public testing::OptionsFixture {
 protected:
  // The definitions have to be in place before RegisterCustomOption, which looks the id up at once
  // and throws EArgumentException if there is none. The base constructor has already cleared the
  // old state and registered the service.
  UserOptionsObjectTest() {
    packages_->Def->Properties = {
        std::make_shared<TPropertyDefDouble>("Host", Type::ptString, "localhost"),
        std::make_shared<TPropertyDefDouble>("Body", Type::ptStrings, ""),
        std::make_shared<TPropertyDefDouble>("Port", Type::ptInteger, "25"),
        std::make_shared<TPropertyDefDouble>("Secure", Type::ptBoolean, "False"),
        std::make_shared<TPropertyDefDouble>("Ratio", Type::ptDouble, "0.5"),
        std::make_shared<TPropertyDefDouble>("Password", Type::ptString, "", true),
    };
    SetCustomActionOptionDefs(packages_);
    CustomOptionsService()->RegisterCustomOption("{mail}", "smtp", nullptr);
  }

  // Looked up on each call, so after NewProcess() it returns the newly loaded object; a store
  // fetched earlier still belongs to the old one.
  std::shared_ptr<IKWOptionsObject> Mail() { return OptionsService()->GetOptionsObject("Packages", "Mail Server"); }
  std::shared_ptr<IPropertyStore> Store() { return Supports<IKWCustomOptionsObject>(Mail())->GetPropertyStore(); }

  std::shared_ptr<TPackagesDouble> packages_ = std::make_shared<TPackagesDouble>();
};

TEST_F(UserOptionsObjectTest, ARegisteredPackageOptionIsConfiguredFromItsDefinition) {
  const TOptionInfo* info = OptionsDef()->GetOptionInfo(0);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Name, "Packages\\Mail Server");
  // The id is kept as it was registered, not in the definition's spelling.
  EXPECT_EQ(info->OptionTypeID, "{mail}");
  EXPECT_EQ(info->OptionType, ktUser);
  EXPECT_EQ(info->SearchKeyWords, "smtp");
  auto mail = Mail();
  ASSERT_TRUE(mail);
  // The key, and so the section in the file, is the title alone; the category is only part of the
  // registered name.
  EXPECT_EQ(mail->GetOptionKey(), "Mail Server");
  EXPECT_EQ(mail->GetOptionType(), ktUser);
  EXPECT_EQ(Supports<IKWCustomOptionsObject>(mail)->GetOptionTypeID(), "{mail}");
  EXPECT_EQ(OptionsService()->FindOptionsObject("mail server"), mail);
  auto store = Store();
  ASSERT_EQ(store->Count(), 6);
  EXPECT_EQ(store->FindProperty("Host")->GetAsString(), "localhost");
  // The definition gives defaults as text, so "25" has been converted to the property's type by
  // now.
  EXPECT_EQ(store->FindProperty("Port")->GetAsInteger(), 25);
  EXPECT_THROW(CustomOptionsService()->RegisterCustomOption("{unknown}", "", nullptr), EArgumentException);
}

TEST_F(UserOptionsObjectTest, ScriptsAddressTheStoredPropertiesByName) {
  auto script = Supports<IDispatch>(Mail());
  ASSERT_TRUE(script);
  EXPECT_EQ(DispatchGet(*script, "host").ToString(), "localhost");
  DispatchPut(*script, "Port", TVariant(int32_t(587)));
  // The script and the property store work on the same value, so the assignment is seen here
  // without a save. An unknown name gives DISPID_UNKNOWN and not an exception.
  EXPECT_EQ(Store()->FindProperty("Port")->GetAsInteger(), 587);
  EXPECT_EQ(DispatchIdOfName(*script, "Nothing"), DISPID_UNKNOWN);
}

TEST_F(UserOptionsObjectTest, ValuesRoundTripWithLineBreaksAndCipherOnDisk) {
  auto store = Store();
  store->FindProperty("Body")->SetAsString("line one\r\nline two");
  store->FindProperty("Port")->SetAsInteger(587);
  store->FindProperty("Secure")->SetAsBoolean(true);
  store->FindProperty("Ratio")->SetAsDouble(0.25);
  store->FindProperty("Password")->SetAsString("s3cret pass");
  EXPECT_TRUE(Mail()->IsModified());
  OptionsList()->SaveAll(true, false);
  EXPECT_FALSE(Mail()->IsModified());

  const std::string file = UserFile();
  // The object puts in its own mark for a line break, so the writer finds none to turn into its
  // {[CRLF]} mark.
  EXPECT_NE(file.find("Body=line one##_1310_##line two\r\n"), std::string::npos) << file;
  // Properties are written in the order of the definition, and a true Boolean as 1.
  EXPECT_NE(file.find("Port=587\r\nSecure=1\r\nRatio=0.25\r\n"), std::string::npos) << file;
  EXPECT_EQ(file.find("s3cret"), std::string::npos) << "the password is on disk in the clear";
  // The comparison relies on EncryptString giving the same result for the same text while the
  // default algorithm is unchanged.
  EXPECT_NE(file.find("Password=" + TKWOptionsObject::EncryptString("s3cret pass") + "\r\n"), std::string::npos);

  NewProcess();
  auto loaded = Store();
  EXPECT_EQ(loaded->FindProperty("Body")->GetAsString(), "line one\r\nline two");
  EXPECT_EQ(loaded->FindProperty("Port")->GetAsInteger(), 587);
  EXPECT_TRUE(loaded->FindProperty("Secure")->GetAsBoolean());
  EXPECT_DOUBLE_EQ(loaded->FindProperty("Ratio")->GetAsDouble(), 0.25);
  EXPECT_EQ(loaded->FindProperty("Password")->GetAsString(), "s3cret pass");
  // Filling the properties from the file does not count as a change; the assignment after it does,
  // for an encrypted property too.
  EXPECT_FALSE(Mail()->IsModified());
  loaded->FindProperty("Password")->SetAsString("other");
  EXPECT_TRUE(Mail()->IsModified());
}

TEST_F(UserOptionsObjectTest, APropertyAddedLaterKeepsItsDefaultUntilSaved) {
  // Puts the first six properties in the file, so that after the restart Timeout is the only one
  // missing.
  OptionsList()->SaveAll(true, false);
  packages_->Def->Properties.push_back(std::make_shared<TPropertyDefDouble>("Timeout", Type::ptInteger, "30"));
  NewProcess();
  EXPECT_EQ(Store()->FindProperty("Timeout")->GetAsInteger(), 30);
  // A property without a stored value marks the object as modified, so the default 30 is written
  // by the next save.
  EXPECT_TRUE(Mail()->IsModified());
  OptionsList()->SaveAll(true, false);
  EXPECT_FALSE(Mail()->IsModified());
}

TEST_F(UserOptionsObjectTest, TheDefaultAlgorithmChangesAtOnceAndLoadsFromItsSection) {
  RegisterOptionsCrypto();
  auto crypto = CryptoOptions();
  ASSERT_TRUE(crypto);
  EXPECT_EQ(crypto->GetDefaultCryptoAlgorithm(), TCryptoAlgorithm::Blowfish);
  const std::string blowfish = TKWOptionsObject::EncryptString("value");
  crypto->SetDefaultCryptoAlgorithm(TCryptoAlgorithm::AES256);
  // The setter changes the algorithm for the whole process at once but does not flag the object;
  // the save below still writes it.
  EXPECT_FALSE(Supports<IKWOptionsObject>(crypto)->IsModified());
  EXPECT_EQ(TKWOptionsObject::EncryptString("value"), TCryptoUtils::EncryptString(TCryptoAlgorithm::AES256, "value"));
  EXPECT_NE(TKWOptionsObject::EncryptString("value"), blowfish);
  OptionsList()->SaveAll(true, false);
  EXPECT_NE(UserFile().find("[Tessera\\Encryption]\r\nDefaultCryptoAlgorithm=1\r\n"), std::string::npos);

  struct Case {
    const char* stored;
    TCryptoAlgorithm expected;
  } cases[] = {{"0", TCryptoAlgorithm::Blowfish},
               {"1", TCryptoAlgorithm::AES256},
               {"257", TCryptoAlgorithm::AES256},  // kept in one byte
               {"7", TCryptoAlgorithm::Blowfish},
               {"x", TCryptoAlgorithm::Blowfish}};
  // 257 is 0x101, and its low byte 1 selects AES256. The number 7 names no algorithm and "x" is no
  // number, so both end at Blowfish.
  for (const Case& c : cases) {
    NewProcess();
    // Starting from AES256 means the Blowfish cases pass only if loading really sets the
    // algorithm.
    TKWOptionsObject::SetDefaultCryptoAlgorithm(TCryptoAlgorithm::AES256);
    WriteUserFile(std::string("[Tessera\\Encryption]\nDefaultCryptoAlgorithm=") + c.stored + "\n");
    EXPECT_EQ(CryptoOptions()->GetDefaultCryptoAlgorithm(), c.expected) << c.stored;
  }
}

}  // namespace
}  // namespace quillon

/*
 * Checks the option that chooses the algorithm for encrypted option strings. The option and the
 * default in TKWOptionsObject go together: setting or loading the one changes what EncryptString
 * does. The algorithm is stored as a number in the user file.
 */
#include "core/options/crypto_options.h"

#include <gtest/gtest.h>

#include "core/options/options_fixture.h"

namespace quillon {
namespace {

class CryptoOptionsTest : public testing::OptionsFixture {
 protected:
  CryptoOptionsTest() { RegisterOptionsCrypto(); }
};

TEST_F(CryptoOptionsTest, TheDefaultAlgorithmChangesAtOnceAndIsSavedInItsSection) {
  auto crypto = CryptoOptions();
  ASSERT_TRUE(crypto);
  EXPECT_EQ(crypto->GetDefaultCryptoAlgorithm(), TCryptoAlgorithm::Blowfish);
  const std::string blowfish = TKWOptionsObject::EncryptString("value");
  // Comparing the two texts works because equal input under the same algorithm encrypts to the
  // same string.
  EXPECT_EQ(blowfish, TCryptoUtils::EncryptString(TCryptoAlgorithm::Blowfish, "value"));
  crypto->SetDefaultCryptoAlgorithm(TCryptoAlgorithm::AES256);
  EXPECT_FALSE(Supports<IKWOptionsObject>(crypto)->IsModified());
  EXPECT_EQ(TKWOptionsObject::EncryptString("value"), TCryptoUtils::EncryptString(TCryptoAlgorithm::AES256, "value"));
  EXPECT_EQ(TKWOptionsObject::DecryptString(TKWOptionsObject::EncryptString("é€")), "é€");
  // The object does not count as modified, yet its section must be written.
  OptionsList()->SaveAll(true, false);
  EXPECT_EQ(UserFile(), std::string(kBom) + "[Tessera\\Encryption]\r\nDefaultCryptoAlgorithm=1\r\n\r\n");
}

TEST_F(CryptoOptionsTest, LoadsTheAlgorithmAndRefusesNumbersThatNameNone) {
  // 257 is cut to its low byte, 257 - 256 = 1, and so names AES256; 7 names no algorithm and falls
  // back to Blowfish.
  struct Case {
    const char* stored;
    TCryptoAlgorithm expected;
  } cases[] = {{"0", TCryptoAlgorithm::Blowfish},
               {"1", TCryptoAlgorithm::AES256},
               {"257", TCryptoAlgorithm::AES256},  // kept in one byte
               {"7", TCryptoAlgorithm::Blowfish},
               {"x", TCryptoAlgorithm::Blowfish}};
  for (const Case& c : cases) {
    NewProcess();
    // Starts from the opposite algorithm, so a load that changed nothing would fail.
    TKWOptionsObject::SetDefaultCryptoAlgorithm(c.expected == TCryptoAlgorithm::Blowfish ? TCryptoAlgorithm::AES256
                                                                                          : TCryptoAlgorithm::Blowfish);
    WriteUserFile(std::string("[Tessera\\Encryption]\nDefaultCryptoAlgorithm=") + c.stored + "\n");
    EXPECT_EQ(CryptoOptions()->GetDefaultCryptoAlgorithm(), c.expected) << c.stored;
  }
}

}  // namespace
}  // namespace quillon

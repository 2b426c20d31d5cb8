/*
 * Checks TCryptoUtils with both algorithms: texts against stored answers, round trips, lengths and
 * errors, then streams. Text calls return Base64 and come in two forms, one with a key and one
 * that takes the default password of the algorithm. Those defaults are state shared by the whole
 * process, so the fixture resets them after each test; without that, one test's password could
 * change the results of the next. AES256 pads and can fail on decryption, while Blowfish keeps the
 * UTF-8 length and raises no error for a wrong key.
 */
#include "core/utils/crypto_utils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/base/stream.h"
#include "core/base/unicode.h"
#include "core/utils/crypto_test_vectors.h"

namespace quillon {
namespace {

using crypto_vectors::FromHex;
using crypto_vectors::Pattern;
using crypto_vectors::ToHex;

constexpr TCryptoAlgorithm kAlgorithms[] = {TCryptoAlgorithm::Blowfish, TCryptoAlgorithm::AES256};

class CryptoUtilsTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetDefaultCryptoPasswords(); }
};

TEST_F(CryptoUtilsTest, TextsMatchOpenSslKnownAnswers) {
  for (const auto& line : crypto_vectors::Lines("text")) {
    // The fields after the kind are the algorithm's number, the password and text in hex, and the
    // cipher text in Base64.
    auto algorithm = TCryptoAlgorithm(std::stoi(line[1]));
    std::string password = FromHex(line[2]);
    std::string plain = FromHex(line[3]);
    const std::string& cipher = line[4];
    SCOPED_TRACE("algorithm " + line[1] + ", password " + password + ", text " + plain);
    EXPECT_EQ(TCryptoUtils::EncryptStringWithKey(algorithm, plain, password), cipher);
    EXPECT_EQ(TCryptoUtils::DecryptStringWithKey(algorithm, cipher, password), plain);
    // Lines made with the default password also check the calls without a key, which must give the
    // same result.
    if (password == DefaultCryptoPassword(algorithm)) {
      EXPECT_EQ(TCryptoUtils::EncryptString(algorithm, plain), cipher);
      EXPECT_EQ(TCryptoUtils::DecryptString(algorithm, cipher), plain);
    }
  }
}

TEST_F(CryptoUtilsTest, RoundTripsEveryLengthAroundTheBlockSizes) {
  // ASCII, two-byte, three-byte and four-byte characters, so both UTF-8 and UTF-16 lengths
  // cross the 8- and 16-byte block boundaries at different places.
  const std::string alphabets[] = {"x", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
  for (TCryptoAlgorithm algorithm : kAlgorithms) {
    for (const std::string& unit : alphabets) {
      std::string text;
      // Starts with the empty text and adds one character per round; 33 four-byte characters make
      // 132 bytes in UTF-8 and in UTF-16.
      for (int length = 0; length <= 33; ++length) {
        SCOPED_TRACE(::testing::Message() << "algorithm " << int(algorithm) << ", " << length << " x " << unit);
        std::string cipher = TCryptoUtils::EncryptStringWithKey(algorithm, text, "secret");
        EXPECT_EQ(TCryptoUtils::DecryptStringWithKey(algorithm, cipher, "secret"), text);
        EXPECT_EQ(TCryptoUtils::DecryptString(algorithm, TCryptoUtils::EncryptString(algorithm, text)), text);
        text += unit;
      }
    }
  }
}

TEST_F(CryptoUtilsTest, CipherTextLengths) {
  // AES: whole 16-byte blocks of UTF-16, padded; 8 characters are 16 bytes, so two blocks.
  EXPECT_EQ(TCryptoUtils::EncryptString(TCryptoAlgorithm::AES256, "abcdefgh").size(), 44u);
  // 7 characters are 14 bytes, padded to one block: 16 bytes are 24 Base64 characters, and the 32
  // bytes above are 44.
  EXPECT_EQ(TCryptoUtils::EncryptString(TCryptoAlgorithm::AES256, "abcdefg").size(), 24u);
  // Blowfish: as long as the UTF-8 text, so 4 Base64 characters per started 3 bytes.
  for (std::size_t length = 1; length <= 17; ++length) {
    std::string cipher = TCryptoUtils::EncryptString(TCryptoAlgorithm::Blowfish, std::string(length, 'a'));
    // Integer division rounds down, so the + 2 makes it round up: length 4 gives 6 / 3 * 4 = 8.
    EXPECT_EQ(cipher.size(), (length + 2) / 3 * 4) << length;
  }
  EXPECT_EQ(TCryptoUtils::EncryptString(TCryptoAlgorithm::Blowfish, "\xE2\x82\xAC").size(), 4u);
}

TEST_F(CryptoUtilsTest, EmptyTextsAndUnknownAlgorithms) {
  for (TCryptoAlgorithm algorithm : kAlgorithms) {
    EXPECT_EQ(TCryptoUtils::EncryptString(algorithm, ""), "");
    EXPECT_EQ(TCryptoUtils::DecryptString(algorithm, ""), "");
    EXPECT_EQ(TCryptoUtils::EncryptStringWithKey(algorithm, "", "key"), "");
    EXPECT_EQ(TCryptoUtils::DecryptStringWithKey(algorithm, "", "key"), "");
    // An empty value wins over an empty key.
    EXPECT_EQ(TCryptoUtils::EncryptStringWithKey(algorithm, "", ""), "");
  }
  // A number outside the two tested algorithms gives an empty result, not an error.
  auto unknown = TCryptoAlgorithm(2);
  EXPECT_EQ(TCryptoUtils::EncryptString(unknown, "text"), "");
  EXPECT_EQ(TCryptoUtils::DecryptString(unknown, "dGV4dA=="), "");
  EXPECT_EQ(TCryptoUtils::EncryptStringWithKey(unknown, "text", "key"), "");
  // The key is checked before the algorithm, so the empty key still throws here.
  EXPECT_THROW(TCryptoUtils::EncryptStringWithKey(unknown, "text", ""), EArgumentException);
}

TEST_F(CryptoUtilsTest, EmptyKeyIsAnArgumentErrorNotACryptoError) {
  for (TCryptoAlgorithm algorithm : kAlgorithms) {
    try {
      TCryptoUtils::EncryptStringWithKey(algorithm, "text", "");
      FAIL() << "no exception";
    } catch (const EArgumentException& error) {
      EXPECT_EQ(error.Message(), "Empty password provided to EncryptStringWithKey ");
    }
    try {
      TCryptoUtils::DecryptStringWithKey(algorithm, "dGV4dA==", "");
      // Handlers are tried in order, so this one comes first to catch an ECryptoError before the
      // next handler could.
      FAIL() << "no exception";
    } catch (const ECryptoError&) {
      FAIL() << "turned into a crypto error";
    } catch (const EArgumentException& error) {
      EXPECT_EQ(error.Message(), "Empty password provided to DecryptStringWithKey ");
    }
  }
}

TEST_F(CryptoUtilsTest, SameTextTwiceGivesTheSameCipherText) {
  for (TCryptoAlgorithm algorithm : kAlgorithms) {
    EXPECT_EQ(TCryptoUtils::EncryptString(algorithm, "repeat me"), TCryptoUtils::EncryptString(algorithm, "repeat me"));
  }
}

TEST_F(CryptoUtilsTest, WrongPasswordOrDamagedTextNeverCrashes) {
  std::string aes = TCryptoUtils::EncryptStringWithKey(TCryptoAlgorithm::AES256, "the plain text", "right");
  try {
    TCryptoUtils::DecryptStringWithKey(TCryptoAlgorithm::AES256, aes, "wrong");
    FAIL() << "no exception";
  } catch (const ECryptoError& error) {
    // The message must name the failed step but hold none of the plain text.
    EXPECT_EQ(error.Message().rfind("BCryptDecrypt error: ", 0), 0u) << error.Message();
    EXPECT_EQ(error.Message().find("plain"), std::string::npos);
  }
  // Damaged texts that are no whole number of blocks: cut, not Base64 at all, too short.
  const std::string damaged[] = {aes.substr(0, aes.size() - 4), "!!!!", "%%%", "AAAA", "A"};
  // "!!!!" holds no Base64 digit at all, yet it is an error, unlike the empty text, which gives an
  // empty result.
  for (const std::string& text : damaged) {
    EXPECT_THROW(TCryptoUtils::DecryptStringWithKey(TCryptoAlgorithm::AES256, text, "right"), ECryptoError) << text;
  }
  // Many wrong passwords and shifted texts: the padding checks out by chance now and then;
  // either way the answer is an error or some text, never a crash.
  for (int i = 0; i < 300; ++i) {
    for (const std::string& text : {aes, aes.substr(1), aes.substr(0, 24)}) {
      try {
        std::string plain = TCryptoUtils::DecryptStringWithKey(TCryptoAlgorithm::AES256, text, "wrong" + std::to_string(i));
        // A wrong key can yield unpaired UTF-16 surrogates, and even these must come back as valid
        // UTF-8.
        EXPECT_TRUE(IsValidUtf8(plain));
      } catch (const ECryptoError&) {
      }
    }
  }
  // Blowfish never fails: a wrong password gives meaningless, yet valid, text.
  std::string blowfish = TCryptoUtils::EncryptStringWithKey(TCryptoAlgorithm::Blowfish, "the plain text", "right");
  // There is no padding that could expose the wrong key, so the caller gets no sign of the
  // mistake.
  for (int i = 0; i < 50; ++i) {
    std::string text = TCryptoUtils::DecryptStringWithKey(TCryptoAlgorithm::Blowfish, blowfish, "wrong" + std::to_string(i));
    EXPECT_NE(text, "the plain text");
    EXPECT_TRUE(IsValidUtf8(text));
  }
  for (const std::string& text : damaged) {
    EXPECT_NO_THROW(TCryptoUtils::DecryptStringWithKey(TCryptoAlgorithm::Blowfish, text, "right"));
  }
}

TEST_F(CryptoUtilsTest, DefaultPasswordsAreSettingsWithTheBuiltInDefaults) {
  EXPECT_EQ(DefaultCryptoPassword(TCryptoAlgorithm::Blowfish), "Q7!mWz#pLr2&k");
  EXPECT_EQ(DefaultCryptoPassword(TCryptoAlgorithm::AES256), "Hq4@Lx9!Pz2#Vb7$Nm5%Ck8^Tr3&Yw6*");
  EXPECT_EQ(DefaultCryptoPassword(TCryptoAlgorithm(7)), "");
  for (TCryptoAlgorithm algorithm : kAlgorithms) {
    std::string stored = TCryptoUtils::EncryptString(algorithm, "value");
    // Changes the password for later calls without a key, so a text stored under the old default
    // can be read by them only once that default is back.
    SetDefaultCryptoPassword(algorithm, "site password");
    EXPECT_EQ(TCryptoUtils::EncryptString(algorithm, "value"),
              TCryptoUtils::EncryptStringWithKey(algorithm, "value", "site password"));
    EXPECT_NE(TCryptoUtils::EncryptString(algorithm, "value"), stored);
    ResetDefaultCryptoPasswords();
    EXPECT_EQ(TCryptoUtils::DecryptString(algorithm, stored), "value");
  }
}

TEST_F(CryptoUtilsTest, StreamsMatchKnownAnswersAcrossChunks) {
  for (const auto& line : crypto_vectors::Lines("stream")) {
    std::string password = FromHex(line[1]);
    std::size_t length = std::stoul(line[2]);
    SCOPED_TRACE("length " + line[2]);
    TStringStream input(Pattern(length));
    TStringStream output;
    TCryptoUtils::EncryptStream(input, output, password);
    const std::string& cipher = output.DataString();
    // No padding here: the cipher text is as long as the input. An ASSERT, because the offsets
    // below index into it.
    ASSERT_EQ(cipher.size(), length);
    // The remaining fields are samples as offset:hex, so a long stream needs no full copy in the
    // file; 4096:a1b2 would check 2 bytes from offset 4096.
    for (std::size_t i = 3; i < line.size(); ++i) {
      std::size_t colon = line[i].find(':');
      std::size_t offset = std::stoul(line[i].substr(0, colon));
      std::string expected = line[i].substr(colon + 1);
      EXPECT_EQ(ToHex(cipher.substr(offset, expected.size() / 2)), expected) << "at " << offset;
    }
    TStringStream enciphered(cipher);
    TStringStream back;
    TCryptoUtils::DecryptStream(enciphered, back, password);
    EXPECT_EQ(back.DataString(), Pattern(length));
  }
}

TEST_F(CryptoUtilsTest, StreamsWorkFromThePositionsTheyAreAt) {
  TStringStream input("headerPAYLOAD-DATA-0123456789");
  // Skips "header", so 23 of the 29 bytes remain.
  input.SetPosition(6);
  TStringStream output;
  output.WriteString(">>");
  // The input's size is more than is left after its position: the rest is processed and the
  // operation ends instead of waiting for bytes that never come.
  TCryptoUtils::EncryptStream(input, output, "key");
  // The 2 bytes already in the output stay, and the cipher text follows them.
  ASSERT_EQ(output.DataString().size(), 2u + 23u);

  TStringStream whole("PAYLOAD-DATA-0123456789");
  TStringStream expected;
  TCryptoUtils::EncryptStream(whole, expected, "key");
  // Enciphering the payload alone gives the same bytes, so the skipped header has no influence on
  // the result.
  EXPECT_EQ(output.DataString().substr(2), expected.DataString());

  TStringStream empty;
  TStringStream nothing;
  TCryptoUtils::EncryptStream(empty, nothing, "key");
  EXPECT_EQ(nothing.Size(), 0);
}

TEST_F(CryptoUtilsTest, ThreadsEncipherAtOnce) {
  std::vector<std::string> expected;
  // Computed before the threads start, so each thread compares with a single-threaded result.
  for (TCryptoAlgorithm algorithm : kAlgorithms) expected.push_back(TCryptoUtils::EncryptString(algorithm, "shared"));
  std::vector<std::thread> threads;
  // Counted in an atomic, as several threads may report a mismatch at once.
  std::atomic<int> mismatches{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        for (std::size_t a = 0; a < 2; ++a) {
          if (TCryptoUtils::EncryptString(kAlgorithms[a], "shared") != expected[a]) ++mismatches;
          if (TCryptoUtils::DecryptString(kAlgorithms[a], expected[a]) != "shared") ++mismatches;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace quillon

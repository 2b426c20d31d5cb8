// The known answers in fixtures/crypto/vectors.txt, made once with OpenSSL by make_vectors.py.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "test_paths.h"

namespace quillon::crypto_vectors {

inline std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

inline std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (char c : bytes) {
    hex += kDigits[uint8_t(c) >> 4];
    hex += kDigits[uint8_t(c) & 15];
  }
  return hex;
}

// The stream plain text of a length: byte i is (7 i + 3) mod 256.
inline std::string Pattern(std::size_t length) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) bytes[i] = char((i * 7 + 3) % 256);
  return bytes;
}

// Each line's words, by its first word ("text", "stream", "cfb8", "cbc").
inline std::vector<std::vector<std::string>> Lines(const std::string& kind) {
  std::ifstream file(quillon::testing::FixturesDir() + "/crypto/vectors.txt");
  EXPECT_TRUE(file.good()) << "vectors.txt is missing";
  std::vector<std::vector<std::string>> lines;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    if (!fields.empty() && fields[0] == kind) lines.push_back(fields);
  }
  EXPECT_FALSE(lines.empty()) << "no " << kind << " lines in vectors.txt";
  return lines;
}

}  // namespace quillon::crypto_vectors

#include "core/utils/perl_regex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

// Every match of the pattern, as "start-end" byte spans of the whole match and its groups.
std::vector<std::string> AllMatches(TPerlRegEx& regex, std::string_view subject, bool asciiSubject) {
  std::vector<std::string> found;
  TRegExSpans spans;
  std::size_t from = 0;
  while (from <= subject.size() && regex.Search(subject, from, spans, asciiSubject)) {
    std::string text;
    for (int i = 0; i < spans.Count(); ++i) {
      text += spans[i].IsSet() ? std::to_string(spans[i].start) + "-" + std::to_string(spans[i].end) + " " : "- ";
    }
    found.push_back(text);
    from = spans[0].end > spans[0].start ? spans[0].end : spans[0].start + 1;
  }
  return found;
}

// A subject of ASCII alone is searched without Unicode properties, which must find just what
// the search with them finds.
TEST(PerlRegEx, AsciiSubjectsFindWhatUnicodePropertiesFind) {
  std::string subject = "foo_1 Bar-baz\tK9 x\r\ny\v\f(a,b) $5+6=11; ~end~ FOO fo";
  for (int c = 1; c < 128; ++c) subject += static_cast<char>(c);
  const char* const patterns[] = {
      "\\w+",           "\\W+",          "\\d+",       "\\D+",       "\\s+",          "\\S+",
      "\\bfo\\w*\\b",   "\\B\\w\\B",     "[^\\d\\s]+", "(?i)k\\w",   "(?i)\\bFOO\\b", "[[:punct:]]+",
      "[[:graph:]]+",   "[[:print:]]+",  "[[:cntrl:]]", "[[:alpha:]]+", "[[:alnum:]]+", "[[:space:]]+",
      "[[:upper:]]+",   "[[:lower:]]+",  "(?i)[[:lower:]]+", "[[:word:]]+", "[[:blank:]]+", "[[:xdigit:]]+",
      "(\\w)(\\d)?\\s", "\\p{L}+",       "\\h+\\v*",   "é|\\w",      "(?i)\\x{212A}",
  };
  for (const char* pattern : patterns) {
    TPerlRegEx regex(pattern, RegExOptions{});
    EXPECT_EQ(AllMatches(regex, subject, true), AllMatches(regex, subject, false)) << pattern;
  }
}

// The classes follow Unicode unless a language asks for ASCII ranges.
TEST(PerlRegEx, ClassesFollowUnicodeUnlessAsciiIsAsked) {
  const std::string subject = "jos\xC3\xA9@x caf\xC3\xA9";  // "josé@x café"
  TPerlRegEx unicode("\\w+", RegExOptions{});
  EXPECT_EQ(AllMatches(unicode, subject, false), (std::vector<std::string>{"0-5 ", "6-7 ", "8-13 "}));
  TPerlRegEx ascii("\\w+", RegExOptions{}, TRegExClasses::Ascii);
  EXPECT_EQ(AllMatches(ascii, subject, false), (std::vector<std::string>{"0-3 ", "6-7 ", "8-11 "}));
  TPerlRegEx word("\\bcaf\\b", RegExOptions{});
  EXPECT_TRUE(AllMatches(word, subject, false).empty());
  TPerlRegEx asciiWord("\\bcaf\\b", RegExOptions{}, TRegExClasses::Ascii);
  EXPECT_EQ(AllMatches(asciiWord, subject, false), (std::vector<std::string>{"8-11 "}));
}

}  // namespace
}  // namespace quillon

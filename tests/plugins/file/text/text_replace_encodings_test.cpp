// Text Find / Replace and the deprecated Text Replace over one text in every file encoding
// they keep (UTF-8 with and without a mark, UTF-16 in both byte orders, ANSI with and without
// letters past ASCII), with LF, CR LF, no break at the end and mixed breaks, in every match
// mode: the file's bytes after the run are the expected text in the file's own encoding and
// form, as rewriting the whole decoded text gives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utils/encodings.h"
#include "plugins/file/text/text_action_fixture.h"
#include "plugins/file/text/text_find_action.h"
#include "plugins/file/text/text_replace_action.h"

namespace quillon {
namespace {

// The file's lines; the replacement has a letter past ASCII, which an ANSI file holds.
const std::vector<std::string> kLines = {"Cat and cat, concat; caf\xC3\xA9 CAT", "cats: cat. \xC3\xA9\xE2\x82\xAC",
                                         "last cat"};
constexpr const char* kReplacement = "d\xC3\xB6g";

struct FileForm {
  const char* name;
  const TEncoding& (*encoding)();
  bool mark;
  bool asciiOnly;  // é and € spelt e and E, so that an ANSI file holds ASCII alone
};

const FileForm kForms[] = {{"Utf8", &TEncoding::Utf8, false, false},    {"Utf8Mark", &TEncoding::Utf8, true, false},
                           {"Utf16", &TEncoding::Utf16, true, false},   {"Utf16BE", &TEncoding::Utf16BE, true, false},
                           {"Ansi", &TEncoding::Ansi, false, false},    {"AnsiAscii", &TEncoding::Ansi, false, true}};

struct Breaks {
  const char* name;
  std::vector<const char*> after;  // the break after each line, "" for none
};

const Breaks kBreaks[] = {{"Lf", {"\n", "\n", "\n"}},
                          {"CrLf", {"\r\n", "\r\n", "\r\n"}},
                          {"NoneAtEnd", {"\n", "\n", ""}},
                          {"Mixed", {"\r\n", "\n", "\r"}}};

// A match mode and the lines it makes of kLines: for Text Find / Replace, and for the deprecated
// action, whose regular expressions always ignore case.
struct Mode {
  const char* name;
  const char* search;
  bool regExp;
  bool caseSensitive;
  bool wholeWords;
  std::vector<std::string> found;
  std::vector<std::string> deprecated;
};

const std::vector<std::string> kPlain = {"Cat and d\xC3\xB6g, cond\xC3\xB6g; caf\xC3\xA9 CAT",
                                         "d\xC3\xB6gs: d\xC3\xB6g. \xC3\xA9\xE2\x82\xAC", "last d\xC3\xB6g"};
const std::vector<std::string> kAnyCase = {"d\xC3\xB6g and d\xC3\xB6g, cond\xC3\xB6g; caf\xC3\xA9 d\xC3\xB6g",
                                           "d\xC3\xB6gs: d\xC3\xB6g. \xC3\xA9\xE2\x82\xAC", "last d\xC3\xB6g"};
const std::vector<std::string> kWords = {"Cat and d\xC3\xB6g, concat; caf\xC3\xA9 CAT",
                                         "cats: d\xC3\xB6g. \xC3\xA9\xE2\x82\xAC", "last d\xC3\xB6g"};
const std::vector<std::string> kRegExp = {"Cat and d\xC3\xB6g, d\xC3\xB6g; d\xC3\xB6g CAT",
                                          "d\xC3\xB6g: d\xC3\xB6g. \xC3\xA9\xE2\x82\xAC", "last d\xC3\xB6g"};
const std::vector<std::string> kRegExpAnyCase = {
    "d\xC3\xB6g and d\xC3\xB6g, d\xC3\xB6g; d\xC3\xB6g d\xC3\xB6g", "d\xC3\xB6g: d\xC3\xB6g. \xC3\xA9\xE2\x82\xAC",
    "last d\xC3\xB6g"};

const Mode kModes[] = {{"Plain", "cat", false, true, false, kPlain, kPlain},
                       {"AnyCase", "cat", false, false, false, kAnyCase, kAnyCase},
                       {"WholeWords", "cat", false, true, true, kWords, kWords},
                       {"RegExp", "\\bc\\w+", true, true, false, kRegExp, kRegExpAnyCase}};

std::string AsciiSpelling(std::string text) {
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"\xC3\xA9", "e"}, {"\xE2\x82\xAC", "E"}}) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) text.replace(at, from.size(), to);
  }
  return text;
}

// The lines as text with the given breaks after them.
std::string Joined(const std::vector<std::string>& lines, const std::vector<const char*>& after, bool ascii) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (ascii ? AsciiSpelling(lines[i]) : lines[i]) + after[i];
  return text;
}

// The deprecated action joins lines by the file's first break.
std::vector<const char*> FirstBreakThroughout(const Breaks& breaks) {
  std::vector<const char*> after(breaks.after.size(), breaks.after[0]);
  if (std::string(breaks.after.back()).empty()) after.back() = "";
  return after;
}

std::string FileBytes(const FileForm& form, std::string_view text) {
  const TEncoding& encoding = form.encoding();
  return std::string(form.mark ? encoding.Preamble() : "") + encoding.Encode(text);
}

using Case = std::tuple<FileForm, Breaks, Mode>;

class TextReplaceEncodingsTest : public TextActionTest, public ::testing::WithParamInterface<Case> {
 protected:
  const FileForm& Form() const { return std::get<0>(GetParam()); }
  const Breaks& LineBreaks() const { return std::get<1>(GetParam()); }
  const Mode& MatchMode() const { return std::get<2>(GetParam()); }
  std::string Source() { return folder_.Write("f.txt", FileBytes(Form(), Joined(kLines, LineBreaks().after, Form().asciiOnly))); }
};

TEST_P(TextReplaceEncodingsTest, TextFindReplaceKeepsTheFormAndChangesOnlyTheMatches) {
  const std::string file = Source();
  auto action = Make<TKWTextFindAction>();
  Set(*action, "SourcePath", file);
  Set(*action, "SearchString", MatchMode().search);
  Set(*action, "MatchRegExpr", MatchMode().regExp ? "True" : "False");
  Set(*action, "CaseSensitive", MatchMode().caseSensitive ? "True" : "False");
  Set(*action, "WholeWords", MatchMode().wholeWords ? "True" : "False");
  Set(*action, "ReplacementMode", "trOriginalFile");
  Set(*action, "ReplacementText", kReplacement);
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(testing::TempFolder::Read(file),
            FileBytes(Form(), Joined(MatchMode().found, LineBreaks().after, Form().asciiOnly)));
}

TEST_P(TextReplaceEncodingsTest, DeprecatedTextReplaceKeepsTheEncodingAndTheFirstLineBreak) {
  const std::string file = Source();
  auto action = Make<TTextReplaceAction>();
  Set(*action, "Filename", file);
  Set(*action, "DoReplaceText", "True");
  Set(*action, "SearchText", MatchMode().search);
  Set(*action, "ReplaceText", kReplacement);
  Set(*action, "MatchRegularExpression", MatchMode().regExp ? "True" : "False");
  Set(*action, "CaseSensitive", MatchMode().caseSensitive ? "True" : "False");
  Set(*action, "WholeWordsOnly", MatchMode().wholeWords ? "True" : "False");
  ASSERT_TRUE(Run(*action)) << Log();
  const std::string text = Joined(MatchMode().deprecated, FirstBreakThroughout(LineBreaks()), Form().asciiOnly);
  // Its regular-expression mode writes UTF-8 with a mark, whatever the file held.
  const std::string expected = MatchMode().regExp ? "\xEF\xBB\xBF" + text : FileBytes(Form(), text);
  EXPECT_EQ(testing::TempFolder::Read(file), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, TextReplaceEncodingsTest,
                         ::testing::Combine(::testing::ValuesIn(kForms), ::testing::ValuesIn(kBreaks),
                                            ::testing::ValuesIn(kModes)),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name + "_" +
                                  std::get<2>(info.param).name;
                         });

}  // namespace
}  // namespace quillon

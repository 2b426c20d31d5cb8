/*
 * Builds small projects from test objects, writes them with TDSLWriter and compares the result
 * with expected text or reads it back through the DSL reader. Between them the tests fix the
 * layout, quoting and escaping, the order and omission of members, the form of scripts and the
 * encoding of files. The fixture registers the test classes before a test body runs, and its
 * helpers carry an object tree to text and back. The refusal tests put an old file on disk first,
 * because a write that throws must leave that content in place.
 */
#include "core/project/formats/dsl_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/stream.h"
#include "core/project/formats/dsl_reader.h"
#include "core/project/formats/format_test_objects.h"
#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

using testing::TFmtList;
using testing::TFmtProject;

class DSLWriter : public ::testing::Test {
 protected:
  // A false result means that the name is taken by another class. A skip in SetUp keeps the test
  // body from running, so the test then counts as skipped, not failed.
  void SetUp() override {
    if (!testing::RegisterFormatTestObjects()) GTEST_SKIP() << "another class is registered as \"project\"";
  }

  static std::string Write(const std::shared_ptr<TFmtProject>& project) {
    return TDSLWriter().WriteToString(project);
  }
  // The text of a project holding one list with the given setup.
  template <class Setup>
  static std::string WriteList(Setup setup) {
    // The list's members land four blanks deep, two for the list inside the project and two for
    // its own block. The expected strings in the tests below start with that indent.
    auto project = std::make_shared<TFmtProject>();
    auto list = std::make_shared<TFmtList>();
    setup(*list);
    project->children.push_back(list);
    return Write(project);
  }
  static std::shared_ptr<TFmtProject> Read(const std::string& bytes) {
    TStringStream stream(bytes);
    // The cast gives a null pointer when the root object is of another class.
    return std::dynamic_pointer_cast<TFmtProject>(TDSLReaderFactory::CreateReader()->LoadFromStream(stream));
  }
};

TEST_F(DSLWriter, LaysObjectsOutInColumns) {
  auto project = std::make_shared<TFmtProject>();
  project->Title = "t";
  auto list = std::make_shared<TFmtList>();
  list->Name = "Default";
  auto inner = std::make_shared<TFmtList>();
  inner->Count = 2;
  list->children.push_back(inner);
  project->children.push_back(list);
  // Members come first in a block and nested objects after them. The count shows up for the inner
  // list alone, where it is 2, empty names are left out, and no line break follows the last end.
  EXPECT_EQ(Write(project),
            "project\r\nbegin\r\n  title = t\r\n  fmtlist\r\n  begin\r\n    flag = false\r\n    name = Default\r\n"
            "    number = 0\r\n    ratio = 0\r\n    fmtlist\r\n    begin\r\n      count = 2\r\n      flag = false\r\n"
            "      number = 0\r\n      ratio = 0\r\n    end\r\n  end\r\nend");
}

struct MemberCase {
  const char* value;
  // The expected text after "name = ", with its continuation lines but without the closing line
  // break.
  const char* written;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second Test base
// beside the one from the fixture.
class DSLWriterMembers : public DSLWriter, public ::testing::WithParamInterface<MemberCase> {};

TEST_P(DSLWriterMembers, QuoteEscapeAndAlign) {
  const std::string text = WriteList([](TFmtList& list) { list.Name = GetParam().value; });
  // The line break at the end makes the match cover the whole value, so extra text after it counts
  // as a difference.
  const std::string expected = std::string("    name = ") + GetParam().written + "\r\n";
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  EXPECT_EQ(Read(text)->children.size(), 1u);
  // Name is copied here because the project that Read returns is a temporary, gone at the end of
  // the statement.
  const std::string back = dynamic_cast<TFmtList&>(*Read(text)->children[0]).Name;
  // Lone line feeds come back as CR LF.
  std::string normalised;
  const std::string value = GetParam().value;
  // Turns "one\ntwo" into "one\r\ntwo" and leaves a CR LF that is already there alone, so that it
  // is not doubled.
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\n' && (i == 0 || value[i - 1] != '\r')) normalised += '\r';
    normalised += value[i];
  }
  EXPECT_EQ(back, normalised);
}

// Blanks, tabs, line breaks and keywords force quotes, while a symbol alone gets a backslash and
// stays unquoted. A value with line breaks becomes one quoted piece per line, joined by +, and the
// later pieces are indented by 11 blanks, the width of "    name = ". A break at the very end
// leaves an empty last piece, without which it would be lost on reading.
INSTANTIATE_TEST_SUITE_P(
    Values, DSLWriterMembers,
    ::testing::Values(MemberCase{"plain", "plain"}, MemberCase{"two words", "\"two words\""},
                      MemberCase{"tab\there", "\"tab\there\""}, MemberCase{"End", "\"End\""},
                      MemberCase{"beginScript", "\"beginScript\""}, MemberCase{"project", "\"project\""},
                      MemberCase{"x=y", "x\\=y"}, MemberCase{"say \"hi\" > 1+1", "\"say \\\"hi\\\" \\> 1\\+1\""},
                      MemberCase{"c:\\temp", "c:\\\\temp"},
                      MemberCase{"one\r\ntwo", "\"one\" +\r\n           \"two\""},
                      MemberCase{"one\ntwo", "\"one\" +\r\n           \"two\""},
                      MemberCase{"one\r\n", "\"one\" +\r\n           \"\""},
                      MemberCase{"a\r\nb c\r\nd", "\"a\" +\r\n           \"b c\" +\r\n           \"d\""}));

TEST_F(DSLWriter, WritesPropertiesInAlphabeticalOrder) {
  auto project = std::make_shared<TFmtProject>();
  auto order = std::make_shared<testing::TFmtOrder>();
  // Assigned out of order and in mixed case. Byte order would put Beta and Zeta ahead of alpha, so
  // the expected result needs a comparison that ignores case.
  order->Zeta = "z";
  order->alpha = "a";
  order->Beta = "b";
  project->children.push_back(order);
  EXPECT_NE(Write(project).find("  fmtorder\r\n  begin\r\n    alpha = a\r\n    beta = b\r\n    zeta = z\r\n  end\r\n"),
            std::string::npos);
}

TEST_F(DSLWriter, OrdinalsAreWrittenWhenTheyDifferFromTheirDefault) {
  // In a fresh list enabled, count and mode equal their declared defaults and are left out. Flag
  // and number declare none, so they are written even as false and 0.
  const std::string defaults = WriteList([](TFmtList&) {});
  EXPECT_EQ(defaults.find("enabled"), std::string::npos);
  EXPECT_EQ(defaults.find("count"), std::string::npos);
  EXPECT_EQ(defaults.find("mode"), std::string::npos);
  EXPECT_NE(defaults.find("    flag = false\r\n"), std::string::npos);  // no declared default
  EXPECT_NE(defaults.find("    number = 0\r\n"), std::string::npos);
  const std::string changed = WriteList([](TFmtList& list) {
    list.Enabled = false;
    list.Flag = true;
    list.Count = 4;
    list.Mode = testing::fmSecond;
    // In double arithmetic this sum is 0.30000000000000004, so the expected "0.3" needs rounding
    // to fewer digits than full precision.
    list.Ratio = 0.1 + 0.2;
  });
  for (const char* line : {"    enabled = false\r\n", "    flag = true\r\n", "    count = 4\r\n",
                           "    mode = fmSecond\r\n", "    ratio = 0.3\r\n"}) {
    EXPECT_NE(changed.find(line), std::string::npos) << line;
  }
}

TEST_F(DSLWriter, ScriptsAreTrimmedAndIndented) {
  const std::string text = WriteList([](TFmtList& list) { list.Script = "\r\n\r\n   Sub A\r\n  x = \"y\"\r\nEnd Sub\r\n\r\n"; });
  // The blank lines around the script go, and its first line loses its three blanks. The x line
  // keeps its own two on top of the block's six, which makes eight.
  EXPECT_NE(text.find("    script >\r\n    beginscript\r\n      Sub A\r\n        x = \"y\"\r\n      End Sub\r\n"
                      "    endscript\r\n"),
            std::string::npos)
      << text;
  // Reading takes the block's six blanks off again and ends the text with one line break. What the
  // writer trimmed does not come back.
  EXPECT_EQ(dynamic_cast<TFmtList&>(*Read(text)->children[0]).Script, "Sub A\r\n  x = \"y\"\r\nEnd Sub\r\n");
}

TEST_F(DSLWriter, CustomMembersFollowTheProperties) {
  const std::string text = WriteList([](TFmtList& list) {
    // An empty custom value is left out, whereas "0" is written although it equals the usual zero
    // of an integer.
    list.values["Empty"] = "";
    list.values["Zero"] = "0";
    list.kinds["Zero"] = ptInteger;
    list.values["Label"] = "two words";
  });
  EXPECT_EQ(text.find("as.empty"), std::string::npos);
  // Ratio is the last of the properties here, so a match that runs on from it shows that the
  // custom members come after them, with label ahead of zero.
  EXPECT_NE(text.find("    ratio = 0\r\n    as.label = \"two words\"\r\n    as.zero = 0\r\n"), std::string::npos)
      << text;
}

TEST_F(DSLWriter, SecretsAreEnciphered) {
  const std::string text = WriteList([](TFmtList& list) {
    list.Secret = "hidden";
    list.Password = "p w";
  });
  EXPECT_EQ(text.find("hidden"), std::string::npos);
  EXPECT_EQ(text.find("p w"), std::string::npos);
  const auto back = Read(text);
  EXPECT_EQ(dynamic_cast<TFmtList&>(*back->children[0]).Secret, "hidden");
  EXPECT_EQ(dynamic_cast<TFmtList&>(*back->children[0]).Password, "p w");
}

TEST_F(DSLWriter, RefusesNulNamingThePath) {
  auto project = testing::MakeFormatTestProject();
  // The two casts step from the project to its list and to the list inside it. That depth gives
  // the two fmtlist parts of the expected message.
  auto& nested = dynamic_cast<TFmtList&>(*dynamic_cast<TFmtList&>(*project->children[0]).children[0]);
  // The explicit length keeps the NUL and the b, which a plain literal would lose.
  nested.Description = std::string("a\0b", 3);
  try {
    Write(project);
    FAIL() << "written";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(),
                 "project: fmtlist: fmtlist: The value of description holds a NUL character, which a project file "
                 "cannot store");
  }
  // The object must carry no state after the throw, so whatever the writer marks on it has to be
  // undone on the error path too.
  EXPECT_TRUE(nested.GetObjectStates().Empty());
  // Failing half way leaves the file as it was.
  testing::TempFolder folder;
  const std::string file = folder.Write("x.tqp5", "old project");
  EXPECT_ANY_THROW(TDSLWriter().WriteToFile(project, file, UTF16));
  EXPECT_EQ(testing::TempFolder::Read(file), "old project");
}

TEST_F(DSLWriter, FilesCarryTheMarkOfTheirEncodingAndRoundTrip) {
  testing::TempFolder folder;
  const auto project = testing::MakeFormatTestProject();
  const std::string utf16 = folder / "x.tqp5";
  TDSLWriter().WriteToFile(project, utf16, UTF16);
  const std::string bytes = testing::TempFolder::Read(utf16);
  // FF FE marks little-endian UTF-16, in which the p of "project" is followed by a zero byte. The
  // length of 4 keeps that byte in the expected string.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFEp\0", 4));
  const auto back = std::dynamic_pointer_cast<TFmtProject>(TDSLReaderFactory::CreateReader()->LoadFromFile(utf16));
  ASSERT_TRUE(back);
  // The two object trees are compared through their text, which relies on equal content being
  // written the same way twice.
  EXPECT_EQ(Write(back), Write(project));
  const std::string utf8 = folder / "y.tqp5";
  TDSLWriter().WriteToFile(back, utf8, UTF8);
  // Apart from the three-byte mark, a UTF-8 file holds the same bytes that WriteToString returns.
  EXPECT_EQ(testing::TempFolder::Read(utf8), "\xEF\xBB\xBF" + Write(project));
}

struct RefusedCase {
  std::string script;
  // Given without the "as." that the message shows. An empty name adds no custom member, so the
  // script cases fail on the script alone.
  std::string customName;
  std::string message;
};

class DSLWriterRefuses : public DSLWriter, public ::testing::WithParamInterface<RefusedCase> {};

// What the reader would not give back is refused, and the file on disk stays as it was.
TEST_P(DSLWriterRefuses, WhatCannotBeReadBack) {
  auto project = std::make_shared<TFmtProject>();
  auto list = std::make_shared<TFmtList>();
  list->Script = GetParam().script;
  if (!GetParam().customName.empty()) list->values[GetParam().customName] = "v";
  project->children.push_back(list);
  testing::TempFolder folder;
  const std::string file = folder.Write("x.tqp5", "old project");
  try {
    TDSLWriter().WriteToFile(project, file, UTF16);
    FAIL() << "written";
  } catch (const std::exception& e) {
    // The path to the object comes before the reason, one class name for each level.
    EXPECT_EQ(std::string(e.what()), "project: fmtlist: " + GetParam().message);
  }
  EXPECT_EQ(testing::TempFolder::Read(file), "old project");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DSLWriterRefuses,
    ::testing::Values(
        RefusedCase{"one\r\n  endscript\r\nthree", "",
                    "The script \"script\" holds the word endscript on its line 2, which would end the script block: "
                    "a project file cannot store it"},
        RefusedCase{"x = 1 EndScript", "",
                    "The script \"script\" holds the word endscript on its line 1, which would end the script block: "
                    "a project file cannot store it"},
        RefusedCase{"\n\nx\n=endscript", "",
                    "The script \"script\" holds the word endscript on its line 4, which would end the script block: "
                    "a project file cannot store it"},
        RefusedCase{"", "two words",
                    "The name \"as.two words\" cannot be stored in a project file: it holds a blank, a tab or a line "
                    "break"},
        RefusedCase{"", "tab\there",
                    "The name \"as.tab\there\" cannot be stored in a project file: it holds a blank, a tab or a line "
                    "break"},
        RefusedCase{"", "line\nbreak",
                    "The name \"as.line\nbreak\" cannot be stored in a project file: it holds a blank, a tab or a "
                    "line break"}));

TEST_F(DSLWriter, ScriptsThatOnlyMentionEndscriptAreWritten) {
  // In these scripts endscript is part of a longer word, quotes and brackets included, or missing,
  // so nothing closes the block early.
  for (const std::string script : {"x = \"endscript\"", "endscripts", "call(endscript)", "end"}) {
    const std::string text = WriteList([&](TFmtList& list) { list.Script = script; });
    EXPECT_EQ(dynamic_cast<TFmtList&>(*Read(text)->children[0]).Script, script + "\r\n");
  }
}

}  // namespace
}  // namespace quillon

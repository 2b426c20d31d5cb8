/*
 * Checks how argument text is quoted, how arguments are joined into one command line, and how that
 * line comes apart again. One table pins down the quoting function by itself; a second sends the
 * builder's text through SplitCommandLineArguments and compares the words that come back, so
 * quoting and splitting have to agree on backslashes and quotes. The other tests work on the
 * builder's list: separators, masking for the log, default settings, and finding, inserting and
 * removing arguments. Arguments are changed through the pointers that AddArgument returns, and the
 * text is read afterwards.
 */
#include "core/process/command_line_builder.h"

#include <gtest/gtest.h>

#include "platform/command_line_split.h"

namespace quillon {
namespace {

struct QuoteCase {
  const char* text;
  TQuoted quoted;
  const char* expected;
};

class QuoteArgumentTextTest : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteArgumentTextTest, QuotesByTheRule) {
  EXPECT_EQ(QuoteArgumentText(GetParam().text, GetParam().quoted), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, QuoteArgumentTextTest,
    ::testing::Values(QuoteCase{"a b", TQuoted::qtNone, "a b"},
                      QuoteCase{"\"a b\"", TQuoted::qtNone, "\"a b\""},
                      QuoteCase{"ab", TQuoted::qtSingle, "'ab'"},
                      QuoteCase{"ab", TQuoted::qtDouble, "\"ab\""},
                      QuoteCase{"\"ab\"", TQuoted::qtDouble, "\"ab\""},  // not quoted twice
                      QuoteCase{"'ab'", TQuoted::qtDouble, "\"ab\""},
                      QuoteCase{"ab", TQuoted::qtAutoSingle, "ab"},
                      QuoteCase{"a b", TQuoted::qtAutoSingle, "'a b'"},
                      QuoteCase{"ab", TQuoted::qtAutoDouble, "ab"},
                      QuoteCase{"\"ab\"", TQuoted::qtAutoDouble, "ab"},  // quotes removed, none needed
                      QuoteCase{"C:\\My Files", TQuoted::qtAutoDouble, "\"C:\\My Files\""},
                      QuoteCase{"\"C:\\My Files\"", TQuoted::qtAutoDouble, "\"C:\\My Files\""},
                      QuoteCase{"", TQuoted::qtDouble, "\"\""},
                      // The backslashes before the closing quote are doubled, embedded quotes escaped.
                      QuoteCase{R"(dir\)", TQuoted::qtDouble, R"("dir\\")"},
                      QuoteCase{R"(C:\My Files\)", TQuoted::qtAutoDouble, R"("C:\My Files\\")"},
                      QuoteCase{R"(dir\)", TQuoted::qtAutoDouble, R"(dir\)"},
                      QuoteCase{R"(say "hi")", TQuoted::qtDouble, R"("say \"hi\"")"},
                      QuoteCase{R"(a\"b)", TQuoted::qtAutoDouble, R"(a\\\"b)"},
                      QuoteCase{R"(dir\)", TQuoted::qtSingle, R"('dir\')"},
                      QuoteCase{R"(a"b)", TQuoted::qtSingle, R"('a\"b')"}));

// Whatever a value ends in, the program receives it as one argument, and the next argument
// stays its own: the builder's text goes through the splitter that starts the program.
struct RoundTripCase {
  TQuoted quoted;
  // This can differ from the received text: enclosing quotes may be replaced, apostrophes may be
  // added, and raw text may hold escapes that the splitter resolves.
  const char* value;
  const char* received;  // the argument the program gets
};

class BuilderThroughSplitterTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(BuilderThroughSplitterTest, TheProgramGetsTheValueAsOneArgument) {
  const RoundTripCase& c = GetParam();
  TCommandLine builder;
  // Set before the arguments are added, because they take the default separator. With a blank
  // there, "/LOG:" and its value would split into two words.
  builder.SetDefValueSep("");
  builder.AddArgument("", c.value, c.quoted);
  builder.AddArgument("/LOG:", c.value, c.quoted);
  // Stands behind the value as a guard: if a trailing backslash escaped the closing quote, this
  // word would be drawn into the one before it and the comparison would fail.
  builder.AddArgument("/Y", "", TQuoted::qtNone);
  const std::string text = builder.GetAsString();
  EXPECT_EQ(SplitCommandLineArguments(text),
            (std::vector<std::string>{c.received, std::string("/LOG:") + c.received, "/Y"}))
      << text;
  // The log shows the same text, so what it shows is what the program got.
  EXPECT_EQ(builder.GetAsLogString(), text);
}

// The cases hold bare pointers, which stay valid after the return because they point to string
// literals and not into the local arrays.
std::vector<RoundTripCase> RoundTripCases() {
  // Values without a blank, which every form keeps in one word, and values with one, which
  // only the double-quoted forms group.
  const char* const plain[] = {R"(dir\)", R"(dir\\)", R"(say")", R"(a"b)", R"(a\"b)", R"(\)", R"(")",
                               R"(\\server\share\)", "é€😀"};
  const char* const blank[] = {R"(XC\dest dir\)", R"(XC\dest dir\\)", R"(say "hi")", R"(log dir\"x)",
                               R"(a b\\\)"};
  std::vector<RoundTripCase> cases;
  // qtAutoSingle belongs in this loop because a value without a blank gets no apostrophes, so it
  // arrives unchanged.
  for (const char* value : plain) {
    cases.push_back({TQuoted::qtDouble, value, value});
    cases.push_back({TQuoted::qtAutoDouble, value, value});
    cases.push_back({TQuoted::qtAutoSingle, value, value});
  }
  for (const char* value : blank) {
    cases.push_back({TQuoted::qtDouble, value, value});
    cases.push_back({TQuoted::qtAutoDouble, value, value});
  }
  // Quotes that already enclose the value are the builder's to replace.
  cases.push_back({TQuoted::qtDouble, R"("XC\dest dir\")", R"(XC\dest dir\)"});
  // The apostrophes are taken off first; what is left has no blank, so it is written bare and its
  // backslash needs no doubling.
  cases.push_back({TQuoted::qtAutoDouble, R"('dir\')", R"(dir\)"});
  // The single-quoted forms keep their apostrophes, which the splitter leaves alone.
  cases.push_back({TQuoted::qtSingle, R"(dir\)", R"('dir\')"});
  cases.push_back({TQuoted::qtSingle, R"(dir\\)", R"('dir\\')"});
  // The embedded double quote is written as \" and the splitter turns it back, so the apostrophes
  // are the sole difference from the value.
  cases.push_back({TQuoted::qtSingle, R"(say")", R"('say"')"});
  // Written as it is: the caller's text is the command line.
  cases.push_back({TQuoted::qtNone, R"(dir\)", R"(dir\)"});
  cases.push_back({TQuoted::qtNone, R"(dir\\)", R"(dir\\)"});
  // Nothing is escaped for qtNone, so the splitter reads each \" as a plain quote and the
  // backslashes are gone from the result.
  cases.push_back({TQuoted::qtNone, R"(\"quoted\")", R"("quoted")"});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, BuilderThroughSplitterTest, ::testing::ValuesIn(RoundTripCases()));

TEST(CommandLineBuilderTest, JoinsArgumentsWithTheirSeparators) {
  TCommandLine builder;
  auto out = builder.AddArgument("/out:", "C:\\My Files", TQuoted::qtAutoDouble);
  // The returned pointer refers to the argument in the list, so a change made after adding it
  // still shows in the text.
  out->SetNameSep("");
  builder.AddArgument("-level", "3", TQuoted::qtAutoDouble);
  auto glued = builder.AddArgument("-D", "", TQuoted::qtNone);
  // An argument's own separator is what follows it. Emptying it here glues -D to the next
  // argument, which gives -DNAME=value.
  glued->SetSep("");
  builder.AddArgument("NAME", "value", TQuoted::qtNone)->SetNameSep("=");
  builder.AddArgument("", "plain value", TQuoted::qtAutoDouble);
  auto flag = builder.AddArgument("two words", "", TQuoted::qtAutoDouble);
  // The quoting form covers the value by itself; the name is quoted by the same rule once this is
  // set.
  flag->SetQuoteName(true);
  EXPECT_EQ(builder.GetAsString(), "/out:\"C:\\My Files\" -level 3 -DNAME=value \"plain value\" \"two words\"");
  // What the program receives after the platform's split.
  EXPECT_EQ(SplitCommandLineArguments(builder.GetAsString()),
            (std::vector<std::string>{"/out:C:\\My Files", "-level", "3", "-DNAME=value", "plain value", "two words"}));
}

TEST(CommandLineBuilderTest, PasswordsAreMaskedOnlyInTheLogText) {
  TCommandLine builder;
  builder.AddArgument("-user", "admin", TQuoted::qtAutoDouble);
  builder.AddPasswordArgument("-password", "s3cret word", TQuoted::qtAutoDouble);
  // With no value, the name is the secret, so the mask has to cover the name.
  builder.AddPasswordArgument("hunter2", "", TQuoted::qtNone);
  EXPECT_EQ(builder.GetAsString(), "-user admin -password \"s3cret word\" hunter2");
  // The mask is written without quotes even where the real value needs them, and its length tells
  // nothing about the value.
  EXPECT_EQ(builder.GetAsLogString(), "-user admin -password **** ****");
  EXPECT_EQ(builder.GetAsLogString().find("s3cret"), std::string::npos);
}

// An expanded value whose text read a secret shows its display form in the log, quoted by
// the same rule, while the process gets the real one.
TEST(CommandLineBuilderTest, ALogValueStandsInForTheValueOnlyInTheLogText) {
  TCommandLine builder;
  auto argument = builder.AddArgument("/i", "s3cret file.dll", TQuoted::qtAutoDouble);
  argument->GetImplementation()->SetLogValue("***** file.dll");
  EXPECT_EQ(builder.GetAsString(), "/i \"s3cret file.dll\"");
  EXPECT_EQ(builder.GetAsLogString(), "/i \"***** file.dll\"");
}

TEST(CommandLineBuilderTest, NewArgumentsTakeTheDefaultSeparators) {
  TCommandLine builder;
  builder.SetDefValueSep(":");
  builder.SetDefArgSep(",");
  builder.AddArgument("a", "1", TQuoted::qtNone);
  builder.AddArgument("b", "2", TQuoted::qtNone);
  // The last argument's separator is not written, so no comma ends the text.
  EXPECT_EQ(builder.GetAsString(), "a:1,b:2");
  EXPECT_EQ(builder.GetArgument(0)->GetNameSep(), ":");
  EXPECT_EQ(builder.GetArgument(0)->GetSep(), ",");
}

// Runs the names together without a separator; with one-letter names the result reads as the order
// of the list.
std::string Names(const TCommandLine& builder) {
  std::string names;
  for (int i = 0; i < builder.GetCount(); ++i) names += builder.GetArgument(i)->GetName();
  return names;
}

TEST(CommandLineBuilderTest, FindsInsertsAndRemovesArguments) {
  TCommandLine builder;
  auto a = builder.AddArgument("a", "", TQuoted::qtNone);
  auto c = builder.AddArgument("c", "", TQuoted::qtNone);
  EXPECT_EQ(builder.AddArgumentBefore(c, "b", "", TQuoted::qtNone)->GetName(), "b");
  EXPECT_EQ(builder.AddArgumentAfter("c", "d", "x y", TQuoted::qtAutoSingle)->GetQuoted(), TQuoted::qtAutoSingle);
  EXPECT_EQ(builder.AddArgumentBefore("a", "0", "", TQuoted::qtDouble)->GetQuoted(), TQuoted::qtDouble);
  EXPECT_EQ(Names(builder), "0abcd");

  EXPECT_EQ(builder.AddArgumentAfter("missing", "z", "", TQuoted::qtNone), nullptr);
  // The position is matched by object and not by name: this argument is also called "a", but it is
  // not the one in the list, so nothing is inserted.
  EXPECT_EQ(builder.AddArgumentBefore(std::make_shared<TArgument>("a", "", TQuoted::qtNone, false), "z", "",
                                      TQuoted::qtNone),
            nullptr);
  EXPECT_EQ(Names(builder), "0abcd");

  auto e = std::make_shared<TArgument>("e", "", TQuoted::qtNone, false);
  EXPECT_TRUE(builder.InsertArgumentAfter(e, "d"));
  auto f = std::make_shared<TArgument>("f", "", TQuoted::qtNone, false);
  EXPECT_TRUE(builder.InsertArgumentBefore(f, a));
  EXPECT_FALSE(builder.InsertArgumentAfter(std::make_shared<TArgument>("g", "", TQuoted::qtNone, false), "missing"));
  EXPECT_FALSE(builder.InsertArgumentBefore(std::make_shared<TArgument>("g", "", TQuoted::qtNone, false), IArgumentPtr()));
  // Starting from 0abcd, e goes in after d and f before a; the two failed inserts of g leave no
  // trace.
  EXPECT_EQ(Names(builder), "0fabcde");

  EXPECT_EQ(builder.GetArgumentByName("A"), nullptr);  // names compare exactly
  EXPECT_EQ(builder.GetArgumentByName("a"), a);
  // An index below zero or equal to the count gives null instead of failing.
  EXPECT_EQ(builder.GetArgument(-1), nullptr);
  EXPECT_EQ(builder.GetArgument(builder.GetCount()), nullptr);

  builder.RemoveArgument(a);
  builder.RemoveArgument2("c");
  builder.RemoveArgument2("missing");
  // Removal by pointer also goes by object, so the listed "b" stays. Of 0fabcde, a and c are gone,
  // which leaves 0fbde.
  builder.RemoveArgument(std::make_shared<TArgument>("b", "", TQuoted::qtNone, false));
  EXPECT_EQ(Names(builder), "0fbde");
  EXPECT_EQ(builder.GetImplementation(), &builder);
  builder.Clear();
  EXPECT_EQ(builder.GetCount(), 0);
  EXPECT_EQ(builder.GetAsString(), "");
}

}  // namespace
}  // namespace quillon

// Usage text, compared with golden files under tests/fixtures/cmdline. The program's name is
// written there as %PROGRAM%. Set QUILLON_UPDATE_GOLDEN=1 to rewrite the files after an
// intended change of layout, and review the difference.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cmdline_test_support.h"
#include "libs/cmdline/console.h"
#include "libs/cmdline/options_registry.h"
#include "libs/cmdline/text_layout.h"
#include "test_paths.h"

namespace quillon::cmdline {
namespace {

std::string GoldenPath(const std::string& name) { return quillon::testing::FixturesDir() + "/cmdline/" + name; }

// Replaces from left to right and resumes behind the inserted text, so a replacement that contains
// the searched text is not replaced again. The searched text must not be empty: it would match at
// every position and the loop would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Gathers the printed usage in lines_, one entry for each call of the line callback, and compares
// either those entries or their joined text. Google Test builds a new fixture object for each
// test, so lines_ starts empty, but within one test it grows with every print until it is cleared.
class CmdlineUsagePrinter : public testing::RegistryTest {
 protected:
  // The callback holds a pointer to the fixture and appends, so it may only be called while the
  // test's fixture is alive.
  TOptionsRegistry::LineProc Collect() {
    return [this](const std::string& line) { lines_.push_back(line); };
  }

  std::string Text() const {
    std::string text;
    for (const std::string& line : lines_) text += line + "\n";
    return text;
  }

  void ExpectGolden(const std::string& name) {
    // The name is masked before both writing and comparing, so the golden file does not depend on
    // what the running test program is called.
    std::string actual = ReplaceAll(Text(), ProgramName(), "%PROGRAM%");
    const char* update = getenv("QUILLON_UPDATE_GOLDEN");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the next line opens it for reading. Binary mode keeps the line ends byte for
    // byte.
    if (update != nullptr && std::string(update) == "1") std::ofstream(GoldenPath(name), std::ios::binary) << actual;
    std::ifstream in(GoldenPath(name), std::ios::binary);
    // A failed assertion here leaves only this helper; the calling test goes on with its next
    // statement.
    ASSERT_TRUE(in) << GoldenPath(name);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(actual, expected.str()) << name;
  }

  // A host with global options and a few commands, as a command-line runner declares them.
  static void RegisterGlobals() {
    // The generic parameter lets one empty handler serve options of every value type registered
    // below.
    auto ignore = [](const auto&) {};
    TOptionsRegistry::RegisterUnNamedOption<std::string>("project", "The project file to run.", ignore);
    TOptionsRegistry::RegisterOption<bool>("verbose", "v", "Prints every step of the run as it happens.", ignore);
    TOptionsRegistry::RegisterOption<std::string>("out", "o", "Writes the log to this file instead of standard output.",
                                                  ignore);
    TOptionsRegistry::RegisterOption<std::string>(
        "define", "d", "Defines a variable as name=value; give it once for each variable, in any order.", ignore)
        ->SetUsageMarker(true);
    TOptionsRegistry::RegisterOption<std::string>("params", "",
                                                  "Reads further arguments from a parameter file, one a line.", ignore)
        ->SetIsOptionFile(true);
    TOptionsRegistry::RegisterOption<bool>("quiet", "q", "", ignore);
  }

  // The set mixes shapes that the layout has to cope with: help with a line break in it, a command
  // without help, one with its own options and examples, and several without a short name.
  static void RegisterCommands() {
    auto ignore = [](const auto&) {};
    auto build = TOptionsRegistry::RegisterCommand(
        "build", "b", "Builds the project's default action list or the action lists given with -target.",
        "Action lists run in dependency order;\neach runs at most once.", "build <project> [options]");
    build.RegisterUnNamedOption<std::string>("project", "The project to build.", ignore)->SetRequired(true);
    build.RegisterOption<std::string>("target", "t", "The action list to run, in place of the default one.", ignore);
    build.RegisterOption<uint8_t>("jobs", "j", "Parallel jobs.", ignore);
    build.AddExample("build site.tqp5 -target:Deploy");
    build.AddExample("build site.tqp5 -j:4");
    TOptionsRegistry::RegisterCommand("clean", "", "Removes the run logs of a project.", "", "clean <project>");
    TOptionsRegistry::RegisterCommand("selftest", "", "Checks the installation.", "", "selftest", false);
    TOptionsRegistry::RegisterCommand("version", "", "", "", "version");
    // The name has 39 characters, more than the 35 columns that CommandColumns expects in front of
    // the help text.
    TOptionsRegistry::RegisterCommand("export-run-log-as-html-with-style-sheet", "", "Exports a run log as HTML.", "",
                                      "export-run-log-as-html-with-style-sheet <log>");
  }

  std::vector<std::string> lines_;
};

TEST_F(CmdlineUsagePrinter, OverallUsageWithoutConsole) {
  RegisterGlobals();
  RegisterCommands();
  TOptionsRegistry::PrintUsage("", Collect());
  ExpectGolden("usage_overall.txt");
}

TEST_F(CmdlineUsagePrinter, OverallUsageWrappedToConsoleWidth) {
  RegisterGlobals();
  RegisterCommands();
  // The width has to be set before printing. By the arithmetic in OptionHeadAndWrappedHelp, option
  // help gets 60 - 35 - 1 = 24 columns.
  TOptionsRegistry::SetConsoleWidth(60);
  TOptionsRegistry::PrintUsage("", Collect());
  ExpectGolden("usage_overall_60.txt");
}

TEST_F(CmdlineUsagePrinter, OneCommandWithGlobalOptionsAndExamples) {
  RegisterGlobals();
  RegisterCommands();
  // The command is registered as "build"; asking for it in capitals shows that the lookup ignores
  // case.
  TOptionsRegistry::PrintUsage("BUILD", Collect());
  ExpectGolden("usage_build.txt");
}

TEST_F(CmdlineUsagePrinter, OptionsOnlyProgram) {
  RegisterGlobals();
  TOptionsRegistry::PrintUsage(Collect(), true);
  ExpectGolden("usage_options_only.txt");

  // Keeps the first output and empties lines_, since the second print would otherwise be appended
  // to it.
  std::vector<std::string> withLine = lines_;
  lines_.clear();
  TOptionsRegistry::PrintUsage(Collect(), false);
  // The flag accounts for exactly two more lines, at positions 1 and 2. Once those are erased,
  // both outputs must be equal.
  ASSERT_EQ(withLine.size(), lines_.size() + 2);
  EXPECT_EQ(withLine[2], "Usage : " + ProgramName() + " [options]");
  withLine.erase(withLine.begin() + 1, withLine.begin() + 3);
  EXPECT_EQ(withLine, lines_);
}

TEST_F(CmdlineUsagePrinter, UnknownCommandIsOneLine) {
  RegisterCommands();
  TOptionsRegistry::PrintUsage("deploy", Collect());
  // The name is repeated as it was given, and nothing else is printed, not even the list of known
  // commands.
  EXPECT_EQ(lines_, std::vector<std::string>{"Unknown command : deploy"});
}

// "run" is registered first yet "check" is printed first, so the order is by name and not by
// registration.
TEST_F(CmdlineUsagePrinter, CommandColumns) {
  TOptionsRegistry::RegisterCommand("run", "", "Runs it", "", "");
  TOptionsRegistry::RegisterCommand("check", "", "Checks it", "", "");
  TOptionsRegistry::PrintUsage("", Collect());
  // Stops the test before the checks below index up to lines_[7].
  ASSERT_GE(lines_.size(), 8u);
  EXPECT_EQ(lines_[3], "Commands :");
  // The six characters of " check" and 29 blanks put the help at column 35; " run" has four
  // characters and needs 31.
  EXPECT_EQ(lines_[4], " check" + std::string(29, ' ') + "Checks it");
  EXPECT_EQ(lines_[4].find("Checks"), 35u);
  EXPECT_EQ(lines_[5], "");
  EXPECT_EQ(lines_[6], " run" + std::string(31, ' ') + "Runs it");
  EXPECT_EQ(lines_[7], "");
}

TEST_F(CmdlineUsagePrinter, OptionHeadAndWrappedHelp) {
  TOptionsRegistry::RegisterOption<std::string>("output", "o", "one two three four five six", [](const auto&) {});
  TOptionsRegistry::SetConsoleWidth(35 + 11);  // help wraps at 10 columns
  TOptionsRegistry::PrintUsage(TOptionsRegistry::GetDefaultCommand(), Collect());
  const std::string indent(35, ' ');
  // At 10 columns "one two" stands alone, as "three" would bring it to 13, while "three four" fits
  // exactly. The blanks at which the text was broken are not printed. The option head has 22
  // characters and is padded to 35.
  EXPECT_EQ(lines_, (std::vector<std::string>{"", "Options:",
                                              PadRight(" -output|-o:<output>  ", 35) + "one two",
                                              indent + "three four", indent + "five six", ""}));
}

TEST_F(CmdlineUsagePrinter, BlankSeparatorAndLongHeads) {
  TOptionsRegistry::SetNameValueSeparator(" ");
  TOptionsRegistry::RegisterOption<std::string>("a-very-long-option-name", "x", "Help", [](const auto&) {})
      ->SetUsageMarker(true);
  TOptionsRegistry::PrintUsage(TOptionsRegistry::GetDefaultCommand(), Collect());
  // The head runs past column 35, so the help follows it directly instead of moving to a line of
  // its own. The usage marker shows as "+" where an unmarked option has its second blank, and the
  // blank separator stands where ":" would be.
  EXPECT_EQ(lines_.back(), " -a-very-long-option-name|-x <a-very-long-option-name> +Help");
}

}  // namespace
}  // namespace quillon::cmdline

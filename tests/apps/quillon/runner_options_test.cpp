// The runner's command line: the project, -packages with or without a list, -help, errors.
#include "quillon/runner_options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quillon {
namespace {

// Feeds argument lists straight to ParseRunnerOptions, with string streams taking its output, so
// no runner process is started. Parse gathers the returned status, the filled options and both
// texts into one Parsed for the tests to check. A status of nullopt means the arguments were
// accepted; a number means parsing settled the outcome, 0 after -help and 2 after an error.
struct Parsed {
  std::optional<int> status;
  TRunnerOptions options;
  std::string out;
  std::string err;
};

Parsed Parse(const std::vector<std::string>& arguments) {
  Parsed parsed;
  std::ostringstream out;
  std::ostringstream err;
  parsed.status = ParseRunnerOptions(arguments, parsed.options, out, err);
  parsed.out = out.str();
  parsed.err = err.str();
  return parsed;
}

TEST(RunnerOptionsTest, TakesTheProjectAndThePackages) {
  // The option stands before the project here and after it in the next test, so both orders must
  // parse.
  const Parsed parsed = Parse({"-packages:a.so;b.so", "p.tqp5"});
  EXPECT_EQ(parsed.status, std::nullopt) << parsed.err;
  EXPECT_EQ(parsed.options.Project, "p.tqp5");
  EXPECT_EQ(parsed.options.Packages, "a.so;b.so");
}

TEST(RunnerOptionsTest, AnEmptyPackageListIsAList) {
  const Parsed parsed = Parse({"p.tqp5", "-packages:"});
  EXPECT_EQ(parsed.status, std::nullopt) << parsed.err;
  // "-packages:" gives an optional that holds "", while leaving the option out gives nullopt; the
  // two must stay distinct.
  EXPECT_EQ(parsed.options.Packages, "");
  EXPECT_EQ(Parse({"p.tqp5"}).options.Packages, std::nullopt);
}

TEST(RunnerOptionsTest, HelpPrintsTheUsageAndEndsWell) {
  const Parsed parsed = Parse({"-help"});
  // A nullopt status would fail here too, since an empty optional never equals 0.
  EXPECT_EQ(parsed.status, 0);
  EXPECT_NE(parsed.out.find("packages"), std::string::npos) << parsed.out;
  EXPECT_EQ(parsed.err, "");
}

TEST(RunnerOptionsTest, ErrorsGoWithTheUsageToStandardError) {
  // The first list lacks a project; the second has one but adds an unknown option.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"p.tqp5", "-bogus"}}) {
    const Parsed parsed = Parse(arguments);
    EXPECT_EQ(parsed.status, 2);
    EXPECT_NE(parsed.err.find("project"), std::string::npos) << parsed.err;
    EXPECT_EQ(parsed.out, "");
  }
  EXPECT_NE(Parse({"p.tqp5", "-bogus"}).err.find("Unknown command line option : -bogus"), std::string::npos);
}

}  // namespace
}  // namespace quillon

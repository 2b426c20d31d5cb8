/*
 * Feeds argument lists to the parser through TOptionsRegistry::Parse and checks which values the
 * setters receive, the error lines and the selected command. The base fixture registers a fixed
 * set of options whose setters append to log_; a table covers the syntax, and further tests alter
 * the registrations first. A second fixture works inside a temporary folder and covers parameter
 * files: encodings, failures, files that include each other and nesting depth. Parsing continues
 * after an error, so one call can yield both log entries and errors.
 */
#include "libs/cmdline/parser.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cmdline_test_support.h"
#include "libs/cmdline/options_registry.h"
#include "libs/cmdline/parse_result.h"

namespace quillon::cmdline {
namespace {

enum class Mode { Debug, Release };

// A literal's bytes, embedded NULs included.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
  // N counts the literal's closing NUL, which is dropped: "ab" has N = 3 and gives two bytes.
  // Constructing from the pointer alone would stop at the first zero byte, which UTF-16 text has
  // beside each ASCII character.
  return std::string(literal, N - 1);
}

// A host with global options, a positional value and three commands; every value an option
// receives is written to a log as "name=value".
class CmdlineParserTest : public testing::RegistryTest {
 protected:
  // The base SetUp clears the registry, so it has to run before the registrations. The setters
  // capture this fixture; the clear in TearDown drops them before the fixture is destroyed.
  void SetUp() override {
    RegistryTest::SetUp();
    TOptionsRegistry::RegisterOption<bool>("verbose", "v", "Talk a lot", Record<bool>("verbose"));
    TOptionsRegistry::RegisterOption<std::string>("out", "o", "Output file", Record<std::string>("out"));
    TOptionsRegistry::RegisterOption<int>("count", "c", "How many", Record<int>("count"));
    // The names in the list are what the user types. The log text is chosen from the enum value,
    // so it reads Release however the argument was spelled.
    TOptionsRegistry::RegisterOption<Mode>("mode", "m", "Build mode", {{"Debug", Mode::Debug}, {"Release", Mode::Release}},
                                           [this](const Mode& mode) {
                                             log_.push_back(mode == Mode::Debug ? "mode=Debug" : "mode=Release");
                                           });
    TOptionsRegistry::RegisterOption<std::string>("define", "d", "Adds a definition", Record<std::string>("define"));
    // An option file's value is opened and its lines are parsed in place. The expected logs of the
    // file tests therefore hold no "params=" entry.
    TOptionsRegistry::RegisterOption<std::string>("params", "p", "Parameter file", Record<std::string>("params"))
        ->SetIsOptionFile(true);
    // The only global positional option, so without a command a second plain argument is an error.
    TOptionsRegistry::RegisterUnNamedOption<std::string>("source", "Source folder", Record<std::string>("source"));

    auto build = TOptionsRegistry::RegisterCommand("build", "b", "Builds a project", "", "build <project>");
    build.RegisterUnNamedOption<std::string>("project", "Project file", Record<std::string>("project"))
        ->SetRequired(true);
    build.RegisterOption<std::string>("target", "t", "Action list", Record<std::string>("target"));
    // The narrow type lets the table check a range error: 300 exceeds 255.
    build.RegisterOption<uint8_t>("jobs", "j", "Parallel jobs", Record<uint8_t>("jobs"));
    TOptionsRegistry::RegisterCommand("clean", "", "Removes output", "", "clean");
    // Hidden from enumeration, yet still selectable by name.
    auto deploy = TOptionsRegistry::RegisterCommand("deploy", "", "Deploys", "", "deploy", false);
    deploy.RegisterOption<std::string>("server", "s", "Server", Record<std::string>("server"))->SetRequired(true);
  }

  template <class T>
  std::function<void(const T&)> Record(std::string name) {
    // The name is captured by value, because the parameter is gone by the time the setter runs.
    return [this, name](const T& value) {
      // The branch must be chosen at compile time, since to_string does not accept a string. It
      // writes a bool as 1 or 0 and a uint8_t as a number, not as a character.
      if constexpr (std::is_same_v<T, std::string>)
        log_.push_back(name + "=" + value);
      else
        log_.push_back(name + "=" + std::to_string(value));
    };
  }

  // The cast to the concrete result gives access to the errors as a list.
  std::shared_ptr<TCommandLineParseResult> Parse(const std::vector<std::string>& arguments) {
    return std::dynamic_pointer_cast<TCommandLineParseResult>(TOptionsRegistry::Parse(arguments));
  }

  // Entries stand in the order of the setter calls and add up over several Parse calls within a
  // test.
  std::vector<std::string> log_;
};

struct ParseCase {
  const char* name;
  // With ":" an argument splits at the first colon, so -out:C:\x:y gives out the value C:\x:y.
  // With a blank the value is the next argument, unless that is an option itself: "-out", "-v"
  // leaves out without a value and still sets verbose. After an unknown option the next plain
  // argument is consumed as its value and produces no second error.
  std::string separator;
  // A slash starts an option only if a registered name follows: /v sets verbose, while
  // /home/user/file.txt is a positional value. Once a command is selected, its own options and the
  // global ones both count.
  std::vector<std::string> arguments;
  // Quotes around an attached value are removed even if the two differ, so 'x" gives x, but a
  // single quote on its own stays. Positional values and values taken from the next argument keep
  // their quotes.
  std::vector<std::string> log;
  // A conversion error names the option as it was typed: -v:maybe reports v, not verbose. The
  // setter is not called for it, so the log has no matching entry.
  std::vector<std::string> errors;
  // The registered spelling, so BUILD gives "build"; empty if no command was named. Only the first
  // command name selects: in "build", "clean" the second word is the project.
  std::string command;
};

// WithParamInterface adds only the parameter, because CmdlineParserTest already brings the
// ::testing::Test base.
class CmdlineParseTableTest : public CmdlineParserTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(CmdlineParseTableTest, SetsOptionsAndReportsEveryError) {
  const ParseCase& c = GetParam();
  // Set after SetUp, which has put the separator back to ":".
  TOptionsRegistry::SetNameValueSeparator(c.separator);
  auto result = Parse(c.arguments);
  EXPECT_EQ(log_, c.log);
  EXPECT_EQ(result->Errors(), c.errors);
  EXPECT_EQ(result->GetHasErrors(), !c.errors.empty());
  EXPECT_EQ(result->GetCommandName(), c.command);
}

// To trace one row: in {"build", "p", "-j:300"} the first word selects the command, "p" goes to
// its positional project, and 300 does not fit jobs, leaving one log entry and one error.
const ParseCase kParseCases[] = {
    // Flags and values.
    {"FlagWithoutValueIsTrue", ":", {"-verbose"}, {"verbose=1"}, {}, ""},
    {"FlagWithFalseWord", ":", {"-v:Off"}, {"verbose=0"}, {}, ""},
    {"FlagWithOtherWord", ":", {"-v:maybe"}, {}, {"Error setting option : v to maybe : Invalid value, not boolean"}, ""},
    {"DoubleDashPrefix", ":", {"--out:file.txt"}, {"out=file.txt"}, {}, ""},
    {"AtPrefix", ":", {"@v"}, {"verbose=1"}, {}, ""},
    {"NamesIgnoreCase", ":", {"-VERBOSE", "-Out:x"}, {"verbose=1", "out=x"}, {}, ""},
    {"DoubleQuotesRemoved", ":", {"-out:\"my file.txt\""}, {"out=my file.txt"}, {}, ""},
    {"MixedQuotesRemoved", ":", {"-out:'x\""}, {"out=x"}, {}, ""},
    {"OneQuoteKept", ":", {"-out:\""}, {"out=\""}, {}, ""},
    {"EmptyQuotedValueIsMissing", ":", {"-out:\"\""}, {}, {"Option [out] expected a following :<value> but none was found"}, ""},
    {"ValueKeepsLaterSeparators", ":", {"-out:C:\\x:y"}, {"out=C:\\x:y"}, {}, ""},
    {"BlankInsideArgumentStays", ":", {"-out:a b"}, {"out=a b"}, {}, ""},
    {"MissingValue", ":", {"-out"}, {}, {"Option [out] expected a following :<value> but none was found"}, ""},
    {"RepeatedOptionInvokedEachTime", ":", {"-d:a", "-define:b"}, {"define=a", "define=b"}, {}, ""},
    {"EnumerationAnyCase", ":", {"-mode:release"}, {"mode=Release"}, {}, ""},
    {"MalformedEnumeration", ":", {"-m:fast"}, {},
     {"Error setting option : m to fast : Invalid value, expected one of: Debug, Release"}, ""},
    {"Integer", ":", {"-count:+42"}, {"count=42"}, {}, ""},
    {"MalformedInteger", ":", {"-count:4x"}, {}, {"Error setting option : count to 4x : '4x' is not a valid integer value"}, ""},
    {"IntegerOutOfRange", ":", {"build", "p", "-j:300"}, {"project=p"},
     {"Error setting option : j to 300 : '300' is out of range (0 to 255)"}, "build"},
    {"EmptyArgumentsSkipped", ":", {"", "-v", ""}, {"verbose=1"}, {}, ""},
    // Unknown options.
    {"UnknownOption", ":", {"-nope:1"}, {}, {"Unknown command line option : -nope:1"}, ""},
    {"DashAlone", ":", {"-"}, {}, {"Unknown command line option : -"}, ""},
    {"CommandOptionNotGlobal", ":", {"-t:all"}, {}, {"Unknown command line option : -t:all"}, ""},
    {"TooManyPositional", ":", {"a", "b"}, {"source=a"}, {"Unknown option : b"}, ""},
    {"EveryErrorReported", ":", {"-nope", "-out", "-count:x", "-v"}, {"verbose=1"},
     {"Unknown command line option : -nope", "Option [out] expected a following :<value> but none was found",
      "Error setting option : count to x : 'x' is not a valid integer value"},
     ""},
    // "/" as a prefix and as the start of a path.
    {"SlashBeforeRegisteredOption", ":", {"/v", "/out:x"}, {"verbose=1", "out=x"}, {}, ""},
    {"SlashPathIsPositional", ":", {"/home/user/file.txt"}, {"source=/home/user/file.txt"}, {}, ""},
    {"SlashPathAfterCommand", ":", {"build", "/work/a.tqp5", "/t:all"}, {"project=/work/a.tqp5", "target=all"}, {},
     "build"},
    {"SlashBeforeGlobalOptionInCommand", ":", {"build", "p", "/verbose"}, {"project=p", "verbose=1"}, {}, "build"},
    {"SlashUnknownBeyondPositionals", ":", {"a", "/b"}, {"source=a"}, {"Unknown option : /b"}, ""},
    // Commands.
    {"CommandAnyCase", ":", {"BUILD", "proj.tqp5"}, {"project=proj.tqp5"}, {}, "build"},
    {"LaterCommandNameIsValue", ":", {"build", "clean"}, {"project=clean"}, {}, "build"},
    {"CommandWithGlobalAndOwnOptions", ":", {"build", "p", "-t:all", "-v"}, {"project=p", "target=all", "verbose=1"},
     {}, "build"},
    {"QuotedPositionalKeepsQuotes", ":", {"\"x\""}, {"source=\"x\""}, {}, ""},
    // Blank separator: the value is the next argument.
    {"BlankTakesNextArgument", " ", {"-out", "file"}, {"out=file"}, {}, ""},
    {"BlankTakesNextPath", " ", {"-out", "/tmp/x"}, {"out=/tmp/x"}, {}, ""},
    {"BlankNextIsOption", " ", {"-out", "-v"}, {"verbose=1"},
     {"Option [out] expected a following  <value> but none was found"}, ""},
    {"BlankNextIsSlashOption", " ", {"-out", "/v"}, {"verbose=1"},
     {"Option [out] expected a following  <value> but none was found"}, ""},
    {"BlankLastArgument", " ", {"-out"}, {}, {"Option [out] expected a following  <value> but none was found"}, ""},
    {"BlankUnknownConsumesValue", " ", {"-nope", "value"}, {}, {"Unknown command line option : -nope"}, ""},
    {"BlankValueKeepsQuotes", " ", {"-out", "'q'"}, {"out='q'"}, {}, ""},
    {"BlankFlagTakesWord", " ", {"-v", "no"}, {"verbose=0"}, {}, ""},
    {"BlankKeepsColonInName", " ", {"-out:x", "y"}, {}, {"Unknown command line option : -out:x"}, ""},
};

// The case name becomes part of the test name, so it must be unique and consist of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CmdlineParseTableTest, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CmdlineParserTest, ValidationReportsMissingRequiredOptionsInOrder) {
  std::shared_ptr<IOptionDefinition> out, count;
  ASSERT_TRUE(TOptionsRegistry::GetDefaultCommand()->TryGetOption("out", out));
  ASSERT_TRUE(TOptionsRegistry::GetDefaultCommand()->TryGetOption("c", count));
  out->SetRequired(true);
  count->SetRequired(true);
  // "build" is taken as the command name, so source remains without a value and is reported.
  TOptionsRegistry::GetDefaultCommand()->GetUnNamedOptions()[0]->SetRequired(true);
  auto second = TCommandDefinition(TOptionsRegistry::GetCommandByName("build"))
                    .RegisterUnNamedOption<std::string>("second", "", Record<std::string>("second"));
  // Required as well, yet the expected list has no line for it: once <project> is missing, the
  // command's next positional is not reported.
  second->SetRequired(true);
  TCommandDefinition(TOptionsRegistry::GetCommandByName("build"))
      .RegisterOption<std::string>("label", "", "", Record<std::string>("label"))
      ->SetRequired(true);
  std::shared_ptr<IOptionDefinition> target;
  ASSERT_TRUE(TOptionsRegistry::GetCommandByName("build")->TryGetOption("target", target));
  target->SetRequired(true);

  auto result = Parse({"build"});
  // Global options come before the command's. Among the global ones the named options lead, while
  // the command's positional one precedes its named options; named options keep registration
  // order.
  EXPECT_EQ(result->Errors(), (std::vector<std::string>{
                                  "Required option [out] was not specified",
                                  "Required option [count] was not specified",
                                  "Required parameter <source> was not specified",
                                  "Required parameter <project> was not specified",
                                  "Required option [target] was not specified",
                                  "Required option [label] was not specified",
                              }));
  // Each error ends with a line feed, the last one included.
  EXPECT_EQ(result->GetErrorText(),
            "Required option [out] was not specified\nRequired option [count] was not specified\n"
            "Required parameter <source> was not specified\nRequired parameter <project> was not specified\n"
            "Required option [target] was not specified\nRequired option [label] was not specified\n");
}

TEST_F(CmdlineParserTest, RequiredOptionOfUnselectedCommandIsNotChecked) {
  // deploy's required server must not matter while no command is selected.
  EXPECT_FALSE(Parse({"-v"})->GetHasErrors());
  auto result = Parse({"deploy"});
  EXPECT_EQ(result->Errors(), std::vector<std::string>{"Required option [server] was not specified"});
  EXPECT_EQ(result->GetCommandName(), "deploy");
}

TEST_F(CmdlineParserTest, EachParseChecksRequiredOptionsAfresh) {
  EXPECT_FALSE(Parse({"deploy", "-s:host"})->GetHasErrors());
  // The definitions live in the shared registry and remember being found. Unless each parse clears
  // that mark, the server given in the first call would hide the missing one here.
  EXPECT_EQ(Parse({"deploy"})->Errors(), std::vector<std::string>{"Required option [server] was not specified"});
}

TEST_F(CmdlineParserTest, PositionalOptionTakingAValueIsReported) {
  // A positional argument has no name to split a value from, so an option that demands one can
  // only fail, and the error shows the argument itself.
  TOptionsRegistry::GetDefaultCommand()->GetUnNamedOptions()[0]->SetHasValue(true);
  EXPECT_EQ(Parse({"abc"})->Errors(),
            std::vector<std::string>{"Option [abc] expected a following :<value> but none was found"});
}

TEST_F(CmdlineParserTest, PositionalConversionErrorNamesTheArgument) {
  TOptionsRegistry::Clear();
  TOptionsRegistry::RegisterUnNamedOption<int>("number", "", Record<int>("number"));
  // The argument stands where the option name would be and the value is empty, hence the two
  // blanks before the colon.
  EXPECT_EQ(Parse({"1y"})->Errors(),
            std::vector<std::string>{"Error setting option : 1y to  : '1y' is not a valid integer value"});
}

TEST_F(CmdlineParserTest, RepeatingLastPositionalTakesEveryFurtherValue) {
  TOptionsRegistry::Clear();
  TOptionsRegistry::RegisterUnNamedOption<std::string>("project", "", Record<std::string>("project"));
  // The first value fills project and all later ones go to list, with the -v between them not
  // ending the run.
  TOptionsRegistry::RegisterUnNamedOption<std::string>("list", "", Record<std::string>("list"))->SetRepeats(true);
  TOptionsRegistry::RegisterOption<bool>("verbose", "v", "", Record<bool>("verbose"));
  auto result = Parse({"p.tqp5", "first", "-v", "second"});
  EXPECT_FALSE(result->GetHasErrors()) << result->GetErrorText();
  EXPECT_EQ(log_, (std::vector<std::string>{"project=p.tqp5", "list=first", "verbose=1", "list=second"}));
}

TEST_F(CmdlineParserTest, LaterOptionWithSameNameTakesItOver) {
  // Takes the short name "o" away from out, which stays reachable by its long name.
  TOptionsRegistry::RegisterOption<std::string>("output", "o", "", Record<std::string>("output"));
  Parse({"-o:a", "-out:b"});
  EXPECT_EQ(log_, (std::vector<std::string>{"output=a", "out=b"}));
}

TEST_F(CmdlineParserTest, SetterFailureOfAnyKindBecomesAnErrorLine) {
  // An int is no std::exception and has no message, so the parser must also catch what it cannot
  // describe.
  TOptionsRegistry::RegisterOption<std::string>("throws", "", "", [](const std::string&) { throw 42; });
  EXPECT_EQ(Parse({"-throws:x"})->Errors(),
            std::vector<std::string>{"Error setting option : throws to x : unknown error"});
}

// Parameter files: one argument a line.
class CmdlineParameterFileTest : public CmdlineParserTest {
 protected:
  // Names relative to the temporary folder, as a user in that folder would type them.
  void SetUp() override {
    CmdlineParserTest::SetUp();
    // The old folder has to be recorded before the move, since TearDown returns to it.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.Dir());
  }
  void TearDown() override {
    // Leaves the temporary folder before folder_ is destroyed, so the process does not stay in a
    // folder that may be gone.
    std::filesystem::current_path(previous_);
    CmdlineParserTest::TearDown();
  }

  testing::TempFolder folder_;
  std::filesystem::path previous_;
};

TEST_F(CmdlineParameterFileTest, LinesAreArguments) {
  folder_.Write("args.txt", "-v\n\n-out:\"my file.txt\"\r\n-nope\r\n  /abs/source \t\n \t\n\t-count:7");
  // The file's lines take the place of the -p argument, so "after" is logged last.
  auto result = Parse({"-p:args.txt", "-d:after"});
  EXPECT_EQ(log_, (std::vector<std::string>{"verbose=1", "out=my file.txt", "source=/abs/source", "count=7",
                                            "define=after"}));
  // An error names the file and the line, and blanks around a line are no part of it.
  EXPECT_EQ(result->Errors(), std::vector<std::string>{"args.txt:4: Unknown command line option : -nope"});
  EXPECT_TRUE(result->GetHasParameterFileErrors());
}

TEST_F(CmdlineParameterFileTest, QuotedFileNameAndBlankSeparator) {
  folder_.Write("my args.txt", "-v");
  // The quotes come off before the file is opened.
  Parse({"-p:'my args.txt'"});
  TOptionsRegistry::SetNameValueSeparator(" ");
  // The name arrives as an argument of its own, so its blank needs no quotes.
  Parse({"--params", "my args.txt"});
  EXPECT_EQ(log_, (std::vector<std::string>{"verbose=1", "verbose=1"}));
}

TEST_F(CmdlineParameterFileTest, FileCanSelectACommand) {
  folder_.Write("build.txt", "build\nproject.tqp5\n-t:all");
  auto result = Parse({"-p:build.txt"});
  EXPECT_EQ(log_, (std::vector<std::string>{"project=project.tqp5", "target=all"}));
  EXPECT_FALSE(result->GetHasErrors()) << result->GetErrorText();
  EXPECT_EQ(result->GetCommandName(), "build");
}

TEST_F(CmdlineParameterFileTest, PositionalCounterContinuesIntoFile) {
  folder_.Write("more.txt", "second");
  // "first" uses up source, and the count of positional values does not restart in the file, so
  // "second" finds no option left.
  auto result = Parse({"first", "-p:more.txt"});
  EXPECT_EQ(log_, std::vector<std::string>{"source=first"});
  EXPECT_EQ(result->Errors(), std::vector<std::string>{"more.txt:1: Unknown option : second"});
}

TEST_F(CmdlineParameterFileTest, ByteOrderMarksSelectTheEncoding) {
  // "-out:é€" as UTF-8 with a mark, and as UTF-16 in both byte orders.
  folder_.Write("utf8.txt", "\xEF\xBB\xBF-out:\xC3\xA9\xE2\x82\xAC\r\n");
  // FF FE puts the low byte first: E9 00 is U+00E9 and AC 20 is U+20AC.
  folder_.Write("utf16le.txt", Bytes("\xFF\xFE-\0o\0u\0t\0:\0\xE9\0\xAC\x20\r\0\n\0"));
  // FE FF puts the high byte first, so the same characters are 00 E9 and 20 AC.
  folder_.Write("utf16be.txt", Bytes("\xFE\xFF\0-\0o\0u\0t\0:\0\xE9\x20\xAC"));
  auto result = Parse({"-p:utf8.txt", "-p:utf16le.txt", "-p:utf16be.txt"});
  EXPECT_FALSE(result->GetHasErrors()) << result->GetErrorText();
  // Setters receive UTF-8 whatever the file's encoding, so all three files must give these bytes.
  const std::string value = "out=\xC3\xA9\xE2\x82\xAC";
  EXPECT_EQ(log_, (std::vector<std::string>{value, value, value}));
}

TEST_F(CmdlineParameterFileTest, MissingFile) {
  EXPECT_EQ(Parse({"-p:absent.txt", "-v"})->Errors(),
            std::vector<std::string>{"Parameter File [absent.txt] does not exist"});
  // The failed file does not stop the argument after it.
  EXPECT_EQ(log_, std::vector<std::string>{"verbose=1"});
}

TEST_F(CmdlineParameterFileTest, FolderIsNoFile) {
  std::filesystem::create_directory(folder_.Dir() / "dir");
  EXPECT_EQ(Parse({"-p:dir"})->Errors(), std::vector<std::string>{"Parameter File [dir] does not exist"});
}

TEST_F(CmdlineParameterFileTest, UnreadableFile) {
  // A socket exists in the file system but cannot be opened as a file, whoever runs the test.
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  // Zero-filled, so the path copied below ends in a NUL although copy writes none.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string path = (folder_.Dir() / "sock").string();
  // Strictly less, to leave room for that NUL.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  // Binding is what creates the socket's entry in the folder.
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  auto result = Parse({"-p:sock", "-v"});
  close(fd);
  EXPECT_EQ(result->Errors(), std::vector<std::string>{
                                  "Error parsing Parameter File [sock] : Cannot open file \"sock\". "
                                  "No such device or address"});
  EXPECT_EQ(log_, std::vector<std::string>{"verbose=1"});
}

TEST_F(CmdlineParameterFileTest, FileWithoutReadPermission) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
  std::string path = folder_.Write("secret.txt", "-v");
  // The file still exists, so the error is about opening it and not about a missing file.
  std::filesystem::permissions(path, std::filesystem::perms::none);
  EXPECT_EQ(Parse({"-p:secret.txt"})->Errors(),
            std::vector<std::string>{
                "Error parsing Parameter File [secret.txt] : Cannot open file \"secret.txt\". Permission denied"});
}

TEST_F(CmdlineParameterFileTest, FileIncludingItselfIsReportedOnce) {
  folder_.Write("self.txt", "-v\n-p:./self.txt\n-d:x");
  auto result = Parse({"-p:self.txt"});
  EXPECT_EQ(result->Errors(), std::vector<std::string>{"self.txt:2: Parameter File [./self.txt] includes itself"});
  EXPECT_EQ(log_, (std::vector<std::string>{"verbose=1", "define=x"}));
}

TEST_F(CmdlineParameterFileTest, FilesIncludingEachOtherAreReported) {
  folder_.Write("a.txt", "-d:a\n-p:b.txt");
  folder_.Write("b.txt", "-d:b\n-p:" + (folder_.Dir() / "a.txt").string());
  auto result = Parse({"-p:a.txt"});
  EXPECT_EQ(result->Errors(),
            std::vector<std::string>{"b.txt:2: Parameter File [" + (folder_.Dir() / "a.txt").string() + "] includes itself"});
  EXPECT_EQ(log_, (std::vector<std::string>{"define=a", "define=b"}));
}

TEST_F(CmdlineParameterFileTest, ChainOfFilesStopsAtTheDepthCap) {
  // Distinct files, each naming the next: no file includes itself, yet the chain must end.
  constexpr std::size_t kFiles = 200;
  for (std::size_t i = 0; i < kFiles; ++i)
    folder_.Write("f" + std::to_string(i) + ".txt", "-d:" + std::to_string(i) + "\n-p:f" + std::to_string(i + 1) + ".txt");
  auto result = Parse({"-p:f0.txt", "-v"});
  const std::size_t cap = TCommandLineParser::kMaxParameterFileDepth;
  // The error is placed once, at the line of the innermost file that names the next.
  EXPECT_EQ(result->Errors(), std::vector<std::string>{"f" + std::to_string(cap - 1) + ".txt:2: Parameter File [f" +
                                                       std::to_string(cap) + ".txt] nested more than 64 levels deep"});
  // What the files read so far set still counts, and so do the arguments after the chain.
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < cap; ++i) expected.push_back("define=" + std::to_string(i));
  expected.push_back("verbose=1");
  EXPECT_EQ(log_, expected);
}

TEST_F(CmdlineParameterFileTest, SameFileTwiceInARowIsNoRecursion) {
  folder_.Write("one.txt", "-d:1");
  // Only a file still being read counts as included in itself. The first one.txt is finished
  // before the second begins, and the argument after twice.txt reads it a third time.
  folder_.Write("twice.txt", "-p:one.txt\n-p:one.txt");
  auto result = Parse({"-p:twice.txt", "-p:one.txt"});
  EXPECT_FALSE(result->GetHasErrors()) << result->GetErrorText();
  EXPECT_EQ(log_, (std::vector<std::string>{"define=1", "define=1", "define=1"}));
}

TEST_F(CmdlineParameterFileTest, AtPrefixNamesAParameterFileUnlessAnOptionHasTheName) {
  folder_.Write("more.txt", "-d:from file\n@v");
  // Exists only to be passed over: "@v" means the registered option, so "never" must not appear in
  // the log.
  folder_.Write("v", "-d:never");
  auto result = Parse({"@more.txt", "@absent.txt"});
  EXPECT_EQ(log_, (std::vector<std::string>{"define=from file", "verbose=1"}));
  EXPECT_EQ(result->Errors(), std::vector<std::string>{"Parameter File [absent.txt] does not exist"});
}

TEST_F(CmdlineParameterFileTest, PositionalParameterFile) {
  TOptionsRegistry::Clear();
  TOptionsRegistry::RegisterOption<bool>("verbose", "v", "", Record<bool>("verbose"));
  TOptionsRegistry::RegisterUnNamedOption<std::string>("response", "", Record<std::string>("response"))
      ->SetIsOptionFile(true);
  folder_.Write("r.txt", "-v");
  auto result = Parse({"r.txt"});
  EXPECT_FALSE(result->GetHasErrors()) << result->GetErrorText();
  EXPECT_EQ(log_, std::vector<std::string>{"verbose=1"});
}

}  // namespace
}  // namespace quillon::cmdline

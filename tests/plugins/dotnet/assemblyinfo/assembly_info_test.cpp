// The AssemblyInfo reader and updater: attribute lines of each language, comments, the
// Attribute suffix and full names, verbatim strings, where new attributes go, pending entries,
// and files on disk keeping their encoding, byte-order mark and line breaks.
#include "plugins/dotnet/assemblyinfo/assembly_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/string_list.h"
#include "core/utils/temp_folder.h"
#include "plugins/dotnet/assemblyinfo/assembly_info_file.h"

namespace quillon::testing {
namespace {

// The tests drive the updater in two ways: TestFile rewrites lines held in memory, with the file
// name serving to pick the language, and ProcessFile works on real files in a temporary folder. In
// both, entries are queued first with AddEntry and a callback must be set before a file is
// processed. This callback records what the updater reports, so that tests can compare files,
// messages and entries after the run. The parameterized cases cover the rewriting rules for each
// language, and the single tests cover splitting, queueing, callbacks and the bytes on disk.
class TRecordingCallBack : public IQuillonAssemblyInfoCallBack {
 public:
  void OnProcessFile(const std::string& fileName, IQuillonAssemblyInfoUpdater& updater) override {
    Files.push_back(fileName);
    for (const auto& [name, value] : QueueOnFile) updater.AddEntry(name, value, true);
  }
  void AssemblyInfoProcessMessage(const std::string& message) override { Messages.push_back(message); }
  // Records the value as it arrives, before an overriding callback changes it. The value is a
  // reference because what is left in it is what the updater writes.
  void AssemblyInfoProcessEntry(const std::string&, const std::string& name, std::string& value) override {
    Entries.push_back(name + "=" + value);
  }
  std::vector<std::string> Files;
  std::vector<std::string> Messages;
  std::vector<std::string> Entries;
  std::vector<std::pair<std::string, std::string>> QueueOnFile;
};

struct TQueued {
  std::string name;
  std::string value;
  // True has the updater put the language's quotes around the value; false writes the value as it
  // stands, so a text then has to bring its own quotes, as "\"Y\"" does, while a word like true
  // goes in bare.
  bool quoted;
};

struct LinesCase {
  const char* name;
  const char* fileName;
  // Split at the line feeds before the run, so no element keeps its break and a break at the very
  // end would add no empty line.
  std::string input;  // lines separated by "\n"
  std::vector<TQueued> entries;
  // True rewrites attributes that are present but adds none for entries that found no line.
  bool updateOnly;
  // The lines joined again with "\n". A "\r\n" inside it is part of a line's own text, not a
  // separator.
  std::string expected;
  bool changed;
};

// Puts breaks between lines only, not after the last. A text that ends in "#endregion\r\n"
// therefore shows that the closing line itself carries the "\r\n".
std::string JoinLines(const TStringList& lines) {
  std::string text;
  for (int i = 0; i < lines.Count(); ++i) text += (i ? "\n" : "") + lines[i];
  return text;
}

class AssemblyInfoLinesTest : public ::testing::TestWithParam<LinesCase> {};

// Each case gets a new updater, so no pending entry or language passes from one case to the next.
// The named files need not exist, since TestFile changes the list it is given and answers whether
// anything in it changed.
TEST_P(AssemblyInfoLinesTest, RewritesAndAdds) {
  TQuillonAssemblyInfo updater;
  TRecordingCallBack callBack;
  updater.SetCallBack(&callBack);
  for (const TQueued& entry : GetParam().entries) updater.AddEntry(entry.name, entry.value, entry.quoted);
  TStringList lines;
  std::istringstream input(GetParam().input);
  // An entry per line, without its break; an input of "x" gives a list of one.
  for (std::string line; std::getline(input, line);) lines.Add(line);
  EXPECT_EQ(updater.TestFile(lines, GetParam().fileName, GetParam().updateOnly), GetParam().changed);
  EXPECT_EQ(JoinLines(lines), GetParam().expected);
}

// The opening lines of the block that holds added attributes. C# and Pascal have region syntax for
// it, while C++, J#, F# and unknown extensions get plain comment lines. The opening constants
// carry no break, since JoinLines supplies it, but kCppEnd ends in the "\r\n" that the updater
// puts into the closing line.
const std::string kCsRegion = "#region Assembly Information Added By Kilnworks";
const std::string kCppRegion = "// Assembly Information Added By Kilnworks";
const std::string kCppEnd = "// End Assembly Information Added By Kilnworks\r\n";
const std::string kPasRegion = "{$REGION 'Program/Assembly Information Added By Kilnworks'}";

// A rewritten line loses its indentation and trailing comment, but a line whose value comes out
// equal is left exactly as it was and counts as unchanged. A queued entry is used up by the line
// it matches; those left over go into a new block. So in FullNameTakesOnlyItsFullName the short
// name does not match the full one, and 2.0 lands in the block while 1.0 stays. The block goes at
// the end, except in Pascal sources: before implementation in a unit, before the first bracketed
// attribute in a program, before end. in a package.
INSTANTIATE_TEST_SUITE_P(
    Languages, AssemblyInfoLinesTest,
    ::testing::Values(
        LinesCase{"CommentedOutAttributeStays", "AssemblyInfo.cs",
                  "// [assembly: AssemblyTitle(\"Old\")]\n  [assembly: AssemblyTitle(\"Old\")] // keep?",
                  {{"AssemblyTitle", "New", true}}, false,
                  "// [assembly: AssemblyTitle(\"Old\")]\n[assembly: AssemblyTitle(\"New\")]", true},
        LinesCase{"UrlIsNoComment", "a.cs", "[assembly: AssemblyCompany(\"http://x\")] // note",
                  {{"AssemblyCompany", "Y", true}}, false, "[assembly: AssemblyCompany(\"Y\")]", true},
        LinesCase{"UnchangedLineStaysExactly", "a.cs", "  [assembly: AssemblyCompany(\"Y\")] // note",
                  {{"AssemblyCompany", "\"Y\"", false}}, false, "  [assembly: AssemblyCompany(\"Y\")] // note", false},
        LinesCase{"SuffixTakesThePlainEntry", "a.cs", "[assembly: AssemblyVersionAttribute(\"1.0.0.0\")]",
                  {{"AssemblyVersion", "2.0.0.0", true}}, false,
                  "[assembly: AssemblyVersionAttribute(\"2.0.0.0\")]", true},
        LinesCase{"FullNameTakesOnlyItsFullName", "a.cs", "[assembly: System.Reflection.AssemblyVersion(\"1.0\")]",
                  {{"AssemblyVersion", "2.0", true}}, false,
                  "[assembly: System.Reflection.AssemblyVersion(\"1.0\")]\n" + kCsRegion +
                      "\n[assembly: AssemblyVersion(\"2.0\")]\n#endregion\r\n",
                  true},
        LinesCase{"VerbatimKeepsItsAtSignAndLeaks", "a.cs",
                  "[assembly: AssemblyDescription(@\"C:\\a\")]\n[assembly: AssemblyTitle(\"T\")]",
                  {{"AssemblyDescription", "C:\\b", true}, {"AssemblyTitle", "U", true}}, false,
                  "[assembly: AssemblyDescription(@\"C:\\b\")]\n[assembly: AssemblyTitle(@\"U\")]", true},
        LinesCase{"QuotingRules", "a.cs", "[assembly: ComVisible(false)]\n[assembly: AssemblyTrademark(\"T\")]",
                  {{"ComVisible", "true", false}, {"AssemblyTrademark", "", true}}, false,
                  "[assembly: ComVisible(true)]\n[assembly: AssemblyTrademark(\"\")]", true},
        LinesCase{"TwoEmptyEntriesUsedInOrder", "a.cs", "[assembly: ComVisible(true)]\n[assembly: ComVisible(false)]",
                  {{"ComVisible", "", false}, {"ComVisible", "", false}}, false,
                  "[assembly: ComVisible()]\n[assembly: ComVisible()]", true},
        LinesCase{"UpdateOnlyAddsNothing", "a.cs", "[assembly: AssemblyTitle(\"A\")]",
                  {{"AssemblyProduct", "P", true}}, true, "[assembly: AssemblyTitle(\"A\")]", false},
        LinesCase{"VisualBasic", "AssemblyInfo.vb",
                  "<Assembly: AssemblyTitle(\"Old\")> ' comment\n' <Assembly: AssemblyProduct(\"P\")>",
                  {{"AssemblyTitle", "New", true}, {"AssemblyProduct", "Q", true}}, false,
                  "<Assembly: AssemblyTitle(\"New\")>\n' <Assembly: AssemblyProduct(\"P\")>\n"
                  "#region \"Assembly Information Added By Kilnworks\"\n<assembly: AssemblyProduct(\"Q\")>\n"
                  "#end region\r\n",
                  true},
        LinesCase{"PascalUnitBeforeImplementation", "AssemblyInfo.pas", "unit X;\ninterface\nimplementation\nend.",
                  {{"AssemblyTitle", "T", true}}, false,
                  "unit X;\ninterface\n" + kPasRegion + "\n[assembly: AssemblyTitle('T')]\n{$ENDREGION}\r\n"
                  "\nimplementation\nend.",
                  true},
        LinesCase{"ProgramBeforeTheFirstBracket", "P.dpr",
                  "program P;\n{$R *.res}\n[assembly: AssemblyTitle('A')]\nbegin\nend.",
                  {{"AssemblyTitle", "B", true}, {"AssemblyCompany", "C", true}}, false,
                  "program P;\n{$R *.res}\n" + kPasRegion + "\n[assembly: AssemblyCompany('C')]\n{$ENDREGION}\r\n"
                  "\n[assembly: AssemblyTitle('B')]\nbegin\nend.",
                  true},
        LinesCase{"PackageBeforeItsEnd", "P.dpk", "package P;\nend.", {{"AssemblyTitle", "T", true}}, false,
                  "package P;\n" + kPasRegion + "\n[assembly: AssemblyTitle('T')]\n{$ENDREGION}\r\n\nend.", true},
        LinesCase{"Cpp", "AssemblyInfo.cpp", "[assembly:AssemblyTitleAttribute(\"A\")];",
                  {{"AssemblyTitle", "B", true}, {"AssemblyProduct", "P", true}}, false,
                  "[assembly:AssemblyTitleAttribute(\"B\")];\n" + kCppRegion + "\n[assembly:AssemblyProduct(\"P\")];\n" +
                      kCppEnd,
                  true},
        LinesCase{"JSharp", "AssemblyInfo.jsl", "/** @assembly AssemblyTitle(\"A\") */",
                  {{"AssemblyTitle", "B", true}, {"AssemblyProduct", "P", true}}, false,
                  "/** @assembly AssemblyTitle(\"B\") */\n" + kCppRegion + "\n/** @assembly AssemblyProduct(\"P\") */\n" +
                      kCppEnd,
                  true},
        LinesCase{"FSharp", "AssemblyInfo.fs", "[<assembly: AssemblyTitle(\"A\")>]",
                  {{"AssemblyTitle", "B", true}, {"AssemblyProduct", "P", true}}, false,
                  "[<assembly: AssemblyTitle(\"B\")>]\n" + kCppRegion + "\n[<assembly: AssemblyProduct(\"P\")>]\n" +
                      kCppEnd,
                  true},
        LinesCase{"OtherExtensionMarkedAsCpp", "a.txt", "x", {{"AssemblyTitle", "T", true}}, false,
                  "x\n" + kCppRegion + "\n[assembly: AssemblyTitle(\"T\")]\n" + kCppEnd, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AssemblyInfoTest, SplittingNeedsALanguage) {
  TQuillonAssemblyInfo updater;
  std::string name, value, begin, end;
  // The patterns belong to a language, so splitting a line before one is set throws instead of
  // answering false.
  try {
    updater.GetNameValue("[assembly: A(1)]", name, value, begin, end);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Must Call SetLangauge First!");
  }
  // The extension is matched without regard to case.
  updater.SetLanguage("x.CS");
  EXPECT_EQ(updater.GetLanguage(), alCSharp);
  // The line has blanks at every place the pattern allows, and a bracket pair inside the string,
  // which must not end the value early.
  ASSERT_TRUE(updater.GetNameValue("  [ assembly : AssemblyTitle ( \"A (b)\" ) ] ; // c", name, value, begin, end));
  EXPECT_EQ(name, "AssemblyTitle");
  EXPECT_EQ(value, "\"A (b)\"");
  // The leading blanks of the line are dropped, but the spacing inside the brackets is kept.
  EXPECT_EQ(begin, "[ assembly : ");
  // Neither the closing parenthesis nor the semicolon and the comment are part of the end piece.
  EXPECT_EQ(end, " ]");
}

// One updater going through files of several languages, as a run over a folder does, reads
// each with that language's patterns, not with those of the file before.
TEST(AssemblyInfoTest, EachFileIsReadWithItsOwnLanguagesPatterns) {
  struct TFileLine {
    const char* fileName;
    const char* line;
    const char* value;  // nullptr: no attribute on the line
  };
  // The order matters, since each row would go wrong with the patterns of the one before. After
  // Visual Basic, where an apostrophe opens a comment, the C# value "it's" would be cut at its
  // apostrophe. After J#, the same J# line under a .cs name must hold no attribute.
  const TFileLine files[] = {
      {"a.vb", "<Assembly: AssemblyTitle(\"A\")> ' it's", "\"A\""},
      {"b.cs", "[assembly: AssemblyTitle(\"it's\")] // c", "\"it's\""},
      {"c.jsl", "/** @assembly AssemblyTitle(\"J\") */", "\"J\""},
      {"d.cs", "/** @assembly AssemblyTitle(\"J\") */", nullptr},
      {"e.vb", "<Assembly: AssemblyTitle(\"E\")> ' x", "\"E\""},
      {"f.cs", "[assembly: AssemblyTitle(\"it's\")]", "\"it's\""},
  };
  TQuillonAssemblyInfo updater;
  for (const TFileLine& file : files) {
    // Called again for each file on the same updater, which has to replace the patterns and not
    // only the language.
    updater.SetLanguage(file.fileName);
    std::string name, value, begin, end;
    const bool found = updater.GetNameValue(file.line, name, value, begin, end);
    // An assertion, as the value means nothing when the line was expected to match and did not.
    ASSERT_EQ(found, file.value != nullptr) << file.fileName;
    if (found) EXPECT_EQ(value, file.value) << file.fileName;
  }
}

TEST(AssemblyInfoTest, CallbackSeesEveryValueAndMayChangeIt) {
  TQuillonAssemblyInfo updater;
  // Records through the base class first, so Entries keeps the value as the updater offered it,
  // and only then replaces the title.
  class TChanging : public TRecordingCallBack {
   public:
    void AssemblyInfoProcessEntry(const std::string& file, const std::string& name, std::string& value) override {
      TRecordingCallBack::AssemblyInfoProcessEntry(file, name, value);
      // The replacement brings its own quotes, because the value handed over for a line without a
      // queued entry is the text from the file, quotes included.
      if (name == "AssemblyTitle") value = "\"Changed\"";
    }
  } callBack;
  updater.SetCallBack(&callBack);
  updater.AddEntry("AssemblyVersion", "9.9", true);
  TStringList lines;
  lines.Add("[assembly: AssemblyTitle(\"A\")]");
  lines.Add("[assembly: AssemblyVersionAttribute(\"1.0\")]");
  // True keeps the updater from adding attributes, so the change reported here comes from the two
  // lines alone.
  EXPECT_TRUE(updater.TestFile(lines, "a.cs", true));
  // The title arrives with the quotes it has in the file, as nothing is queued for it. The version
  // arrives as the queued 9.9, still without quotes, and under the plain name although the line
  // uses the Attribute suffix.
  EXPECT_EQ(callBack.Entries, (std::vector<std::string>{"AssemblyTitle=\"A\"", "AssemblyVersion=9.9"}));
  EXPECT_EQ(lines[0], "[assembly: AssemblyTitle(\"Changed\")]");
  EXPECT_EQ(callBack.Messages.front(), "Setting Attribute : [assembly: AssemblyTitle(\"Changed\")]");
}

// Names are compared without regard to case. The second "a" replaces the value of "A" but keeps
// the first spelling, which gives "A=2", and "c" removes "C". Entries with an empty value do not
// replace each other: both B entries stay, to be used by one line each.
TEST(AssemblyInfoTest, QueueingReplacesByNameAndRemoves) {
  TQuillonAssemblyInfo updater;
  updater.AddEntry("A", "1", false);
  updater.AddEntry("a", "2", true);
  updater.AddEntry("B", "", false);
  updater.AddEntry("B", "", false);
  updater.AddEntry("C", "3", false);
  updater.RemoveEntry("c");
  EXPECT_EQ(updater.PendingEntries(), (std::vector<std::string>{"A=2", "B=", "B="}));
}

class AssemblyInfoFileTest : public ::testing::Test {
 protected:
  // Binary mode keeps the bytes as given, since these tests compare breaks and encodings byte by
  // byte.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = folder_.Path() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Reads raw bytes too, so byte-order marks and carriage returns show up in the comparison.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Sets the callback on each call, since processing without one throws.
  bool Process(const std::string& path, bool backup = false, bool readOnly = false) {
    updater_->SetCallBack(&callBack_);
    return updater_->ProcessFile(path, backup, readOnly, false);
  }

  TempFolder folder_;
  // Made by the factory and held through the interface, so these tests reach only what the
  // interface offers.
  std::shared_ptr<IQuillonAssemblyInfoUpdater> updater_ = NewAssemblyInfoUpdater();
  TRecordingCallBack callBack_;
};

// The final break of the input leaves an empty line before the region. The closing line brings its
// own "\r\n", and no second break follows it, so the file still ends in exactly one.
TEST_F(AssemblyInfoFileTest, AFileEndingInABreakEndsWithOneAfterTheRegion) {
  const std::string path = Write("AssemblyInfo.cs", "using X;\r\n[assembly: AssemblyTitle(\"T\")]\r\n");
  updater_->AddEntry("AssemblyProduct", "P", true);
  ASSERT_TRUE(Process(path, true));
  EXPECT_EQ(Read(path), "using X;\r\n[assembly: AssemblyTitle(\"T\")]\r\n\r\n" + kCsRegion +
                            "\r\n[assembly: AssemblyProduct(\"P\")]\r\n#endregion\r\n");
  // The backup holds the bytes from before the change.
  EXPECT_EQ(Read(path + ".bak"), "using X;\r\n[assembly: AssemblyTitle(\"T\")]\r\n");
  EXPECT_EQ(callBack_.Files, (std::vector<std::string>{path}));
}

// The file has no byte-order mark, and both the old text and the new value go beyond ASCII. The
// comparison holds only if reading and writing agree on UTF-8 and the line feed is not widened to
// "\r\n".
TEST_F(AssemblyInfoFileTest, LineFeedFileStaysLineFeedAndUtf8) {
  const std::string path = Write("AssemblyInfo.cs", "// é\n[assembly: AssemblyTitle(\"A\")]\n");
  updater_->AddEntry("AssemblyTitle", "Café €", true);
  ASSERT_TRUE(Process(path));
  EXPECT_EQ(Read(path), "// é\n[assembly: AssemblyTitle(\"Café €\")]\n");
}

TEST_F(AssemblyInfoFileTest, Utf16WithMarkRoundTrips) {
  const std::string text = "[assembly: AssemblyTitle(\"A\")]\r\n";
  // FF FE is the mark of little-endian UTF-16.
  std::string bytes = "\xFF\xFE";
  // For an ASCII character the low byte is the character and the high byte is zero. The braces
  // build a string of exactly two characters, which a C string could not do, as it would end at
  // the zero.
  for (char c : text) bytes += std::string{c, '\0'};
  const std::string path = Write("AssemblyInfo.cs", bytes);
  updater_->AddEntry("AssemblyTitle", "B", true);
  ASSERT_TRUE(Process(path));
  std::string expected = "\xFF\xFE";
  for (char c : std::string("[assembly: AssemblyTitle(\"B\")]\r\n")) expected += std::string{c, '\0'};
  EXPECT_EQ(Read(path), expected);
}

TEST_F(AssemblyInfoFileTest, MissingAndReadOnlyFilesAreRefused) {
  // A refused file answers false and gives the reason as a message, not as an exception.
  EXPECT_FALSE(Process(folder_.Path() + "/none.cs"));
  EXPECT_EQ(callBack_.Messages.back(), "File : " + folder_.Path() + "/none.cs- does not exist!");
  const std::string path = Write("ro.cs", "[assembly: AssemblyTitle(\"A\")]\n");
  // Taking away the owner's write bit is what marks the file as read only here.
  std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  updater_->AddEntry("AssemblyTitle", "B", true);
  EXPECT_FALSE(Process(path));
  EXPECT_EQ(callBack_.Messages.back(), "File : " + path + "- is read only!");
  // Read mode only reads, and leaves the entry pending.
  EXPECT_TRUE(Process(path, false, true));
  EXPECT_EQ(Read(path), "[assembly: AssemblyTitle(\"A\")]\n");
}

TEST_F(AssemblyInfoFileTest, NoCallbackIsRefused) {
  // Goes around Process, which would set the callback.
  EXPECT_THROW(updater_->ProcessFile(Write("a.cs", ""), false, false, false), Exception);
}

// The texts cover no break at all, a final break, a missing final break, both kinds of break, and
// a text that is nothing but a break. Joining must give back the same bytes, or processing would
// change lines it has no entry for.
TEST(AssemblyInfoTextTest, SplitsAndJoinsBack) {
  for (const std::string text : {"", "a", "a\n", "a\r\nb\r\n", "a\nb", "\n"}) {
    EXPECT_EQ(JoinAssemblyInfoText(SplitAssemblyInfoText(text)), text) << text;
  }
}

}  // namespace
}  // namespace quillon::testing

/*
 * Checks reading version data out of program files, writing it as a resource script, and filling
 * its settings from named properties. The reading tests call TVersionInfo::GetVersion on fixtures
 * or on files written to a temporary folder. The script tests fill a TVersionInfoContainer and
 * hand it to Generate, which returns the lines as one text. A container is built with an expansion
 * function, which supplies the text of each entry and can stop the script by answering false.
 */
#include "core/versioninfo/version_info.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/base/exception.h"
#include "core/base/string_list.h"
#include "core/utils/temp_folder.h"
#include "core/versioninfo/version_information.h"
#include "test_paths.h"

namespace quillon {
namespace {

std::string FixturePath(const std::string& name) { return quillon::testing::FixturesDir() + "/versioninfo/" + name; }

// A good read sends no message. GetCustomValue reaches entries that have no field in the record,
// such as BuildMachine; it ignores the case of the name and gives an empty text for a missing
// entry or an empty file name.
TEST(VersionInfoGetVersionTest, ReadsNumbersAndStringsOfA64BitProgram) {
  std::vector<std::string> messages;
  const TVersionRec rec = TVersionInfo::GetVersion(FixturePath("app.exe"), [&](const std::string& m) { messages.push_back(m); });
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(rec.Loaded);
  EXPECT_EQ(rec.FileName, "app.exe");
  EXPECT_EQ(rec.FullFileName, FixturePath("app.exe"));
  EXPECT_EQ(rec.FileVersion, "1.2.3.4");
  EXPECT_EQ(rec.Signature, "FEEF04BD");
  EXPECT_EQ(rec.MajorVersion, 1);
  EXPECT_EQ(rec.MinorVersion, 2);
  EXPECT_EQ(rec.ReleaseVersion, 3);
  EXPECT_EQ(rec.BuildVersion, 4);
  EXPECT_EQ(rec.CompanyName, "Example Tools Ltd");
  EXPECT_EQ(rec.FileDescription, "Fixture application");
  EXPECT_EQ(rec.InternalName, "app");
  EXPECT_EQ(rec.LegalCopyright, "Copyright 2026 Example Tools");
  EXPECT_EQ(rec.LegalTrademarks, "Example is a mark");
  EXPECT_EQ(rec.OriginalFilename, "app.exe");
  EXPECT_EQ(rec.ProductName, "Fixture Suite");
  EXPECT_EQ(rec.ProductVersion, "1.2 beta");
  EXPECT_EQ(rec.Comments, "Built for tests");
  EXPECT_EQ(TVersionInfo::GetCustomValue(FixturePath("app.exe"), "BuildMachine"), "ci-runner-7");
  EXPECT_EQ(TVersionInfo::GetCustomValue(FixturePath("app.exe"), "buildmachine"), "ci-runner-7");
  EXPECT_EQ(TVersionInfo::GetCustomValue(FixturePath("app.exe"), "Missing"), "");
  EXPECT_EQ(TVersionInfo::GetCustomValue("", "CompanyName"), "");
}

// 65535 is the largest number a 16-bit version part can hold, so it must not come back negative or
// cut. The company name checks that characters beyond ASCII arrive as UTF-8.
TEST(VersionInfoGetVersionTest, ReadsTheFirstTranslationOfA32BitLibrary) {
  const TVersionRec rec = TVersionInfo::GetVersion(FixturePath("lib32.dll"));
  EXPECT_TRUE(rec.Loaded);
  EXPECT_EQ(rec.FileVersion, "10.0.65535.7");
  EXPECT_EQ(rec.CompanyName, "Müller & Söhne €");
  EXPECT_EQ(rec.ProductName, "Werkzeug");
  EXPECT_EQ(rec.Comments, "");
}

TEST(VersionInfoGetVersionTest, FilesWithoutAVersionResourceGiveAnEmptyRecord) {
  testing::TempFolder folder;
  // An image without the resource, an empty name, a plain text file, a missing file and a folder
  // all end the same way: one message and a blank record. Even FileName stays empty, so a caller
  // has to remember which file it asked for.
  for (const std::string& file : {FixturePath("noversion.dll"), std::string(), folder.Write("text.txt", "hello"),
                                  folder / "missing.exe", folder.Path()}) {
    std::vector<std::string> messages;
    const TVersionRec rec = TVersionInfo::GetVersion(file, [&](const std::string& m) { messages.push_back(m); });
    EXPECT_FALSE(rec.Loaded) << file;
    EXPECT_EQ(rec.FileName, "") << file;
    EXPECT_EQ(rec.FileVersion, "") << file;
    EXPECT_EQ(rec.MajorVersion, 0) << file;
    EXPECT_EQ(messages, std::vector<std::string>{"Version Information block not in file"}) << file;
  }
  EXPECT_FALSE(TVersionInfo::GetVersion(FixturePath("noversion.dll")).Loaded);  // no one to tell
}

// The version numbers come from the fixed information and survive. The strings sit in a table
// named after language and code page, and half a translation does not name one, so they stay empty
// while Loaded is still true.
TEST(VersionInfoGetVersionTest, AShortTranslationLeavesTheStringsEmpty) {
  testing::TempFolder folder;
  std::ifstream in(FixturePath("app.exe"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The length must be given, because the literal holds zero bytes and would otherwise end after
  // the "T". It is 11 letters of two bytes each, 22 in all.
  const std::string key = std::string("T\0r\0a\0n\0s\0l\0a\0t\0i\0o\0n\0", 22);
  const std::size_t at = bytes.find(key);
  ASSERT_NE(at, std::string::npos);
  bytes[at - 4] = 2;
  const TVersionRec rec = TVersionInfo::GetVersion(folder.Write("short.exe", bytes));
  EXPECT_TRUE(rec.Loaded);
  EXPECT_EQ(rec.FileVersion, "1.2.3.4");
  EXPECT_EQ(rec.CompanyName, "");
  EXPECT_EQ(rec.ProductVersion, "");
}

// Expansion that gives every text back unchanged.
bool Unchanged(const std::string&, const std::string& value, std::string& expanded, bool) {
  expanded = value;
  return true;
}

// Returns the text even when generation fails, so that tests can look at what was written up to
// that point; the success flag goes to result if one is given. The line break is set to "\n" so
// that the expected texts hold on any platform.
std::string Generate(TVersionInfoContainer& container, bool header = true, const std::string& module = "Tool",
                     const TGenerateResourceScriptCallback& callback = {}, bool* result = nullptr) {
  TStringList lines;
  lines.SetLineBreak("\n");
  const bool ok = TVersionInfo::GenerateVersionInfoRC(container, lines, module, header, callback);
  if (result) *result = ok;
  return lines.Text();
}

TEST(GenerateVersionInfoRCTest, WritesTheStatementForAVersion) {
  TVersionInfoContainer container(Unchanged);
  container.SetMajorVersion(1);
  container.SetMinorVersion(2);
  container.SetReleaseVersion(3);
  container.SetBuildVersion(4);
  container.SetVersionInfoKey("CompanyName", "Example \"Q\" Ltd");
  // Both macros stand for the module name, here "Tool", which gives "Tool-Tool".
  container.SetVersionInfoKey("InternalName", "$(ModuleName)-$(msbuildprojectname)");
  // An entry of blanks only gets no VALUE line.
  container.SetVersionInfoKey("Comments", "   ");
  // Quotes inside a value are doubled, as resource scripts require. FileVersion and ProductVersion
  // appear although no entry was set for them, the second one empty even though the PRODUCTVERSION
  // line has numbers. The block name joins language and code page in hex: 0x0409 and 1252, which
  // is 0x04E4, make "040904E4".
  EXPECT_EQ(Generate(container),
            "1 VERSIONINFO\n"
            "FILEVERSION 1,2,3,4\n"
            "PRODUCTVERSION 1,2,3,4\n"
            "FILEFLAGSMASK 0x3FL\n"
            "FILEFLAGS 0x00L\n"
            "FILEOS 0x40004L\n"
            "FILETYPE 0x1L\n"
            "FILESUBTYPE 0x00L\n"
            "BEGIN\n"
            "    BLOCK \"StringFileInfo\"\n"
            "    BEGIN\n"
            "         BLOCK \"040904E4\"\n"
            "         BEGIN\n"
            "              VALUE \"CompanyName\", \"Example \"\"Q\"\" Ltd\\0\"\n"
            "              VALUE \"InternalName\", \"Tool-Tool\\0\"\n"
            "              VALUE \"FileVersion\", \"1.2.3.4\\0\"\n"
            "              VALUE \"ProductVersion\", \"\\0\"\n"
            "         END\n"
            "    END\n"
            "    BLOCK \"VarFileInfo\"\n"
            "    BEGIN\n"
            "         VALUE \"Translation\", 0x0409, 1252\n"
            "    END\n"
            "END\n");
}

TEST(GenerateVersionInfoRCTest, DefaultsWriteZerosAndTheTwoVersionEntries) {
  TVersionInfoContainer container(Unchanged);
  const std::string text = Generate(container, false);
  // Searching backwards from position 0 can match only at the start, so this also shows that the
  // "1 VERSIONINFO" line is left out when no header is asked for.
  EXPECT_EQ(text.rfind("FILEVERSION 0,0,0,0\nPRODUCTVERSION 0,0,0,0\n", 0), 0u) << text;
  EXPECT_NE(text.find("BLOCK \"040904E4\""), std::string::npos);
  EXPECT_NE(text.find("VALUE \"FileVersion\", \"0.0.0.0\\0\""), std::string::npos);
  EXPECT_NE(text.find("VALUE \"ProductVersion\", \"\\0\""), std::string::npos);
}

// One product version text and the two script lines expected from it.
struct ProductCase {
  const char* productVersion;
  const char* fileVersionLine;
  const char* productVersionLine;
};

class GenerateVersionInfoRCProductTest : public ::testing::TestWithParam<ProductCase> {};

TEST_P(GenerateVersionInfoRCProductTest, TakesNumbersFromTheProductVersion) {
  TVersionInfoContainer container(Unchanged);
  // While the two versions are linked, the product version follows the file version and the text
  // set below would not be used. Unlinked, the text supplies the numbers of both lines,
  // FILEVERSION included.
  container.SetLinkFileAndProductVersion(false);
  container.SetProductVersion(GetParam().productVersion);
  const std::string text = Generate(container, false);
  // The added line break makes the match run to the end of the line, so "2,5,0,7" cannot pass for
  // the start of "2,5,0,70".
  EXPECT_NE(text.find(std::string(GetParam().fileVersionLine) + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find(std::string(GetParam().productVersionLine) + "\n"), std::string::npos) << text;
}

// Text after the fourth number is dropped and leading zeros vanish. In "v..3." the dots give the
// parts "v", "", "3" and "", and those without a number become 0, hence 0,0,3,0. "1.2 beta" has
// only two parts and gives four zeros, not 1,2,0,0.
INSTANTIATE_TEST_SUITE_P(Cases, GenerateVersionInfoRCProductTest,
                         ::testing::Values(ProductCase{"2.5.0.7 beta", "FILEVERSION 2,5,0,7", "PRODUCTVERSION 2,5,0,7"},
                                           ProductCase{"01.02.03.04", "FILEVERSION 1,2,3,4", "PRODUCTVERSION 1,2,3,4"},
                                           ProductCase{"v..3.", "FILEVERSION 0,0,3,0", "PRODUCTVERSION 0,0,3,0"},
                                           ProductCase{"1.2 beta", "FILEVERSION 0,0,0,0", "PRODUCTVERSION 0,0,0,0"},
                                           ProductCase{"", "FILEVERSION 0,0,0,0", "PRODUCTVERSION 0,0,0,0"}));

// Debug is 0x01 and special build 0x20, together 0x21. With both DLL and driver set, the one type
// written is 0x3, the driver's. The code page 1200 shows as 04B0 in the block name but in decimal
// on the Translation line.
TEST(GenerateVersionInfoRCTest, FlagsTypesLocaleAndSubType) {
  TVersionInfoContainer container(Unchanged);
  container.SetIsDebugFlag(true);
  container.SetIsSpecialFlag(true);
  container.SetIsDLLFileType(true);
  container.SetIsDriverFileType(true);
  container.SetFileSubType(0x1AB);
  container.SetLocale(0x407);
  container.SetCodePage(1200);
  EXPECT_EQ(TVersionInfo::GetFileFlagString(&container), "0x21L");
  const std::string text = Generate(container);
  EXPECT_NE(text.find("FILEFLAGS 0x21L\nFILEOS 0x40004L\nFILETYPE 0x3L\nFILESUBTYPE 0x1ABL\n"), std::string::npos);
  EXPECT_NE(text.find("BLOCK \"040704B0\""), std::string::npos);
  EXPECT_NE(text.find("VALUE \"Translation\", 0x0407, 1200"), std::string::npos);
  EXPECT_EQ(TVersionInfo::GetFileFlagString(nullptr), "");
}

// A failure leaves the lines written so far in the list, so only the returned flag tells a
// complete script from a broken one.
TEST(GenerateVersionInfoRCTest, StopsWhereExpansionFailsOrTheCallbackSkips) {
  TVersionInfoContainer noExpansion(nullptr);
  bool ok = true;
  EXPECT_EQ(Generate(noExpansion, true, "m", {}, &ok), "1 VERSIONINFO\n");
  EXPECT_FALSE(ok);

  // The text is filled in for "Bad" as well, so it is the false answer alone that stops the
  // script. "Good" was set first and is already written, while the closing END lines are missing.
  TVersionInfoContainer failsOnName([](const std::string& name, const std::string& value, std::string& out, bool) {
    out = value;
    return name != "Bad";
  });
  failsOnName.SetVersionInfoKey("Good", "g");
  failsOnName.SetVersionInfoKey("Bad", "b");
  const std::string partial = Generate(failsOnName, false, "m", {}, &ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(partial.find("VALUE \"Good\""), std::string::npos);
  EXPECT_EQ(partial.find("VALUE \"Bad\""), std::string::npos);
  EXPECT_EQ(partial.find("END"), std::string::npos);

  TVersionInfoContainer container(Unchanged);
  // Skipping counts as not generated: the result is false, and the header line is already there.
  EXPECT_EQ(Generate(container, true, "m", [](std::string&, std::string&, bool& skip) { skip = true; }, &ok),
            "1 VERSIONINFO\n");
  EXPECT_FALSE(ok);
  // The callback may replace both version texts, and the numbers on the two lines are then taken
  // from its texts.
  const std::string changed =
      Generate(container, false, "m", [](std::string& file, std::string& product, bool&) {
        file = "9.8.7.6";
        product = "5.4.3.2";
      });
  EXPECT_NE(changed.find("FILEVERSION 9,8,7,6\nPRODUCTVERSION 5,4,3,2\n"), std::string::npos) << changed;
}

// Clearing the flag does more than leave the entry out of the script: it also reads back empty
// from the container afterwards.
TEST(GenerateVersionInfoRCTest, SpecialBuildDetailsOnlyWithTheSpecialFlag) {
  TVersionInfoContainer container(Unchanged);
  container.SetVersionInfoKey("SpecialBuildDetails", "nightly");
  container.SetIsSpecialFlag(true);
  EXPECT_NE(Generate(container).find("SpecialBuildDetails"), std::string::npos);
  container.SetIsSpecialFlag(false);
  EXPECT_EQ(Generate(container).find("SpecialBuildDetails"), std::string::npos);
  EXPECT_EQ(container.GetVersionInfoKey("SpecialBuildDetails"), "");
}

TEST(LoadFromPropertySetTest, AppliesNumbersFlagsAndEntries) {
  TVersionInfoContainer container(Unchanged);
  container.SetVersionInfoKey("Old", "gone for a full description");
  // This set replaces the entries, so "Old" does not survive. "junk" and the missing
  // ReleaseVersion both count as 0, which gives 3.0.0.12. A flag accepts "1" as well as "True".
  TVersionInfo::LoadFromPropertySet("Win32 Version Info",
                                    {{"ObjectID", "x"}, {"Name", "Version"}, {"MajorVersion", "3"},
                                     {"MinorVersion", "junk"}, {"BuildVersion", "12"}, {"FileTypeDLL", "True"},
                                     {"PrivateBuild", "True"}, {"PreReleaseBuild", "False"}, {"DebugBuild", "1"},
                                     {"Locale", "1031"}, {"LinkProductVersion", "False"}, {"ProductVersion", "3.0 rc"},
                                     {"FileVersionString", "three"}, {"CompanyName", "Example"}},
                                    container);
  EXPECT_EQ(container.GetFileVersion(), "3.0.0.12");
  EXPECT_TRUE(container.GetIsDLLFileType());
  EXPECT_TRUE(container.GetIsPrivateFlag());
  EXPECT_FALSE(container.GetIsPreReleaseFlag());
  EXPECT_TRUE(container.GetIsDebugFlag());
  EXPECT_EQ(container.GetLocale(), 1031);
  EXPECT_EQ(container.GetProductVersion(), "3.0 rc");
  // The entries keep the order of the properties. PrivateBuild sets its flag and stays as an entry
  // too, and FileVersionString is stored under the name FileVersion.
  EXPECT_EQ(container.GetVersionInfoKeys(), "PrivateBuild=True\r\nFileVersion=three\r\nCompanyName=Example\r\n");

  // The numbers set changes only what it names and keeps the other entries, so CompanyName is
  // still there.
  TVersionInfo::LoadFromPropertySet("Win32 Version Numbers", {{"MinorVersion", "5"}}, container);
  EXPECT_EQ(container.GetMinorVersion(), 5);
  EXPECT_EQ(container.GetVersionInfoKey("CompanyName"), "Example");
  try {
    TVersionInfo::LoadFromPropertySet("Other", {}, container);
    FAIL();
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Message(), "Invalid property set passed to TVersionInfo.LoadFromPropertySet!");
  }
}

// By default the file version text follows the numbers and the product version is linked to the
// file version, so "custom" and "7.0" are stored but stay hidden until those settings are turned
// off.
TEST(VersionInfoContainerTest, VersionTextsFollowTheirSettings) {
  TVersionInfoContainer container(Unchanged);
  container.SetBuildVersion(9);
  container.SetFileVersionString("custom");
  container.SetProductVersionString("pv");
  container.SetProductVersion("7.0");
  EXPECT_EQ(container.GetFileVersionString(), "0.0.0.9");
  container.SetAutoUpdateFileVersionString(false);
  EXPECT_EQ(container.GetFileVersionString(), "custom");
  EXPECT_EQ(container.GetProductVersion(), "0.0.0.9");  // linked
  EXPECT_EQ(container.GetProductVersionString(), "pv");
  container.SetLinkFileAndProductVersion(false);
  container.SetAutoUpdateProductVersionString(true);
  EXPECT_EQ(container.GetProductVersionString(), "7.0");
  // With the product version emptied, the getter falls back to the product version string, "pv".
  container.SetProductVersion("");
  EXPECT_EQ(container.GetProductVersion(), "pv");
  // Entry names ignore case, so this clears the same entry that "ProductVersion" reads.
  container.SetVersionInfoKey("PRODUCTVERSION", "");
  EXPECT_EQ(container.GetVersionInfoKey("ProductVersion"), "");
  container.SetIsVXDFileType(true);
  // Turning off a type that is not the current one must leave the current one alone.
  container.SetIsDLLFileType(false);
  EXPECT_TRUE(container.GetIsVXDFileType());
  std::string out;
  EXPECT_TRUE(container.TryExpandExpression("p", "v", out, false));
  EXPECT_EQ(out, "v");
  EXPECT_FALSE(container.GetCompileDate().empty());
}

}  // namespace
}  // namespace quillon

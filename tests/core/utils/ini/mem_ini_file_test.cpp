#include "core/utils/ini/mem_ini_file.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/stream.h"
#include "core/base/string_list.h"
#include "core/utils/encodings.h"
#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

class MemIniFileTest : public ::testing::Test {
 protected:
  // Loads the bytes as a file and answers the bytes the image writes back.
  std::string RoundTrip(std::string_view bytes) {
    const std::string file = folder_.Write("in.ini", bytes);
    TMemIniFile ini(file, &TEncoding::Utf8());
    ini.UpdateFile();
    return testing::TempFolder::Read(file);
  }

  testing::TempFolder folder_;
};

TEST_F(MemIniFileTest, WritesBackGoldenBytes) {
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  } cases[] = {
      {"repeated section merges, case ignored", "[A]\nx=1\n[B]\n[a]\ny=2\n",
       std::string(kBom) + "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\n\r\n"},
      {"comments and text before the first section go", "lead\n; note\n[S]\n;c\nk=v ; kept\n",
       std::string(kBom) + "[S]\r\nk=v ; kept\r\n\r\n"},
      {"blanks around name and value, bare names, CR and CRLF breaks", "  [ S ]  \r  k  =  a=b  \r\nbare\r\n",
       std::string(kBom) + "[S]\r\nk=a=b\r\nbare\r\n\r\n"},
      {"duplicate names are both kept", "[S]\r\nk=1\r\nk=2\r\n", std::string(kBom) + "[S]\r\nk=1\r\nk=2\r\n\r\n"},
      {"a mark is read over and written once", std::string(kBom) + "[S]\r\nq=\"quoted\"\r\n",
       std::string(kBom) + "[S]\r\nq=\"quoted\"\r\n\r\n"},
      {"non-ASCII text", "[Ünï]\nk=é€😀\n", std::string(kBom) + "[Ünï]\r\nk=é€😀\r\n\r\n"},
      {"empty file", "", std::string(kBom)},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundTrip(c.in), c.out) << c.what;
}

TEST_F(MemIniFileTest, ReadsValuesAsTheLinesGiveThem) {
  const std::string file =
      folder_.Write("r.ini", "[S]\nname = value \nbare\nk=a=b\ndup=1\nDUP=2\nhex=0x1F\ndollar=$1F\nx=0x\n"
                             "yes=yes\ntwo=2\nneg=-7\nf=1.5\nd=3/4/2021\n");
  TMemIniFile ini(file);
  EXPECT_EQ(ini.ReadString("s", "NAME", "-"), "value");
  EXPECT_TRUE(ini.ValueExists("S", "bare"));
  EXPECT_EQ(ini.ReadString("S", "bare", "default"), "default");
  EXPECT_EQ(ini.ReadString("S", "k", ""), "a=b");
  EXPECT_EQ(ini.ReadString("S", "dup", ""), "2");
  EXPECT_EQ(ini.ReadString("S", "missing", "fb"), "fb");
  EXPECT_EQ(ini.ReadString("Missing", "k", "fb"), "fb");
  struct IntCase {
    const char* name;
    int expected;
  } ints[] = {{"hex", 31}, {"dollar", 31}, {"x", -5}, {"neg", -7}, {"name", -5}, {"missing", -5}};
  for (const IntCase& c : ints) EXPECT_EQ(ini.ReadInteger("S", c.name, -5), c.expected) << c.name;
  EXPECT_TRUE(ini.ReadBool("S", "yes", true));
  EXPECT_FALSE(ini.ReadBool("S", "yes", false));
  EXPECT_TRUE(ini.ReadBool("S", "two", false));
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "f", 0), 1.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "name", 9), 9);
  EXPECT_DOUBLE_EQ(ini.ReadDate("S", "d", 0), EncodeDate(2021, 3, 4));
  EXPECT_DOUBLE_EQ(ini.ReadDate("S", "bare", 7), 7);
  EXPECT_FALSE(ini.Modified());
}

TEST_F(MemIniFileTest, WritesChangeTheLaterDuplicateAndKeepTheLinesSpelling) {
  const std::string file = folder_.Write("w.ini", "[S]\nKey=1\nkey=2\nbare\n");
  TMemIniFile ini(file);
  ini.WriteString("s", "KEY", "3");
  ini.WriteString("S", "BARE", "now");
  ini.WriteString("New", "n", "v");
  EXPECT_TRUE(ini.Modified());
  TStringList lines;
  ini.GetStrings(lines);
  EXPECT_EQ(lines.Text(), "[S]\nKey=1\nkey=3\nbare=now\n\n[New]\nn=v\n\n");
  ini.UpdateFile();
  EXPECT_FALSE(ini.Modified());
}

TEST_F(MemIniFileTest, RemovalsKeepLookUpsRight) {
  TMemIniFile ini(folder_ / "none.ini");
  for (const char* section : {"A", "B", "C"}) {
    for (const char* name : {"x", "y", "z"}) ini.WriteString(section, name, std::string(section) + name);
  }
  ini.SetModified(false);
  ini.DeleteKey("B", "nothing");
  ini.EraseSection("nothing");
  EXPECT_FALSE(ini.Modified());
  ini.DeleteKey("B", "x");
  ini.EraseSection("a");
  EXPECT_TRUE(ini.Modified());
  EXPECT_EQ(ini.ReadString("B", "y", ""), "By");
  EXPECT_EQ(ini.ReadString("B", "z", ""), "Bz");
  EXPECT_EQ(ini.ReadString("C", "z", ""), "Cz");
  EXPECT_FALSE(ini.SectionExists("A"));
  // Deleting the later of two duplicates uncovers the earlier one.
  ini.WriteString("D", "k", "1");
  TStringList lines;
  lines.SetText("[D]\nk=1\nk=2\n");
  ini.SetStrings(lines);
  ini.DeleteKey("D", "k");
  EXPECT_EQ(ini.ReadString("D", "k", ""), "1");
  ini.Clear();
  EXPECT_FALSE(ini.SectionExists("D"));
}

TEST_F(MemIniFileTest, ListsSectionsNamesAndSubSections) {
  const std::string file = folder_.Write("l.ini", "[Tool]\n[Tool\\A]\na=1\nb\n[Tool\\A\\Deep]\n[ToolBox]\n[Other]\n");
  TMemIniFile ini(file);
  TStringList list;
  ini.ReadSections(list);
  EXPECT_EQ(list.CommaText(), "Tool,Tool\\A,Tool\\A\\Deep,ToolBox,Other");
  ini.ReadSections("tool", list);
  EXPECT_EQ(list.CommaText(), "Tool,Tool\\A,Tool\\A\\Deep,ToolBox");
  ini.ReadSubSections("Tool", list);
  EXPECT_EQ(list.CommaText(), "A");
  ini.ReadSubSections("Tool", list, true);
  EXPECT_EQ(list.CommaText(), "A,A\\Deep");
  ini.ReadSubSections("", list);
  EXPECT_EQ(list.CommaText(), "Tool,ToolBox,Other");
  ini.ReadSection("tool\\a", list);
  EXPECT_EQ(list.CommaText(), "a,b");
  ini.ReadSectionValues("Tool\\A", list);
  EXPECT_EQ(list.CommaText(), "a=1,b");
}

TEST_F(MemIniFileTest, CaseSensitivityAppliesToSectionsAndNames) {
  const std::string file = folder_.Write("c.ini", "[S]\nk=lower\nK=upper\n");
  TMemIniFile ini(file, nullptr, true);
  EXPECT_EQ(ini.ReadString("S", "k", ""), "lower");
  EXPECT_EQ(ini.ReadString("s", "k", "none"), "none");
  ini.SetCaseSensitive(false);
  EXPECT_EQ(ini.ReadString("s", "k", ""), "upper");
}

TEST_F(MemIniFileTest, StreamsAndOtherEncodings) {
  TMemoryStream stream;
  const std::string utf16 = std::string("\xFF\xFE", 2) + TEncoding::Utf16().Encode("[S]\r\nk=é\r\nlong=a value that goes\r\n");
  stream.WriteBuffer(utf16.data(), utf16.size());
  TMemIniFile ini(stream);
  ini.DeleteKey("S", "long");
  EXPECT_EQ(&ini.Encoding(), &TEncoding::Utf16());
  EXPECT_EQ(ini.ReadString("S", "k", ""), "é");
  ini.UpdateFile();
  const std::string expected = std::string("\xFF\xFE", 2) + TEncoding::Utf16().Encode("[S]\r\nk=é\r\n\r\n");
  ASSERT_EQ(stream.Size(), int64_t(expected.size()));
  std::string written(expected.size(), '\0');
  stream.SetPosition(0);
  stream.ReadBuffer(written.data(), written.size());
  EXPECT_EQ(written, expected);
}

TEST_F(MemIniFileTest, BinaryStreamsAsHexadecimalText) {
  TMemIniFile ini(folder_ / "b.ini");
  TMemoryStream source;
  source.WriteBuffer("\x00\x01\xAB\xFF", 4);
  source.SetPosition(1);
  ini.WriteBinaryStream("S", "blob", source);
  EXPECT_EQ(ini.ReadString("S", "blob", ""), "01ABFF");
  TMemoryStream target;
  target.WriteBuffer("xy", 2);
  EXPECT_EQ(ini.ReadBinaryStream("S", "blob", target), 3);
  EXPECT_EQ(target.Position(), 2);
  EXPECT_EQ(target.Size(), 5);
  EXPECT_EQ(ini.ReadBinaryStream("S", "none", target), 0);
  EXPECT_EQ(target.Size(), 5);
}

TEST_F(MemIniFileTest, BadInputLoadsWithoutLoss) {
  // Truncated in the middle of a multi-byte character and of a line, binary bytes and NULs,
  // a value of 100,000 characters: everything that is a line is kept.
  const std::string huge(100000, 'v');
  std::string bytes = "[S]\nhuge=" + huge + "\nbin=\x01\x02\xFE\xFF" + std::string("\0z", 2) + "\ncut=ab\xE2\x82";
  const std::string file = folder_.Write("bad.ini", bytes);
  TMemIniFile ini(file);
  EXPECT_EQ(ini.ReadString("S", "huge", ""), huge);
  EXPECT_TRUE(ini.ValueExists("S", "bin"));
  EXPECT_EQ(ini.ReadString("S", "cut", "").substr(0, 2), "ab");
  ini.WriteString("S", "after", "1");
  ini.UpdateFile();
  TMemIniFile again(file);
  EXPECT_EQ(again.ReadString("S", "huge", ""), huge);
  EXPECT_EQ(again.ReadString("S", "after", ""), "1");

  // Pure noise gives an empty image, not a failure.
  std::string noise;
  for (int i = 0; i < 4096; ++i) noise += char((i * 131 + 7) & 0xFF);
  TMemIniFile binary(folder_.Write("noise.ini", noise));
  TStringList sections;
  binary.ReadSections(sections);
  EXPECT_EQ(sections.Count(), 0) << sections.Text();
}

TEST_F(MemIniFileTest, AutoSaveWritesOnlyWhenAskedAndModified) {
  const std::string file = folder_ / "auto.ini";
  {
    TMemIniFile ini(file);
    ini.WriteString("S", "k", "v");
  }
  EXPECT_FALSE(std::filesystem::exists(file));
  {
    TMemIniFile ini(file);
    ini.SetAutoSave(true);
    ini.WriteString("S", "k", "v");
  }
  EXPECT_EQ(testing::TempFolder::Read(file), std::string(kBom) + "[S]\r\nk=v\r\n\r\n");
  TMemIniFile renamed(file);
  renamed.Rename(folder_ / "other.ini", true);
  EXPECT_FALSE(renamed.SectionExists("S"));
  EXPECT_FALSE(renamed.Modified());
}

}  // namespace
}  // namespace quillon

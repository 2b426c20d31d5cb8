#include "core/utils/ini/ini_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "core/base/string_list.h"
#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

class IniFileTest : public ::testing::Test {
 protected:
  testing::TempFolder folder_;
};

TEST_F(IniFileTest, ReadsValuesAsTheProfileFunctionsGiveThem) {
  const std::string file = folder_.Write(
      "p.ini", "; leading comment\r\n[Main]\r\n  key  =  spaced value  \r\nq=\"quoted \"\r\nsq='single'\r\n"
               "half=\"open\r\nboth=\"\"twice\"\"\r\n;hidden=1\r\nbare\r\n[Other]\r\nkey=other\r\n");
  TIniFile ini(file);
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {{"KEY", "spaced value"}, {"q", "quoted "},         {"sq", "single"},       {"half", "\"open"},
               {"both", "\"twice\""},   {"hidden", "fallback"}, {"bare", "fallback"},   {"none", "fallback"}};
  for (const Case& c : cases) EXPECT_EQ(ini.ReadString("main", c.name, "fallback"), c.expected) << c.name;
  TStringList list;
  ini.ReadSection("Main", list);
  EXPECT_EQ(list.CommaText(), "key,q,sq,half,both");
  ini.ReadSections(list);
  EXPECT_EQ(list.CommaText(), "Main,Other");
  EXPECT_TRUE(ini.SectionExists("other"));
  EXPECT_FALSE(ini.ValueExists("Other", "q"));
}

TEST_F(IniFileTest, OnlyThePlainClassCutsLongValues) {
  const std::string longValue(100000, 'x');
  const std::string file = folder_.Write("long.ini", "[S]\nv=" + longValue + "\ne=" + std::string(2046, 'a') + "€€\n");
  TIniFile plain(file);
  TQuillonIniFile full(file);
  EXPECT_EQ(plain.ReadString("S", "v", ""), std::string(2047, 'x'));
  EXPECT_EQ(full.ReadString("S", "v", ""), longValue);
  // The cut counts characters, not bytes, and never splits one.
  EXPECT_EQ(plain.ReadString("S", "e", ""), std::string(2046, 'a') + "€");
}

TEST_F(IniFileTest, WritesKeepCommentsAndOtherLines) {
  const std::string file =
      folder_.Write("w.ini", "; keep me\r\n[A]\r\nx=1\r\n; inside\r\n\r\n[B]\r\ny=2\r\n");
  TIniFile ini(file);
  ini.WriteString("a", "X", "10");
  ini.WriteString("A", "z", "new");
  ini.WriteString("C", "k", "v");
  ini.DeleteKey("B", "y");
  ini.DeleteKey("Missing", "y");
  EXPECT_EQ(testing::TempFolder::Read(file),
            "; keep me\r\n[A]\r\nX=10\r\n; inside\r\nz=new\r\n\r\n[B]\r\n[C]\r\nk=v\r\n");
  ini.EraseSection("B");
  ini.EraseSection("Missing");
  EXPECT_EQ(testing::TempFolder::Read(file), "; keep me\r\n[A]\r\nX=10\r\n; inside\r\nz=new\r\n\r\n[C]\r\nk=v\r\n");
  TStringList values;
  ini.ReadSectionValues("A", values);
  EXPECT_EQ(values.CommaText(), "X=10,z=new");
}

TEST_F(IniFileTest, WriteSectionReplacesTheKeysInPlaceInOneRewrite) {
  const std::string file = folder_.Write("s.ini", "[A]\r\nold=1\r\n; gone too\r\n\r\n[B]\r\ny=2\r\n");
  TIniFile ini(file);
  TStringList lines;
  lines.SetText("p=1\nq=2");
  ini.WriteSection("a", lines);
  ini.WriteSection("New", lines);
  EXPECT_EQ(testing::TempFolder::Read(file), "[A]\r\np=1\r\nq=2\r\n\r\n[B]\r\ny=2\r\n[New]\r\np=1\r\nq=2\r\n");
  lines.Add("bad=a\nb");
  EXPECT_THROW(ini.WriteSection("A", lines), EIniFileException);
}

TEST_F(IniFileTest, FailedWritesRaiseAndLineBreaksAreRefused) {
  const std::string file = folder_.Write("r.ini", "[S]\nk=v\n");
  TIniFile ini(file);
  for (const char* value : {"a\nb", "a\r\n[Injected]", "c\rd"}) {
    EXPECT_THROW(ini.WriteString("S", "k", value), EIniFileException) << value;
  }
  EXPECT_THROW(ini.WriteString("S\n", "k", "v"), EIniFileException);
  EXPECT_EQ(testing::TempFolder::Read(file), "[S]\nk=v\n");

  TIniFile nowhere(folder_ / "missing-folder/x.ini");
  try {
    nowhere.WriteString("S", "k", "v");
    FAIL() << "wrote into a missing folder";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), "Unable to write to " + (folder_ / "missing-folder/x.ini"));
  }
  EXPECT_NO_THROW(nowhere.DeleteKey("S", "k"));
}

}  // namespace
}  // namespace quillon

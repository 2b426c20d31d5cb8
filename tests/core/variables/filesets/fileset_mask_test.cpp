#include "core/variables/filesets/fileset_mask.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(FileSetPatternSplit, RootFilterAndMask) {
  struct Row {
    const char* pattern;
    bool defaultMask;
    const char* root;
    const char* filter;
    const char* mask;
  };
  const Row rows[] = {
      {"src/*.cpp", true, "", "/src/", "*.cpp"},
      {"/src/*.cpp", true, "/src", "", "*.cpp"},
      {"src\\*.cpp", true, "", "/src/", "*.cpp"},      // written on Windows
      {"\\src\\*.cpp", true, "/src", "", "*.cpp"},
      {"  a/b/*.h \t", true, "", "/a/b/", "*.h"},      // blanks around are dropped
      {"*.txt", true, "", "", "*.txt"},
      {"", true, "", "", "*.*"},
      {"", false, "", "", ""},
      {"obj/", true, "", "/obj/", "*.*"},
      {"obj\\", false, "", "/obj/", ""},               // an exclude that only keeps the walk out
      {"/obj/", false, "/obj", "", ""},
      {"/", false, "", "", ""},
  };
  for (const Row& row : rows) {
    const TFileSetPatternParts parts = SplitFileSetPattern(row.pattern, row.defaultMask);
    EXPECT_EQ(parts.Root, row.root) << '"' << row.pattern << '"';
    EXPECT_EQ(parts.Filter, row.filter) << '"' << row.pattern << '"';
    EXPECT_EQ(parts.Mask, row.mask) << '"' << row.pattern << '"';
  }
}

struct MaskRow {
  const char* name;
  const char* mask;
  bool include;  // expected of the include rules
  bool exclude;  // expected of the exclude rules
};

TEST(FileSetMasks, IncludeAndExcludeRules) {
  const MaskRow rows[] = {
      {"a.txt", "*.txt", true, true},
      {"a.txt.bak", "*.txt", false, false},
      {"README", "*.*", true, true},      // "*.*" takes names without a dot
      {"README", "READ*.*", true, true},
      {"READ.ME", "READ*.*", true, true},
      {"a.TXT", "*.txt", false, false},   // letters compare exactly, as the file system does
      {"ab", "a?", true, true},
      {"a", "a?", false, false},
      {"é.c", "?.c", true, true},         // "?" is one character, not one byte
      {"€uro", "?uro", true, true},
      {"b1.o", "[ab]1.o", false, true},   // sets are only exclude syntax
      {"[ab]1.o", "[ab]1.o", true, false},
      {"c1.o", "[a-c]1.o", false, true},
      {"d1.o", "[a-c]1.o", false, false},
      {"d1.o", "[!a-c]1.o", false, true},
      {"é1.o", "[é]1.o", false, true},
      {"main.cpp", "m*n.c*", true, true},
      {"mainxcpp", "m*n.c*", false, false},
      {"", "*", true, true},
  };
  for (const MaskRow& row : rows) {
    EXPECT_EQ(MatchesIncludeMask(row.name, row.mask), row.include) << row.name << " ~ " << row.mask;
    EXPECT_EQ(TFileSetExcludeMask(row.mask).Matches(row.name), row.exclude) << row.name << " ~ " << row.mask;
  }
}

TEST(FileSetMasks, AnExcludeMaskWithAnOpenSetIsRefusedByName) {
  try {
    TFileSetExcludeMask mask("[abc*.o");
    FAIL() << "no error";
  } catch (const EFileSetMaskError& e) {
    EXPECT_NE(std::string(e.what()).find("\"[abc*.o\""), std::string::npos) << e.what();
  }
  // An include mask hands the bracket to the name as it stands.
  EXPECT_TRUE(MatchesIncludeMask("[abc.o", "[abc*.o"));
}

}  // namespace
}  // namespace quillon

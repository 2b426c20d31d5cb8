#include "core/variables/filesets/fileset_types.h"

#include <gtest/gtest.h>

#include "core/variables/filesets/fileset_interfaces.h"
#include "core/variables/filesets/fileset_part_interfaces.h"

namespace quillon {
namespace {

TEST(FileSetTypes, SeparatorAndQuoteTextsByOrdinal) {
  const char* const separators[] = {"\r\n", "\r", "\n", ",", " ", "\t", ":", ";", "", ""};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(FileSetSeparatorText(TFileSetSepType(i)), separators[i]) << i;
  }
  EXPECT_EQ(FileSetSeparatorText(TFileSetSepType(10)), "");
  EXPECT_EQ(FileSetQuoteText(qtDouble), "\"");
  EXPECT_EQ(FileSetQuoteText(qtSingle), "'");
  EXPECT_EQ(FileSetQuoteText(qtNone), "");
  EXPECT_EQ(FileSetQuoteText(TFileSetQuoteType(7)), "");
}

// Projects store these by ordinal, so members keep their places.
TEST(FileSetTypes, EnumerationsKeepTheirOrdinals) {
  EXPECT_EQ(EnumInfo<TFileSetSorting>().NameOf(fsDate), "fsDate");
  EXPECT_EQ(int(fsDate), 4);
  EXPECT_EQ(int(spNone), 9);
  EXPECT_EQ(int(fsuGBs), 3);
  EXPECT_EQ(EnumInfo<TFileSetSepType>().OrdinalOf("spsemicolon"), 7);
}

}  // namespace
}  // namespace quillon

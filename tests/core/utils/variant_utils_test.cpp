/*
 * Checks helpers that read, classify and name variants. Null and unassigned variants are treated
 * alike throughout: both give 0 as a number, count as empty and can be converted to a string.
 */
#include "core/utils/variant_utils.h"

#include <gtest/gtest.h>

#include "core/base/variant.h"

namespace quillon {
namespace {

TEST(VariantUtilsTest, VarToInt) {
  EXPECT_EQ(VarToInt(TVariant::Null()), 0);
  EXPECT_EQ(VarToInt(TVariant()), 0);
  EXPECT_EQ(VarToInt(TVariant(42)), 42);
  EXPECT_EQ(VarToInt(TVariant("17")), 17);
  // True is -1, as in OLE automation, where all bits of the value are set.
  EXPECT_EQ(VarToInt(TVariant(true)), -1);
  EXPECT_THROW(VarToInt(TVariant("x")), EConvertError);
  // 2^40 does not fit an int, and raises a different error type from unreadable text.
  EXPECT_THROW(VarToInt(TVariant(int64_t{1} << 40)), EVariantError);
}

TEST(VariantUtilsTest, EmptyOrNull) {
  EXPECT_TRUE(TVariantUtils::VarIsEmptyOrNull(TVariant()));
  EXPECT_TRUE(TVariantUtils::VarIsEmptyOrNull(TVariant::Null()));
  // An empty string and a zero are values, so neither counts as empty.
  EXPECT_FALSE(TVariantUtils::VarIsEmptyOrNull(TVariant("")));
  EXPECT_FALSE(TVariantUtils::VarIsEmptyOrNull(TVariant(0)));
}

TEST(VariantUtilsTest, TypeNames) {
  // The bits 0x2000 and 0x4000 do not change the name: 0x2003 is named like 3, and 0x6102 like
  // 0x102, which is 258. Codes without a name of their own, such as 257, fall back to
  // "OleVariant".
  const std::pair<uint16_t, const char*> cases[] = {
      {0, "Integer"},    {1, "Integer"},    {3, "Integer"},  {4, "Single"},    {5, "Double"},
      {6, "Currency"},   {7, "Date"},       {8, "String"},   {9, "Object"},    {10, "Error"},
      {11, "Boolean"},   {12, "Variant"},   {13, "Variant"}, {14, "Double"},   {15, "Integer"},
      {16, "Integer"},   {17, "Byte"},      {18, "Word"},    {19, "Cardinal"}, {20, "Int64"},
      {21, "OleVariant"}, {256, "String"},  {258, "String"}, {257, "OleVariant"},
      {0x2003, "Integer"}, {0x4008, "String"}, {0x6102, "String"}, {0x0FFF, "OleVariant"}};
  for (const auto& [code, name] : cases) EXPECT_EQ(TVariantUtils::VarTypeName(code), name) << code;
}

class Plain : public IInterface {};

TEST(VariantUtilsTest, CanConvertToString) {
  EXPECT_TRUE(TVariantUtils::VarCanConvertToString(TVariant()));
  EXPECT_TRUE(TVariantUtils::VarCanConvertToString(TVariant::Null()));
  EXPECT_TRUE(TVariantUtils::VarCanConvertToString(TVariant(1.5)));
  EXPECT_TRUE(TVariantUtils::VarCanConvertToString(TVariant("é")));
  EXPECT_FALSE(TVariantUtils::VarCanConvertToString(TVariant::Array({TVariant(1)})));
  // An object without a text form.
  EXPECT_FALSE(TVariantUtils::VarCanConvertToString(TVariant::FromDispatch(std::make_shared<Plain>())));
}

}  // namespace
}  // namespace quillon

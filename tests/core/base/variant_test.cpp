/*
 * Fixes how a TVariant is typed, turned into text, numbers, dates or objects, compared and copied.
 * Tables of values run through the conversions, and the failure tests pin the exception class and,
 * for some, the exact message, so both are part of the contract. Narrow numeric kinds and
 * references to a shared cell are tested as variations of the same conversions. Equality has its
 * own rules and can't be derived from the conversions: an empty variant converts to 0 but does not
 * equal 0.
 */
#include "core/base/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "core/base/datetime.h"

namespace quillon {
namespace {

// Adds nothing to the interface: the dispatch tests need only an object with an identity.
class TObject : public IInterface {};

TEST(Variant, KindsCarryTheirTypeCodes) {
  EXPECT_EQ(TVariant().VarType(), varEmpty);
  EXPECT_EQ(TVariant::Null().VarType(), varNull);
  EXPECT_EQ(TVariant(true).VarType(), varBoolean);
  EXPECT_EQ(TVariant(7).VarType(), varInteger);
  // Narrow C++ integers widen to varInteger here; the narrow codes come from named makers such as
  // FromByte.
  EXPECT_EQ(TVariant(int16_t{7}).VarType(), varInteger);
  EXPECT_EQ(TVariant(uint8_t{7}).VarType(), varInteger);
  EXPECT_EQ(TVariant(int64_t{7}).VarType(), varInt64);
  EXPECT_EQ(TVariant(7LL).VarType(), varInt64);
  // An unsigned int may exceed the signed 32-bit range, so it is held as 64 bits.
  EXPECT_EQ(TVariant(7u).VarType(), varInt64);
  EXPECT_EQ(TVariant(std::size_t{7}).VarType(), varUInt64);
  EXPECT_EQ(TVariant(1.5).VarType(), varDouble);
  EXPECT_EQ(TVariant(1.5f).VarType(), varDouble);
  EXPECT_EQ(TVariant("a").VarType(), varUString);
  EXPECT_EQ(TVariant(std::string("a")).VarType(), varUString);
  EXPECT_EQ(TVariant(std::string_view("a")).VarType(), varUString);
  EXPECT_EQ(TVariant::FromDate(1).VarType(), varDate);
  EXPECT_EQ(TVariant::FromCurrency(15000).VarType(), varCurrency);
  EXPECT_EQ(TVariant::FromDispatch(std::make_shared<TObject>()).VarType(), varDispatch);
  const TVariant array = TVariant::Array({1, "two"});
  // The array mark is a flag combined with the element type, so a plain comparison with varArray
  // would not match.
  EXPECT_EQ(array.VarType(), varArray | varVariant);
  EXPECT_TRUE(array.IsArray());
  ASSERT_EQ(array.Elements().size(), 2u);
  EXPECT_EQ(array.Elements()[1].ToString(), "two");
  EXPECT_TRUE(TVariant(2.5).IsNumeric());
  // A Boolean converts to a number but does not count as numeric, and neither does text that holds
  // digits.
  EXPECT_FALSE(TVariant(true).IsNumeric());
  EXPECT_FALSE(TVariant("1").IsNumeric());
}

TEST(Variant, TypeNames) {
  EXPECT_EQ(VarTypeAsText(varUString), "String");
  EXPECT_EQ(VarTypeAsText(varString), "String");
  EXPECT_EQ(VarTypeAsText(varInteger), "Integer");
  // The array flag becomes a prefix to the element type's name.
  EXPECT_EQ(VarTypeAsText(varArray | varInteger), "Array Integer");
  EXPECT_EQ(VarTypeAsText(varDispatch), "Dispatch");
  // A code without a name is shown as a dollar sign and four hex digits.
  EXPECT_EQ(VarTypeAsText(0x0E), "$000E");
}

struct TextCase {
  TVariant value;
  const char* text;
};

TEST(Variant, ToStringUsesTheDefaultTextForms) {
  // 0.1 + 0.2 is slightly more than 0.3 as a double, so the text must drop the last digits.
  // Currency is scaled by 10000, which makes 15000 read as 1.5. A date without a time part, like
  // day 0, omits the time.
  const TextCase cases[] = {
      {TVariant(), ""},
      {TVariant::Null(), ""},
      {TVariant(true), "True"},
      {TVariant(false), "False"},
      {TVariant(-42), "-42"},
      {TVariant(int64_t{1} << 40), "1099511627776"},
      {TVariant(std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
      {TVariant(0.1 + 0.2), "0.3"},
      {TVariant(1e20), "1E20"},
      {TVariant::FromCurrency(15000), "1.5"},
      {TVariant::FromDate(EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)), "3/5/2024 2:07:09 PM"},
      {TVariant::FromDate(0), "12/30/1899"},
      {TVariant("héllo"), "héllo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value.ToString(), c.text);
  }
  // A failed TryToString must leave the caller's string as it was, which is why it starts with a
  // recognisable text.
  std::string out = "unchanged";
  EXPECT_FALSE(TVariant::FromDispatch(std::make_shared<TObject>()).TryToString(out));
  EXPECT_FALSE(TVariant::Array({1}).TryToString(out));
  EXPECT_EQ(out, "unchanged");
  try {
    // A null object is still a Dispatch variant, not an empty one, so it raises instead of giving
    // "".
    TVariant::FromDispatch(nullptr).ToString();
    FAIL() << "no exception";
  } catch (const EVariantTypeCastError& e) {
    EXPECT_STREQ(e.what(), "Could not convert variant of type (Dispatch) into type (String)");
  }
}

struct NumberCase {
  TVariant value;
  int64_t asInt64;
  double asDouble;
  bool asBoolean;
};

TEST(Variant, NumericConversions) {
  // True counts as -1. Fractions round to the nearest integer and exact halves to the even one:
  // 2.5 gives 2 and 3.5 gives 4. Currency -15001 is -1.5001, just past the half, and gives -2.
  // Text is parsed as a number first, so "1.5" also gives 2.
  const NumberCase cases[] = {
      {TVariant(), 0, 0, false},
      {TVariant(true), -1, -1, true},
      {TVariant(false), 0, 0, false},
      {TVariant(12), 12, 12, true},
      {TVariant(2.5), 2, 2.5, true},  // halves round to even
      {TVariant(3.5), 4, 3.5, true},
      {TVariant(-2.5), -2, -2.5, true},
      {TVariant(-2.6), -3, -2.6, true},
      {TVariant::FromCurrency(25000), 2, 2.5, true},
      {TVariant::FromCurrency(35000), 4, 3.5, true},
      {TVariant::FromCurrency(-15001), -2, -1.5001, true},
      {TVariant::FromDate(1.75), 2, 1.75, true},
      {TVariant("42"), 42, 42, true},
      {TVariant(" 42"), 42, 42, true},
      {TVariant("$FF"), 255, 255, true},
      {TVariant("1.5"), 2, 1.5, true},
      {TVariant("0"), 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.ToString() + " (" + VarTypeAsText(c.value.VarType()) + ")");
    EXPECT_EQ(c.value.ToInt64(), c.asInt64);
    // One column serves both integer conversions, so values in this table must fit in 32 bits.
    EXPECT_EQ(c.value.ToInteger(), c.asInt64);
    EXPECT_EQ(c.value.ToDouble(), c.asDouble);
    EXPECT_EQ(c.value.ToBoolean(), c.asBoolean);
  }
  EXPECT_TRUE(TVariant("TRUE").ToBoolean());
  EXPECT_FALSE(TVariant("false").ToBoolean());
  // Eight hex digits are taken as a 32-bit pattern, so this is -1 and no overflow, unlike the
  // decimal "3000000000" in the failure test.
  EXPECT_EQ(TVariant("$FFFFFFFF").ToInteger(), -1);
}

TEST(Variant, ConversionFailures) {
  using Conversion = std::function<void(const TVariant&)>;
  // The first member is the type name as it appears in the error message, so it must match the
  // library's wording.
  const std::pair<const char*, Conversion> conversions[] = {
      {"Int64", [](const TVariant& v) { v.ToInt64(); }},
      {"Integer", [](const TVariant& v) { v.ToInteger(); }},
      {"Double", [](const TVariant& v) { v.ToDouble(); }},
      {"Boolean", [](const TVariant& v) { v.ToBoolean(); }},
      {"Date", [](const TVariant& v) { v.ToDateTime(); }},
  };
  for (const auto& [target, convert] : conversions) {
    SCOPED_TRACE(target);
    try {
      convert(TVariant("abc"));
      ADD_FAILURE() << "text converted";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), std::string("Could not convert variant of type (String) into type (") + target + ")");
    }
    try {
      convert(TVariant::Null());
      ADD_FAILURE() << "null converted";
    } catch (const EVariantTypeCastError& e) {
      EXPECT_EQ(e.Message(), std::string("Could not convert variant of type (Null) into type (") + target + ")");
    }
    // EXPECT_THROW also accepts classes derived from the one named, so this fixes only the family
    // of the error.
    EXPECT_THROW(convert(TVariant::FromDispatch(std::make_shared<TObject>())), EVariantError);
    EXPECT_THROW(convert(TVariant::Array({})), EVariantError);
  }
  // 2^40 fits in 64 bits but not in 32. The next lines do the same for the 64-bit limit; NaN has
  // no integer value and is reported as an overflow as well.
  EXPECT_THROW(TVariant(int64_t{1} << 40).ToInteger(), EVariantOverflowError);
  EXPECT_THROW(TVariant(1e300).ToInt64(), EVariantOverflowError);
  EXPECT_THROW(TVariant(std::nan("")).ToInt64(), EVariantOverflowError);
  EXPECT_THROW(TVariant(std::numeric_limits<uint64_t>::max()).ToInt64(), EVariantOverflowError);
  EXPECT_THROW(TVariant("3000000000").ToInteger(), EVariantOverflowError);
  EXPECT_THROW(TVariant(1).Elements(), EVariantError);
  // Text and a number both fail to become an object, but text raises the conversion error and the
  // number the type-cast error.
  EXPECT_THROW(TVariant("x").ToDispatch(), EConvertError);
  EXPECT_THROW(TVariant(1).ToDispatch(), EVariantTypeCastError);
}

TEST(Variant, DatesAndObjects) {
  const TDateTime when = EncodeDateTime(2024, 3, 5, 14, 7, 0, 0);
  EXPECT_EQ(TVariant::FromDate(when).ToDateTime(), when);
  // Parsing may round, so the result is compared within 1e-9 of a day, less than a tenth of a
  // millisecond.
  EXPECT_NEAR(TVariant("3/5/2024 2:07 PM").ToDateTime(), when, 1e-9);
  EXPECT_EQ(TVariant(2.5).ToDateTime(), 2.5);
  EXPECT_EQ(TVariant().ToDateTime(), 0);

  auto object = std::make_shared<TObject>();
  EXPECT_EQ(TVariant::FromDispatch(object).ToDispatch(), object);
  EXPECT_EQ(TVariant().ToDispatch(), nullptr);
  // Null gives a null object here, although it raises in the number and date conversions.
  EXPECT_EQ(TVariant::Null().ToDispatch(), nullptr);
}

TEST(Variant, EqualityByValue) {
  auto object = std::make_shared<TObject>();
  // Numbers compare by value across kinds, and text that reads as a number equals that number.
  // True equals -1, in line with its integer value. Currency 1000 equals the double 0.1 although
  // 0.1 has no exact binary form. Arrays compare element by element under the same rules, so 1
  // matches 1.0 inside them.
  const std::pair<TVariant, TVariant> equal[] = {
      {TVariant(), TVariant()},
      {TVariant::Null(), TVariant::Null()},
      {TVariant(1), TVariant(int64_t{1})},
      {TVariant(1), TVariant(1.0)},
      {TVariant(std::size_t{5}), TVariant(5)},
      {TVariant(int64_t{9007199254740993}), TVariant(int64_t{9007199254740993})},
      {TVariant::FromCurrency(15000), TVariant(1.5)},
      {TVariant::FromCurrency(1000), TVariant(0.1)},
      {TVariant::FromCurrency(20000), TVariant(2)},
      {TVariant::FromDate(2.5), TVariant(2.5)},
      {TVariant(true), TVariant(true)},
      {TVariant(true), TVariant(-1)},
      {TVariant("1.5"), TVariant(1.5)},
      {TVariant(2), TVariant(" 2 ")},
      {TVariant("abc"), TVariant("abc")},
      {TVariant::FromDispatch(object), TVariant::FromDispatch(object)},
      {TVariant::Array({1, "a"}), TVariant::Array({1.0, "a"})},
  };
  for (const auto& [a, b] : equal) {
    SCOPED_TRACE(VarTypeAsText(a.VarType()) + " / " + VarTypeAsText(b.VarType()));
    EXPECT_TRUE(a == b);
    // Both orders are checked because the two operands may be of different kinds and equality must
    // be symmetric.
    EXPECT_TRUE(b == a);
  }
  // -1 and the largest uint64 have the same 64 bits, so a cast to unsigned would wrongly match
  // them. 9007199254740993 is 2^53 + 1 and would round to the double beside it, so integers can't
  // simply be turned into doubles. Text that is no number, like "abc" against 0, is unequal and
  // does not raise.
  const std::pair<TVariant, TVariant> different[] = {
      {TVariant(), TVariant::Null()},
      {TVariant(), TVariant(0)},
      {TVariant(), TVariant("")},
      {TVariant::Null(), TVariant("")},
      {TVariant(1), TVariant(1.5)},
      {TVariant(-1), TVariant(std::numeric_limits<uint64_t>::max())},
      {TVariant(int64_t{9007199254740993}), TVariant(9007199254740992.0)},
      {TVariant::FromCurrency(15001), TVariant(1)},
      {TVariant(true), TVariant(1)},
      {TVariant(true), TVariant(false)},
      {TVariant("abc"), TVariant("ABC")},
      {TVariant("abc"), TVariant(0)},
      {TVariant::FromDispatch(object), TVariant::FromDispatch(std::make_shared<TObject>())},
      {TVariant::Array({1}), TVariant::Array({1, 2})},
      {TVariant::Array({1}), TVariant(1)},
  };
  for (const auto& [a, b] : different) {
    SCOPED_TRACE(VarTypeAsText(a.VarType()) + " / " + VarTypeAsText(b.VarType()));
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(b != a);
  }
}

TEST(Variant, NarrowKindsKeepTheirCodesAndConvertLikeTheirWideKinds) {
  struct Case {
    TVariant value;
    TVarType type;
    const char* text;
    int64_t integer;
  };
  const Case cases[] = {
      {TVariant::FromSmallint(-300), varSmallint, "-300", -300},
      {TVariant::FromSingle(1.1f), varSingle, "1.1", 1},
      {TVariant::FromShortInt(-5), varShortInt, "-5", -5},
      {TVariant::FromByte(200), varByte, "200", 200},
      {TVariant::FromWord(65535), varWord, "65535", 65535},
      {TVariant::FromLongWord(4294967295u), varLongWord, "4294967295", 4294967295},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VarTypeAsText(c.type));
    EXPECT_EQ(c.value.VarType(), c.type);
    EXPECT_TRUE(c.value.IsNumeric());
    EXPECT_EQ(c.value.ToString(), c.text);
    EXPECT_EQ(c.value.ToInt64(), c.integer);
    // The margin is there for 1.1, whose integer column holds 1; the other rows are whole numbers.
    EXPECT_NEAR(c.value.ToDouble(), double(c.integer), 0.2);
    EXPECT_TRUE(c.value.ToBoolean());
    EXPECT_TRUE(c.value == c.value);
  }
  EXPECT_TRUE(TVariant::FromByte(7) == TVariant(7));
  EXPECT_TRUE(TVariant::FromSingle(2.5f) == TVariant(2.5));
  EXPECT_TRUE(TVariant::FromWord(3) == TVariant("3"));
  // 4294967295 is above 2147483647, the largest Integer, and must raise instead of wrapping to -1.
  EXPECT_THROW(TVariant::FromLongWord(4294967295u).ToInteger(), EVariantOverflowError);
}

TEST(Variant, ByReferenceReadsTheSharedCellAsItIsNow) {
  auto cell = std::make_shared<TVariant>(5);
  const TVariant ref = TVariant::ByRef(cell);
  // VarType reports the reference itself, while the conversions, IsNumeric and equality look
  // through it to the cell.
  EXPECT_EQ(ref.VarType(), varByRef | varVariant);
  EXPECT_TRUE(ref.IsByRef());
  EXPECT_EQ(ref.RefCell(), cell);
  EXPECT_EQ(ref.ToInteger(), 5);
  EXPECT_TRUE(ref.IsNumeric());
  *cell = TVariant("text");
  EXPECT_EQ(ref.ToString(), "text");
  EXPECT_EQ(ref.Deref().VarType(), varUString);
  EXPECT_TRUE(ref == TVariant("text"));
  EXPECT_FALSE(ref.IsNumeric());
  // Copying a reference copies the link and not the content: the copy sees the value stored in the
  // cell afterwards.
  TVariant copy = ref;
  *cell = TVariant(true);
  EXPECT_TRUE(copy.ToBoolean());
  EXPECT_EQ(TVariant(1).RefCell(), nullptr);
}

TEST(Variant, ByReferenceWithoutAPlainCellRaises) {
  EXPECT_THROW(TVariant::ByRef(nullptr).ToString(), EVariantError);
  // Only one level of reference is followed. The outer cell holds a reference to the inner one, so
  // reading through it raises, as a null cell does; IsNumeric answers false instead of raising.
  auto inner = std::make_shared<TVariant>(1);
  auto outer = std::make_shared<TVariant>(TVariant::ByRef(inner));
  EXPECT_THROW(TVariant::ByRef(outer).ToInteger(), EVariantError);
  EXPECT_FALSE(TVariant::ByRef(outer).IsNumeric());
}

// Only a text held by the variant itself is read in place: a reference to a text, a number and
// an empty variant have none.
TEST(Variant, StringIfReadsOnlyATextHeldInPlace) {
  const TVariant text("abc");
  // Stops the test on null, since the next line reads through the pointer.
  ASSERT_NE(text.StringIf(), nullptr);
  EXPECT_EQ(*text.StringIf(), "abc");
  // An empty text still gives a pointer; null means that the variant holds no text in place.
  EXPECT_EQ(TVariant(std::string()).StringIf()->size(), 0u);
  for (const TVariant& other : {TVariant(), TVariant(7), TVariant(true),
                                TVariant::ByRef(std::make_shared<TVariant>("abc"))}) {
    EXPECT_EQ(other.StringIf(), nullptr) << other.VarType();
  }
}

TEST(Variant, CopiesAreIndependentValues) {
  TVariant a("first");
  TVariant b = a;
  // Assigning to one variant must leave its earlier copy with the old text and kind.
  a = TVariant(2);
  EXPECT_EQ(b.ToString(), "first");
  EXPECT_EQ(a.ToInteger(), 2);
  TVariant moved = std::move(b);
  // Only the target is read after the move; the test demands nothing of the source.
  EXPECT_EQ(moved.ToString(), "first");
}

}  // namespace
}  // namespace quillon

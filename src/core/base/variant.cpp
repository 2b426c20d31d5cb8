#include "core/base/variant.h"

#include <cmath>
#include <limits>

#include "core/base/convert.h"
#include "core/base/datetime.h"

namespace quillon {

namespace {

// Nearest integer, halves to even, as the run-time library rounds; false when out of range.
bool RoundToInt64(double value, int64_t& out) {
  if (!std::isfinite(value)) return false;
  const double floor = std::floor(value);
  const double diff = value - floor;
  double rounded = floor;
  // Working from the floor makes one rule serve both signs: 2.5 has the even floor 2 and stays 2,
  // 3.5 goes from 3 to 4, and -2.5 has the odd floor -3 and becomes -2.
  if (diff > 0.5 || (diff == 0.5 && std::fmod(floor, 2.0) != 0)) rounded = floor + 1;
  // The cast below is undefined for values outside int64_t, so the range is tested first. The
  // upper bound is exclusive because 2^63 is a double, while the largest int64_t is not.
  if (rounded < -9223372036854775808.0 || rounded >= 9223372036854775808.0) return false;
  out = static_cast<int64_t>(rounded);
  return true;
}

// Rounds a currency value to a whole number, halves to even, in integers only, so no digit is lost
// in a double. 25000 (2.5) gives 2 and 35000 gives 4.
int64_t RoundCurrency(int64_t scaled) {
  int64_t quotient = scaled / 10000;
  const int64_t remainder = scaled % 10000;
  const int64_t magnitude = remainder < 0 ? -remainder : remainder;
  // The direction comes from scaled, not from the quotient, which has lost its sign when it is 0:
  // -6000 has quotient 0 and must become -1.
  if (magnitude > 5000 || (magnitude == 5000 && quotient % 2 != 0)) quotient += scaled < 0 ? -1 : 1;
  return quotient;
}

[[noreturn]] void Overflow() { throw EVariantOverflowError("Variant overflow"); }

// The kinds that operator== compares by value. Booleans and dates belong here although IsNumeric
// leaves them out. A kind added here also needs a matching case in the view lambda of operator==,
// whose default reads a double.
bool IsNumberKind(TVarType type) {
  switch (type) {
    case varSmallint: case varInteger: case varSingle: case varDouble: case varCurrency: case varDate:
    case varBoolean: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
    case varUInt64:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The flags are masked off before the lookup, so varArray | varVariant gives "Array Variant". A
// by-reference variant gets the name of its base type, with no mark of the reference.
std::string VarTypeAsText(uint16_t varType) {
  std::string name;
  switch (varType & varTypeMask) {
    case varEmpty: name = "Empty"; break;
    case varNull: name = "Null"; break;
    case varSmallint: name = "Smallint"; break;
    case varInteger: name = "Integer"; break;
    case varSingle: name = "Single"; break;
    case varDouble: name = "Double"; break;
    case varCurrency: name = "Currency"; break;
    case varDate: name = "Date"; break;
    case varOleStr: name = "OleStr"; break;
    case varDispatch: name = "Dispatch"; break;
    case varError: name = "Error"; break;
    case varBoolean: name = "Boolean"; break;
    case varVariant: name = "Variant"; break;
    case varUnknown: name = "Unknown"; break;
    case varShortInt: name = "ShortInt"; break;
    case varByte: name = "Byte"; break;
    case varWord: name = "Word"; break;
    case varLongWord: name = "LongWord"; break;
    case varInt64: name = "Int64"; break;
    case varUInt64: name = "UInt64"; break;
    case varString: case varUString: name = "String"; break;
    default:
      name = '$';
      name += IntToHex(uint32_t(varType & varTypeMask), 4);
      break;
  }
  if ((varType & varArray) != 0) name.insert(0, "Array ");
  return name;
}

TVariant TVariant::Null() {
  TVariant v;
  v.type_ = varNull;
  return v;
}

// Goes through the double constructor so that the storage holds a double, then changes only the
// type code.
TVariant TVariant::FromDate(double value) {
  TVariant v(value);
  v.type_ = varDate;
  return v;
}

// The storage is the same int64_t as for an Int64; only the type code says that it counts
// ten-thousandths, so 1.5 is passed as 15000.
TVariant TVariant::FromCurrency(int64_t scaledBy10000) {
  TVariant v(scaledBy10000);
  v.type_ = varCurrency;
  return v;
}

TVariant TVariant::FromDispatch(std::shared_ptr<IInterface> object) {
  TVariant v;
  v.type_ = varDispatch;
  v.value_ = std::move(object);
  return v;
}

// The vector is const and held by a shared pointer, so copies of the variant share one set of
// elements instead of duplicating them.
TVariant TVariant::Array(std::vector<TVariant> elements) {
  TVariant v;
  v.type_ = TVarType(varArray | varVariant);
  v.value_ = std::make_shared<const std::vector<TVariant>>(std::move(elements));
  return v;
}

// Fits only type codes whose readers expect an int64_t in the storage. Its callers pass integers
// of at most 32 bits, so even the largest LongWord, 4294967295, is kept exactly.
TVariant TVariant::OfKind(TVarType type, int64_t value) {
  TVariant v(value);
  v.type_ = type;
  return v;
}

TVariant TVariant::FromSmallint(int16_t value) { return OfKind(varSmallint, value); }
TVariant TVariant::FromShortInt(int8_t value) { return OfKind(varShortInt, value); }
TVariant TVariant::FromByte(uint8_t value) { return OfKind(varByte, value); }
TVariant TVariant::FromWord(uint16_t value) { return OfKind(varWord, value); }
TVariant TVariant::FromLongWord(uint32_t value) { return OfKind(varLongWord, value); }

TVariant TVariant::FromSingle(float value) {
  TVariant v(double{value});
  v.type_ = varSingle;
  return v;
}

// The cell is not examined here; a null cell, or one holding a reference, raises only when Deref
// reads it.
TVariant TVariant::ByRef(std::shared_ptr<TVariant> cell) {
  TVariant v;
  v.type_ = TVarType(varByRef | varVariant);
  v.value_ = std::move(cell);
  return v;
}

// Follows one level only. Refusing a reference to a reference keeps the recursive calls made
// through Deref finite, even if a cell came to hold a reference to itself. The result refers to
// the cell's content or to this variant, so it must not outlive either.
const TVariant& TVariant::Deref() const {
  if (!IsByRef()) return *this;
  const auto* cell = std::get_if<std::shared_ptr<TVariant>>(&value_);
  if (!cell || !*cell) throw EVariantError("Variant reference has no value");
  if ((*cell)->IsByRef()) throw EVariantError("Variant reference to a reference");
  return **cell;
}

std::shared_ptr<TVariant> TVariant::RefCell() const {
  const auto* cell = std::get_if<std::shared_ptr<TVariant>>(&value_);
  return cell ? *cell : nullptr;
}

// Looks into the cell by hand because Deref can throw, which would end the program inside a
// noexcept method. A reference without a usable cell answers false.
bool TVariant::IsNumeric() const noexcept {
  if (IsByRef()) {
    const auto* cell = std::get_if<std::shared_ptr<TVariant>>(&value_);
    return cell && *cell && !(*cell)->IsByRef() && (*cell)->IsNumeric();
  }
  return IsNumberKind(type_) && type_ != varBoolean && type_ != varDate;
}

// The source kind decides the exception class: text raises EConvertError, and the other kinds
// EVariantTypeCastError. Because it never returns, callers may end a switch branch with it and
// need no return value.
void TVariant::CastError(TVarType target) const {
  const std::string message =
      "Could not convert variant of type (" + VarTypeAsText(type_) + ") into type (" + VarTypeAsText(target) + ")";
  if (type_ == varUString) throw EConvertError(message);
  throw EVariantTypeCastError(message);
}

// Leaves out untouched when it answers false.
bool TVariant::TryToString(std::string& out) const {
  if (IsByRef()) return Deref().TryToString(out);
  switch (type_) {
    case varEmpty:
    case varNull: out.clear(); return true;
    case varBoolean: out = std::get<bool>(value_) ? "True" : "False"; return true;
    case varSmallint: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInteger:
    case varInt64: out = IntToStr(std::get<int64_t>(value_)); return true;
    // A Single is stored widened to double, where 0.1f reads 0.100000001490116. Seven digits keep
    // that widening noise out of the text.
    case varSingle: out = FloatToStrF(std::get<double>(value_), ffGeneral, 7, 0); return true;
    case varUInt64: out = UIntToStr(std::get<uint64_t>(value_)); return true;
    case varDouble: out = FloatToStr(std::get<double>(value_)); return true;
    case varCurrency: out = CurrToStr(std::get<int64_t>(value_)); return true;
    case varDate: out = DateTimeToStr(std::get<double>(value_)); return true;
    case varUString: out = std::get<std::string>(value_); return true;
    default: return false;
  }
}

std::string TVariant::ToString() const {
  std::string out;
  if (!TryToString(out)) CastError(varUString);
  return out;
}

int64_t TVariant::ToInt64() const {
  if (IsByRef()) return Deref().ToInt64();
  int64_t result;
  switch (type_) {
    case varEmpty: return 0;
    case varBoolean: return std::get<bool>(value_) ? -1 : 0;
    case varSmallint: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInteger:
    case varInt64: return std::get<int64_t>(value_);
    case varUInt64: {
      const uint64_t u = std::get<uint64_t>(value_);
      if (u > uint64_t(std::numeric_limits<int64_t>::max())) Overflow();
      return int64_t(u);
    }
    case varCurrency: return RoundCurrency(std::get<int64_t>(value_));
    case varSingle:
    case varDouble:
    case varDate:
      if (!RoundToInt64(std::get<double>(value_), result)) Overflow();
      return result;
    case varUString: {
      const std::string& text = std::get<std::string>(value_);
      // Integer text is tried first because a double has 53 significant bits: 9007199254740993
      // would lose its last digit on the way through one. Other numeric text, such as "2.5", is
      // then parsed as floating point and rounded, here to 2.
      if (TryStrToInt64(text, result)) return result;
      double number;
      if (!TryStrToFloat(text, number)) CastError(varInt64);
      if (!RoundToInt64(number, result)) Overflow();
      return result;
    }
    default: CastError(varInt64);
  }
}

int32_t TVariant::ToInteger() const {
  if (IsByRef()) return Deref().ToInteger();
  if (type_ == varUString) {
    int value;
    if (TryStrToInt(std::get<std::string>(value_), value)) return value;
    double number;
    // The parsed number is only a test, so that the error names Integer as the target; ToInt64
    // below parses the text again and does the rounding.
    if (!TryStrToFloat(std::get<std::string>(value_), number)) CastError(varInteger);
  }
  if (type_ == varNull || type_ == varDispatch || IsArray()) CastError(varInteger);
  const int64_t value = ToInt64();
  // The range is tested after rounding: 2147483647.4 becomes 2147483647 and passes, while
  // 2147483647.5 rounds to the even 2147483648 and overflows.
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) Overflow();
  return int32_t(value);
}

double TVariant::ToDouble() const {
  if (IsByRef()) return Deref().ToDouble();
  switch (type_) {
    case varEmpty: return 0;
    case varBoolean: return std::get<bool>(value_) ? -1 : 0;
    case varSmallint: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInteger:
    case varInt64: return double(std::get<int64_t>(value_));
    case varUInt64: return double(std::get<uint64_t>(value_));
    case varCurrency: return double(std::get<int64_t>(value_)) / 10000.0;
    case varSingle:
    case varDouble:
    case varDate: return std::get<double>(value_);
    case varUString: {
      const std::string& text = std::get<std::string>(value_);
      double number;
      if (TryStrToFloat(text, number)) return number;
      int64_t integer;
      if (TryStrToInt64(text, integer)) return double(integer);  // "$FF"
      CastError(varDouble);
    }
    default: CastError(varDouble);
  }
}

bool TVariant::ToBoolean() const {
  if (IsByRef()) return Deref().ToBoolean();
  switch (type_) {
    case varEmpty: return false;
    case varBoolean: return std::get<bool>(value_);
    case varSmallint: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInteger:
    case varInt64:
    // Currency is tested in its scaled form, so the smallest amount, 0.0001 (stored as 1), is
    // already true, although ToInt64 would round it to 0.
    case varCurrency: return std::get<int64_t>(value_) != 0;
    case varUInt64: return std::get<uint64_t>(value_) != 0;
    case varSingle:
    case varDouble:
    case varDate: return std::get<double>(value_) != 0;
    case varUString: {
      const std::string& text = std::get<std::string>(value_);
      bool value;
      if (TryStrToBool(text, value)) return value;
      int64_t integer;
      if (TryStrToInt64(text, integer)) return integer != 0;  // "$FF"
      CastError(varBoolean);
    }
    default: CastError(varBoolean);
  }
}

double TVariant::ToDateTime() const {
  if (IsByRef()) return Deref().ToDateTime();
  if (type_ == varUString) {
    TDateTime value;
    if (!TryStrToDateTime(std::get<std::string>(value_), value)) CastError(varDate);
    return value;
  }
  if (type_ == varNull || type_ == varDispatch || IsArray()) CastError(varDate);
  return ToDouble();
}

std::shared_ptr<IInterface> TVariant::ToDispatch() const {
  if (IsByRef()) return Deref().ToDispatch();
  if (type_ == varEmpty || type_ == varNull) return nullptr;
  if (type_ != varDispatch) CastError(varDispatch);
  return std::get<std::shared_ptr<IInterface>>(value_);
}

// The reference points into the shared vector and stays valid only while some variant still holds
// that vector.
const std::vector<TVariant>& TVariant::Elements() const {
  if (IsByRef()) return Deref().Elements();
  if (!IsArray()) throw EVariantError("Variant is not an array");
  return *std::get<Elements_>(value_);
}

namespace {

// Equality of two numeric variants of possibly different kinds, exact where the kinds allow.
struct NumberView {
  // The kind tells which field counts: i for Signed and for Currency (scaled by 10000), u for
  // Unsigned, d for Float.
  enum Kind { Signed, Unsigned, Currency, Float } kind;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;
};

// Float is handled first, then Currency, then the integer kinds, so each later branch may assume
// that the earlier kinds are absent.
bool NumbersEqual(const NumberView& a, const NumberView& b) {
  using K = NumberView::Kind;
  if (a.kind == K::Float || b.kind == K::Float) {
    auto asLong = [](const NumberView& n) -> long double {
      switch (n.kind) {
        case K::Signed: return (long double)n.i;
        case K::Unsigned: return (long double)n.u;
        // The division is done in double on purpose: 1000 / 10000.0 gives the same double as 0.1,
        // so the two compare equal. A quotient in a wider long double would lie closer to one
        // tenth and differ.
        case K::Currency: return (long double)(double(n.i) / 10000.0);
        default: return (long double)n.d;
      }
    };
    return asLong(a) == asLong(b);
  }
  if (a.kind == K::Currency || b.kind == K::Currency) {
    if (a.kind == K::Currency && b.kind == K::Currency) return a.i == b.i;
    const NumberView& c = a.kind == K::Currency ? a : b;
    const NumberView& n = a.kind == K::Currency ? b : a;
    // An amount with a fraction equals no integer, so 15000 (1.5) stops here. Otherwise the
    // division below is exact.
    if (c.i % 10000 != 0) return false;
    const int64_t whole = c.i / 10000;
    return n.kind == K::Signed ? n.i == whole : (whole >= 0 && uint64_t(whole) == n.u);
  }
  if (a.kind == K::Unsigned && b.kind == K::Unsigned) return a.u == b.u;
  if (a.kind == K::Signed && b.kind == K::Signed) return a.i == b.i;
  const NumberView& s = a.kind == K::Signed ? a : b;
  const NumberView& u = a.kind == K::Signed ? b : a;
  // The sign is tested before the cast, since -1 as uint64_t would equal 18446744073709551615.
  return s.i >= 0 && uint64_t(s.i) == u.u;
}

}  // namespace

bool TVariant::operator==(const TVariant& other) const {
  if (IsByRef() || other.IsByRef()) return Deref() == other.Deref();
  // Called only for kinds that pass IsNumberKind, which leaves Single, Double and Date for the
  // default branch. For another kind, std::get<double> would throw.
  auto view = [](const TVariant& v) {
    NumberView n{NumberView::Signed};
    switch (v.type_) {
      case varBoolean: n.i = std::get<bool>(v.value_) ? -1 : 0; break;
      case varSmallint: case varShortInt: case varByte: case varWord: case varLongWord:
      case varInteger: case varInt64: n.i = std::get<int64_t>(v.value_); break;
      case varUInt64: n.kind = NumberView::Unsigned; n.u = std::get<uint64_t>(v.value_); break;
      case varCurrency: n.kind = NumberView::Currency; n.i = std::get<int64_t>(v.value_); break;
      default: n.kind = NumberView::Float; n.d = std::get<double>(v.value_); break;
    }
    return n;
  };
  const bool numberHere = IsNumberKind(type_);
  const bool numberThere = IsNumberKind(other.type_);
  if (numberHere && numberThere) {
    // Booleans equal Booleans; against numbers they count as -1 and 0.
    return NumbersEqual(view(*this), view(other));
  }
  if (type_ == varUString && other.type_ == varUString) {
    return std::get<std::string>(value_) == std::get<std::string>(other.value_);
  }
  // Text that does not parse makes the two unequal and raises nothing. Here the text counts as a
  // number, while two texts compare as strings: "1.0" equals the Integer 1 but not the text "1".
  if ((type_ == varUString && numberThere) || (numberHere && other.type_ == varUString)) {
    const TVariant& text = type_ == varUString ? *this : other;
    const TVariant& number = type_ == varUString ? other : *this;
    double parsed;
    if (!TryStrToFloat(std::get<std::string>(text.value_), parsed)) return false;
    NumberView n{NumberView::Float};
    n.d = parsed;
    return NumbersEqual(n, view(number));
  }
  // From here on different kinds are unequal, so empty equals neither null nor 0 nor an empty
  // text.
  if (type_ != other.type_) return false;
  switch (type_) {
    case varEmpty:
    case varNull: return true;
    case varDispatch:
      return std::get<std::shared_ptr<IInterface>>(value_) == std::get<std::shared_ptr<IInterface>>(other.value_);
    default:
      // Vector equality compares the sizes, then calls this operator for each pair, so the
      // cross-kind rules hold inside arrays too: an array holding 1 equals one holding "1".
      if (IsArray()) return Elements() == other.Elements();
      return false;
  }
}

}  // namespace quillon

/*
 * Decides, one found entry at a time, whether it passes a filter on contents, path, attributes,
 * date or size. Prepare comes first and leaves the expanded text or date in expanded_, which
 * TestMatch then reads for each entry; the attribute and size filters need no preparation. A
 * changed search text or date text therefore counts only after the next Prepare, while settings
 * such as case, granularity and units are read afresh at each test.
 */
#include "core/variables/filesets/fileset_filters.h"

#include <algorithm>
#include <cmath>

#include "core/base/format.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/variant.h"
#include "core/utils/file_reader.h"
#include "core/utils/regular_expression.h"
#include "core/variables/action_internal.h"
#include "core/variables/filesets/fileset_scripting.h"
#include "core/variables/filesets/packed_file_time.h"

namespace quillon {

// Relies on enumerations that run from 0 without gaps: with a Count of 3, ordinals 0 to 2 pass and
// 3 raises.
template <class E>
E CheckedEnumValue(int64_t ordinal) {
  const TEnumTypeInfo& info = EnumInfo<E>();
  if (ordinal < 0 || ordinal >= info.Count()) {
    throw ERangeError(Format("Value %d is out of range for %s", {ordinal, info.Name()}));
  }
  return static_cast<E>(ordinal);
}

// The template body is visible only in this source file, so an enumeration used from elsewhere
// needs its own instantiation here or the program does not link.
template TFileSetQuoteType CheckedEnumValue<TFileSetQuoteType>(int64_t);
template TFileSetSepType CheckedEnumValue<TFileSetSepType>(int64_t);
template TFileSetSorting CheckedEnumValue<TFileSetSorting>(int64_t);
template TFilterWhen CheckedEnumValue<TFilterWhen>(int64_t);
template TFileDateAttrib CheckedEnumValue<TFileDateAttrib>(int64_t);
template TSizeCompare CheckedEnumValue<TSizeCompare>(int64_t);
template TFileSizeUnits CheckedEnumValue<TFileSizeUnits>(int64_t);

namespace {

bool ContainsText(std::string_view text, std::string_view sub, bool caseSensitive) {
  if (caseSensitive) return text.find(sub) != std::string_view::npos;
  return std::search(text.begin(), text.end(), sub.begin(), sub.end(), [](char a, char b) {
           return ToLowerAscii(a) == ToLowerAscii(b);
         }) != text.end();
}

// Cuts every byte up to 32, so tabs and line ends go too. The unsigned cast keeps bytes from 128
// up, as in UTF-8 text, from counting as negative and being cut.
std::string TrimBlanks(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  return std::string(text);
}

// Both text filters expand under one property name; without an action the text stands as written.
bool ExpandCompareText(const std::shared_ptr<IKWActionInternal>& action, const std::string& text,
                       std::string& expanded) {
  if (!action) {
    expanded = text;
    return true;
  }
  return action->TryExpandExpression("FilterContains, Search Text", text, expanded, false);
}

// The order fixes the four positions of attribs_, and the flags array in TestMatch must follow it.
constexpr char kAttribLetters[] = "RSHA";

// Seconds since 1899-12-30, rounded half to even.
int64_t WholeSeconds(TDateTime value) { return static_cast<int64_t>(std::nearbyint(value * 86400.0)); }

// Goes through the packed form so that created and accessed times get the same resolution as
// entry.Time, which is already packed. A missing time becomes -1, one day before the zero date.
TDateTime PackedOrMinusOne(bool has, int64_t unixSeconds) {
  if (!has) return -1;
  const int32_t packed = PackFileTime(unixSeconds);
  return packed == -1 ? -1 : PackedFileTimeToDateTime(packed);
}

}  // namespace

QUILLON_IMPLEMENT_CLASS(TKWFileSetFilter) {}

QUILLON_IMPLEMENT_CLASS(TKWFileSetFilterBase) {
  c.Property("FilterTypeName", [](const TKWFileSetFilterBase& f) { return f.GetTypeName(); });
}

std::shared_ptr<IInterface> TKWFileSetFilterBase::GetDispatch() { return ScriptObjectOf(*this); }

// Contains.

QUILLON_IMPLEMENT_CLASS(TKWFileSetFilterContains) {
  c.Property("CompareText", &TKWFileSetFilterContains::compareText_);
  c.Property("CaseSensitive", &TKWFileSetFilterContains::caseSensitive_).Default(false);
}

bool TKWFileSetFilterContains::Prepare(const std::shared_ptr<IKWActionInternal>& action) {
  return ExpandCompareText(action, compareText_, expanded_);
}

bool TKWFileSetFilterContains::TestMatch(const TFileSetSearchRec& entry, const std::string& dir) {
  // Without a search text every entry passes, folders included, and no file is read.
  if (expanded_.empty()) return true;
  if (entry.Attr & TFileSetSearchRec::kDirectory) return false;
  // The two parts are joined as they are, so dir must end with its separator.
  return ContainsText(TFileReader::LoadFromFile(dir + entry.Name), expanded_, caseSensitive_);
}

// Path Contains.

QUILLON_IMPLEMENT_CLASS(TKWFileSetFilterPathContains) {
  c.Property("CompareText", &TKWFileSetFilterPathContains::compareText_);
  c.Property("CaseSensitive", &TKWFileSetFilterPathContains::caseSensitive_).Default(false);
  c.Property("IsRegExp", &TKWFileSetFilterPathContains::isRegExp_).Default(false);
}

TKWFileSetFilterPathContains::TKWFileSetFilterPathContains() = default;
TKWFileSetFilterPathContains::~TKWFileSetFilterPathContains() = default;

bool TKWFileSetFilterPathContains::Prepare(const std::shared_ptr<IKWActionInternal>& action) {
  return ExpandCompareText(action, compareText_, expanded_);
}

bool TKWFileSetFilterPathContains::TestMatch(const TFileSetSearchRec& entry, const std::string& dir) {
  if (expanded_.empty()) return true;
  const std::string subject = dir + entry.Name;
  if (!isRegExp_) return ContainsText(subject, expanded_, caseSensitive_);
  // Compiling waits until the first test, so a faulty expression raises here and not in Prepare.
  // The text and case setting are noted only after compiling succeeds, so a failed expression is
  // tried again at the next entry.
  if (!regex_ || regexText_ != expanded_ || regexCaseSensitive_ != caseSensitive_) {
    regex_ = RegEx::NewRegularExpression(
        expanded_, caseSensitive_ ? RegExOptions{} : RegExOptions{RegExOption::IgnoreCase});
    regexText_ = expanded_;
    regexCaseSensitive_ = caseSensitive_;
  }
  return regex_->IsMatch(subject);
}

// Attributes.

QUILLON_IMPLEMENT_CLASS(TKWFileSetFilterAttribs) {
  c.Property(
      "Attribs", [](const TKWFileSetFilterAttribs& f) { return f.attribs_; },
      [](TKWFileSetFilterAttribs& f, const std::string& value) { f.SetAttribs(value); });
}

// Later letters overwrite earlier ones at the same position: "hR" gives "R.h." and "Rr" gives
// "r...". The result is always four characters long, which TestMatch relies on when it indexes.
void TKWFileSetFilterAttribs::SetAttribs(const std::string& value) {
  std::string positions = "....";
  for (char c : value) {
    const char upper = ToUpperAscii(c);
    for (size_t i = 0; i < 4; ++i) {
      if (kAttribLetters[i] == upper) positions[i] = c;
    }
  }
  attribs_ = positions;
}

bool TKWFileSetFilterAttribs::TestMatch(const TFileSetSearchRec& entry, const std::string&) {
  const uint32_t flags[4] = {TFileSetSearchRec::kReadOnly, TFileSetSearchRec::kSysFile, TFileSetSearchRec::kHidden,
                             TFileSetSearchRec::kArchive};
  for (size_t i = 0; i < 4; ++i) {
    const bool set = (entry.Attr & flags[i]) != 0;
    if (attribs_[i] == kAttribLetters[i] && !set) return false;
    if (attribs_[i] == ToLowerAscii(kAttribLetters[i]) && set) return false;
  }
  return true;
}

// Date/Time.

QUILLON_IMPLEMENT_CLASS(TKWFileSetFilterDate) {
  c.Property("TheDateTime", &TKWFileSetFilterDate::theDateTime_).TypeName("TDateTime");
  c.Property("TheDateTimeAsStr", &TKWFileSetFilterDate::theDateTimeAsStr_);
  c.Property("When", &TKWFileSetFilterDate::when_).Default(swBefore);
  c.Property("Granularity", &TKWFileSetFilterDate::granularity_).Default(0);
  c.Property("FileDateAttrib", &TKWFileSetFilterDate::fileDateAttrib_).Default(daCreated);
}

bool TKWFileSetFilterDate::Prepare(const std::shared_ptr<IKWActionInternal>& action) {
  // Cleared first so that no date from an earlier preparation survives; 0 makes TestMatch fall
  // back to theDateTime_.
  expanded_ = 0;
  const std::string text = TrimBlanks(theDateTimeAsStr_);
  if (!action) {
    // Nothing to expand through: a text that reads as a date applies, anything else fails.
    return text.empty() || TryStrToDateTime(text, expanded_);
  }
  // Matches a text that is nothing but one reference, such as %BuildDate% or $(BuildDate), and
  // captures the name. A variable holding a real date is then used directly, without a detour
  // through text; any other value falls through to the normal expansion.
  static const std::string kVariableReference = R"(^(?:%|\$\()([^%.!)]+)(?:%|\))$)";
  if (auto match = RegEx::Match(text, kVariableReference, RegExOptions{RegExOption::IgnoreCase});
      match && match->Success()) {
    const TVariant value = action->GetVariableValue(match->Groups()->Item(1)->Value());
    if (value.VarType() == varDate) {
      expanded_ = value.ToDouble();
      return true;
    }
  }
  std::string expandedText;
  if (!action->TryExpandExpression("Date/Time as string", theDateTimeAsStr_, expandedText, false)) return false;
  // An empty result counts as success and leaves 0 in place, so theDateTime_ applies.
  if (expandedText.empty()) return true;
  try {
    const TDateTime value = StrToDateTime(expandedText);
    expanded_ = value;
    action->SendMessage("Date filter using date: " + DateTimeToStr(value), TStatusTag::Information);
    return true;
  } catch (const std::exception& e) {
    action->SendMessage(std::string("Error converting string to date/time: ") + e.what(), TStatusTag::Error);
    return false;
  }
}

bool TKWFileSetFilterDate::TestMatch(const TFileSetSearchRec& entry, const std::string&) {
  const TDateTime d = expanded_ != 0 ? expanded_ : theDateTime_;
  // Granularity is in seconds and a TDateTime counts days. It widens all three comparisons: with
  // 60 and a date at noon, Before accepts up to 12:01:00, After from 11:59:00, and Equal the range
  // between, bounds included.
  const TDateTime span = granularity_ / 86400.0;
  TDateTime f = -1;
  switch (fileDateAttrib_) {
    case daCreated: f = PackedOrMinusOne(entry.HasCreationTime, entry.CreationTimeUtc); break;
    case daModified: f = entry.Time == -1 ? -1 : PackedFileTimeToDateTime(entry.Time); break;
    case daAccessed: f = PackedOrMinusOne(true, entry.LastAccessTimeUtc); break;
  }
  // Whole seconds are compared because a second is not an exact fraction of a day in floating
  // point, and Equal with a granularity of 0 could otherwise miss.
  const int64_t lo = WholeSeconds(d - span), hi = WholeSeconds(d + span), at = WholeSeconds(f);
  switch (when_) {
    case swBefore: return at <= hi;
    case swAfter: return at >= lo;
    case swEqual: return at >= lo && at <= hi;
  }
  return false;
}

// Size.

QUILLON_IMPLEMENT_CLASS(TKWFileSetFilterSize) {
  c.Property("Size", &TKWFileSetFilterSize::size_).Default(0);
  c.Property("CompareBy", &TKWFileSetFilterSize::compareBy_).Default(scLess);
  c.Property("Units", &TKWFileSetFilterSize::units_).Default(fsuBytes);
}

bool TKWFileSetFilterSize::TestMatch(const TFileSetSearchRec& entry, const std::string&) {
  double value = static_cast<double>(entry.Size);
  // The ordinal of the unit is the number of divisions by 1024, at most three. The fraction is
  // kept: 1536 bytes at ordinal 1 give 1.5, which is more than 1, less than 2 and equal to
  // neither. Dividing by a power of two adds no rounding, so the exact comparison for scEqual
  // holds.
  for (int i = 0; i < static_cast<int>(units_) && i < 3; ++i) value /= 1024.0;
  switch (compareBy_) {
    case scLess: return value < size_;
    case scMore: return value > size_;
    case scEqual: return value == size_;
  }
  return false;
}

}  // namespace quillon

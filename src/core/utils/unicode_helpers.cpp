/*
 * Answers which code pages are known and how each is described, from one constant table.
 * KnownCodePages copies the numbers in table order, while CodePageToString finds a number by
 * binary search and cuts the description out of the stored name with a regular expression. Both
 * depend on the table's ascending order, and neither keeps state between calls.
 */
#include "core/utils/unicode_helpers.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "core/utils/regular_expression.h"

namespace quillon {

namespace {

// CodePageToString returns only what stands in the parentheses of name, so the leading number and
// its padding do not reach callers.
struct TCodePageName {
  int codePage;
  std::string_view name;  // as the system names it: the number, then the description in parentheses
};

// Sorted by code page.
constexpr TCodePageName kCodePageNames[] = {
    {37, "37    (IBM EBCDIC - U.S./Canada)"},
    {437, "437   (OEM - United States)"},
    {500, "500   (IBM EBCDIC - International)"},
    {708, "708   (Arabic - ASMO)"},
    {720, "720   (Arabic - Transparent ASMO)"},
    {737, "737   (OEM - Greek 437G)"},
    {775, "775   (OEM - Baltic)"},
    {850, "850   (OEM - Multilingual Latin I)"},
    {852, "852   (OEM - Latin II)"},
    {855, "855   (OEM - Cyrillic)"},
    {857, "857   (OEM - Turkish)"},
    {858, "858   (OEM - Multilingual Latin I + Euro)"},
    {860, "860   (OEM - Portuguese)"},
    {861, "861   (OEM - Icelandic)"},
    {862, "862   (OEM - Hebrew)"},
    {863, "863   (OEM - Canadian French)"},
    {864, "864   (OEM - Arabic)"},
    {865, "865   (OEM - Nordic)"},
    {866, "866   (OEM - Russian)"},
    {869, "869   (OEM - Modern Greek)"},
    {874, "874   (ANSI/OEM - Thai)"},
    {875, "875   (IBM EBCDIC - Modern Greek)"},
    {932, "932   (ANSI/OEM - Japanese Shift-JIS)"},
    {936, "936   (ANSI/OEM - Simplified Chinese GBK)"},
    {949, "949   (ANSI/OEM - Korean)"},
    {950, "950   (ANSI/OEM - Traditional Chinese Big5)"},
    {1026, "1026  (IBM EBCDIC - Turkish (Latin-5))"},
    {1250, "1250  (ANSI - Central Europe)"},
    {1251, "1251  (ANSI - Cyrillic)"},
    {1252, "1252  (ANSI - Latin I)"},
    {1253, "1253  (ANSI - Greek)"},
    {1254, "1254  (ANSI - Turkish)"},
    {1255, "1255  (ANSI - Hebrew)"},
    {1256, "1256  (ANSI - Arabic)"},
    {1257, "1257  (ANSI - Baltic)"},
    {1258, "1258  (ANSI/OEM - Viet Nam)"},
    {1361, "1361  (Korean - Johab)"},
    {10000, "10000 (MAC - Roman)"},
    {10007, "10007 (MAC - Cyrillic)"},
    {20127, "20127 (US-ASCII)"},
    {20866, "20866 (Russian - KOI8-R)"},
    {21866, "21866 (Ukrainian - KOI8-U)"},
    {28591, "28591 (ISO 8859-1 Latin I)"},
    {28592, "28592 (ISO 8859-2 Central Europe)"},
    {28593, "28593 (ISO 8859-3 Latin 3)"},
    {28594, "28594 (ISO 8859-4 Baltic)"},
    {28595, "28595 (ISO 8859-5 Cyrillic)"},
    {28596, "28596 (ISO 8859-6 Arabic)"},
    {28597, "28597 (ISO 8859-7 Greek)"},
    {28598, "28598 (ISO 8859-8 Hebrew: Visual Ordering)"},
    {28599, "28599 (ISO 8859-9 Latin 5)"},
    {28605, "28605 (ISO 8859-15 Latin 9)"},
    {50220, "50220 (ISO-2022 Japanese with no halfwidth Katakana)"},
    {51932, "51932 (EUC-Japanese)"},
    {51949, "51949 (EUC-Korean)"},
    {52936, "52936 (HZ-GB2312 Simplified Chinese)"},
    {54936, "54936 (GB18030 Simplified Chinese (4 Byte))"},
    {65000, "65000 (UTF-7)"},
    {65001, "65001 (UTF-8)"},
};

}  // namespace

// The ascending order comes straight from the table, since nothing is sorted here.
std::vector<int> TUnicodeUtils::KnownCodePages() {
  std::vector<int> pages;
  for (const TCodePageName& entry : kCodePageNames) pages.push_back(entry.codePage);
  return pages;
}

std::string TUnicodeUtils::CodePageToString(int codePage) {
  const auto* end = std::end(kCodePageNames);
  // Binary search needs the rows sorted by codePage; a row added out of place could hide itself or
  // others.
  const auto* found = std::lower_bound(std::begin(kCodePageNames), end, codePage,
                                       [](const TCodePageName& entry, int cp) { return entry.codePage < cp; });
  // The search stops at the first row not below the number, so a gap must be told from a hit: 1000
  // stops at 1026 and gives "unknown". 70000 reaches end, which has to be tested before found is
  // read.
  if (found == end || found->codePage != codePage) return "unknown";
  // The greedy .* runs to the last closing parenthesis, so nested ones survive: 1026 gives "IBM
  // EBCDIC - Turkish (Latin-5)". Item 1 is the captured text without the outer parentheses.
  const auto group = RegEx::Match(found->name, "\\((.*)\\)")->Groups()->Item(1);
  return group ? group->Value() : std::string();
}

}  // namespace quillon

/*
 * Sorts views of lines rather than copies of them. Execute gets the text through SourceText,
 * splits it into string_views, has SortTextLines rearrange them and joins them into a new string
 * for the output variable. The loaded text must therefore stay alive and unchanged until the
 * joining is done. Every order but the random one is a three-way comparison given to SortBy, which
 * applies the direction.
 */
#include "plugins/file/text/sort_action.h"

#include <algorithm>
#include <random>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "core/utils/natural_sort.h"
#include "plugins/file/text/text_file_bytes.h"
#include "plugins/file/text/text_lines.h"

namespace quillon {

namespace {

// Gives -1, 0 or 1. "Zebra" against "apple" compares 'z' with 'a' and gives 1, whereas the
// case-sensitive order puts "Zebra" first.
int CompareIgnoringAsciiCase(std::string_view left, std::string_view right) {
  const std::size_t common = std::min(left.size(), right.size());
  for (std::size_t i = 0; i < common; ++i) {
    // Taken as unsigned so that bytes from 0x80 up come after ASCII even where char is signed, as
    // string_view::compare also has it.
    const auto l = static_cast<unsigned char>(ToLowerAscii(left[i]));
    const auto r = static_cast<unsigned char>(ToLowerAscii(right[i]));
    if (l != r) return l < r ? -1 : 1;
  }
  // When the common part is equal the shorter line goes first, "file" before "file1". Zero means
  // equal apart from case, as for "ABC" and "abc".
  return left.size() < right.size() ? -1 : (left.size() > right.size() ? 1 : 0);
}

// Descending swaps the arguments instead of negating the test: std::sort needs a strict ordering,
// and a negated test would be true for equal lines, which is undefined behaviour. The sort is not
// stable, so lines that compare equal may come out in either order.
template <class Compare>
void SortBy(std::vector<std::string_view>& lines, bool ascending, Compare compare) {
  if (ascending) {
    std::sort(lines.begin(), lines.end(), [&](std::string_view a, std::string_view b) { return compare(a, b) < 0; });
  } else {
    std::sort(lines.begin(), lines.end(), [&](std::string_view a, std::string_view b) { return compare(b, a) < 0; });
  }
}

// One engine per thread, seeded once from the system's entropy: parallel branches never share
// it, and two runs in the same millisecond still differ.
std::mt19937_64& ShuffleEngine() {
  thread_local std::mt19937_64 engine{std::random_device{}()};
  return engine;
}

}  // namespace

void SortTextLines(std::vector<std::string_view>& lines, TKWSortType sortType, bool ascending) {
  switch (sortType) {
    case stNatural:
      SortBy(lines, ascending, [](std::string_view a, std::string_view b) { return XPSortCompareStrings(a, b); });
      break;
    case stASCII:
      SortBy(lines, ascending, CompareIgnoringAsciiCase);
      break;
    case stASCIICaseSensitive:
      SortBy(lines, ascending, [](std::string_view a, std::string_view b) { return a.compare(b); });
      break;
    case stRandom:
      std::shuffle(lines.begin(), lines.end(), ShuffleEngine());
      break;
  }
}

QUILLON_IMPLEMENT_CLASS(TKWSortAction) {
  ActionSummary(c, "Sorts the lines of a text, a variable or a file and puts the result in a variable.");
  using A = TKWSortAction;
  c.Property("FileName", &A::fileName_);
  c.Property("UseFile", &A::useFile_).Default(false);
  c.Property("SourceText", &A::sourceText_);
  c.Property("ExpandVars", &A::expandVars_).Default(true);
  c.Property("SortType", &A::sortType_).Default(stNatural);
  c.Property("Ascending", &A::ascending_).Default(true);
  c.Property("OutVariable", &A::outVariable_).TypeName("TVariableName");
}

TKWSortAction::TKWSortAction() { SetExpandActionLogTitle(false); }

// Random order has no direction and is answered first, which leaves stASCIICaseSensitive for the
// default case. A new sort type would be described as case sensitive until it gets a case of its
// own.
std::string TKWSortAction::OrderText() const {
  if (sortType_ == stRandom) return "randomly";
  std::string text = ascending_ ? "in ascending" : "in descending";
  switch (sortType_) {
    case stNatural: return text + " natural order";
    case stASCII: return text + " ASCII order";
    default: return text + " case sensitive ASCII order";
  }
}

std::string TKWSortAction::GetFormattedDescription() {
  return "Sort " + (useFile_ ? "file [" + fileName_ + "] " : std::string("text list ")) + OrderText() +
         ", output to %" + outVariable_ + "%";
}

// Both checks run, so that two missing values are reported together. With a null error the return
// value alone tells the outcome.
bool TKWSortAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool valid = true;
  if (useFile_ && fileName_.empty()) {
    if (error) error->AddError("FileName", "Input file not specified", nullptr);
    valid = false;
  }
  if (outVariable_.empty()) {
    if (error) error->AddError("Variable", "Output variable not specified", nullptr);
    valid = false;
  }
  return valid;
}

// The part before "=" is the name given to c.Property, here and in GetPropertyAlias, so renaming a
// property touches all three lists.
void TKWSortAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  list.Add("FileName=Specify the name of a text file to read");
  list.Add("UseFile=Check this option to read from a text file, otherwise enter text to sort in Source Text");
  list.Add("SourceText=The text list to sort");
  list.Add("ExpandVars=Check this option to expand variables in the source text");
  list.Add("SortType=Choose the sorting algorithm.  Natural sorts like Explorer.");
  list.Add("Ascending=Check this to sort in ascending order, otherwise sort in descending order.");
  list.Add("OutVariable=Specify the variable to write the resultant sorted text to");
}

void TKWSortAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  list.Add("FileName=FileName");
  list.Add("UseFile=Use Input File");
  list.Add("SourceText=Source Text");
  list.Add("ExpandVars=Expand Variables");
  list.Add("SortType=Sort Method");
  list.Add("Ascending=Ascending Order");
  list.Add("OutVariable=Variable");
}

// Text given in the action leaves from empty, and the message in Execute then reads "Loaded text,
// 3 lines found".
bool TKWSortAction::SourceText(std::string& text, std::string& from) {
  if (useFile_) {
    std::string file;
    if (!TryExpandExpression("FileName", fileName_, file, true)) return false;
    // A read error is logged and turned into false here because Execute has no handler of its own.
    try {
      text = ReadTextFile(file).Text;
    } catch (const Exception& e) {
      SendMessage(e.Message(), TStatusTag::Error);
      return false;
    }
    from = " from " + ShownPath(*this, fileName_, file);
    return true;
  }
  // Expansion comes before the split into lines, so a variable holding several lines contributes
  // each of them to the sort. With expandVars_ off, "%Name%" is sorted as written.
  if (expandVars_) return TryExpandExpression("Source Text", sourceText_, text, true);
  text = sourceText_;
  return true;
}

bool TKWSortAction::Execute() {
  if (outVariable_.empty()) {
    SendMessage("Output variable not set", TStatusTag::Error);
    return false;
  }
  std::string text;
  std::string from;
  if (!SourceText(text, from)) return false;
  std::vector<std::string_view> lines = SplitTextLines(text);
  SendMessage("Loaded text" + from + ", " + std::to_string(lines.size()) + " lines found", TStatusTag::Information);
  SortTextLines(lines, sortType_, ascending_);
  std::string sorted;
  sorted.reserve(text.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Breaks go between lines only, and as LF whatever the source used: "b\r\na" becomes "a\nb".
    // Without lines, the variable is still set, to an empty text.
    if (i > 0) sorted += '\n';
    sorted += lines[i];
  }
  SetVariable(outVariable_, TVariant(sorted));
  SendMessage("Text sorted " + OrderText(), TStatusTag::Success);
  return true;
}

}  // namespace quillon

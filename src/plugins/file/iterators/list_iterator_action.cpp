/*
 * Turns the typed list into items before the loop, then hands out one per pass. BuildItems joins
 * the typed lines, expands them as one text and splits the result; BeforeFirstIteration drops
 * blank items and sets the iteration count. All separators end in the same line splitter: for a
 * tab or a chosen text, real line breaks are first hidden behind a marker, the separator becomes
 * the line break, and the marker is turned back within each item.
 */
#include "plugins/file/iterators/list_iterator_action.h"

#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/variant.h"
#include "core/utils/string_replace.h"
#include "plugins/file/text/text_lines.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWListIterator) {
  ActionSummary(c, "Runs its children once for each item of a list, with the item in a variable. The items are split "
                   "by lines, by tab or by a character.");
  using T = TKWListIterator;
  c.Property("ListOfItems", &T::GetListOfItems);
  c.Property("ItemCount", &T::GetItemCount);
  c.Property("ItemIndex", &T::GetItemIndex);
  c.Property("SkipBlankLines", &T::GetSkipBlankLines, &T::SetSkipBlankLines);
  c.Property("ListSeparator", &T::GetListSeparator, &T::SetListSeparator);
  c.Property("SeparatorChar", &T::GetSeparatorChar, &T::SetSeparatorChar);
  c.Method("Reset", &T::Reset);
}

namespace {
// Stands for a line break of the typed text while the text is split at another separator.
constexpr std::string_view kEscapedBreak = "<@@--!!KWESCAPED!!--@@>";
}  // namespace

std::string TKWListIterator::GetFormattedDescription() {
  return InternalGetActionName() + " [Iterator variable: " + GetKWVariable() + "]";
}

void TKWListIterator::GetHiddenProperties(TStringList& list) {
  TKWBaseIterator::GetHiddenProperties(list);
  list.Add("ItemIndex");
  list.Add("ItemCount");
}

void TKWListIterator::GetPropertyHelp(TStringList& list) {
  TKWBaseIterator::GetPropertyHelp(list);
  list.Add("ListOfItems=The list of items to iterate over");
  list.Add("SkipBlankLines=Blank items will be skipped if this option is checked");
  list.Add("ListSeparator=The character that separates each item in the list");
  list.Add("SeparatorChar=The character that separates each item in the list if Separator property is set to "
           "IsCharacter");
}

void TKWListIterator::GetPropertyAlias(TStringList& list) {
  TKWBaseIterator::GetPropertyAlias(list);
  list.Add("ListOfItems=Item List");
  list.Add("SkipBlankLines=Skip blank lines");
  list.Add("ListSeparator=Separator");
  list.Add("SeparatorChar=Custom separator");
}

TVariant TKWListIterator::GetCurrentValue() {
  // Pass 1 reads items_[0]; outside the list the value is an empty string.
  const int32_t index = GetCurrentIteration() - 1;
  if (index < 0 || index >= GetItemCount()) return TVariant(std::string());
  return TVariant(items_[std::size_t(index)]);
}

bool TKWListIterator::BeforeFirstIteration() {
  TKWBaseIterator::BeforeFirstIteration();
  SendMessage("Setting items...", TStatusTag::Information);
  items_.clear();
  try {
    // Thrown inside the try, so a failed expansion gets the same prefix as other errors.
    if (!BuildItems()) throw EIteratorException("Failed to expand list of items.");
  } catch (const std::exception& e) {
    throw EIteratorException("Error while searching for items : " + ExceptionMessage(e));
  }
  // Must come before the count is set, or the loop would make passes without an item. Only empty
  // items go; one made of spaces stays.
  if (skipBlankLines_) std::erase(items_, std::string());
  SendMessage("Found " + std::to_string(items_.size()) + " Items", TStatusTag::Information);
  SetIterationCount(GetItemCount());
  return true;
}

bool TKWListIterator::BuildItems() {
  std::string typed;
  // Joined before expansion, so a variable may bring in several items at once. Each line gets a
  // break, the last too, and DropFinalLineBreak takes one off again.
  for (int i = 0; i < listOfItems_.Count(); ++i) typed += listOfItems_[i] + "\n";
  std::string text;
  if (!TryExpandExpression("Item List", typed, text, false)) return false;
  DropFinalLineBreak(text);
  if (listSeparator_ != lsCRLF) {
    // Must precede the separator's replacement, after which "\n" means the end of an item. With
    // "," the text "a\nb,c" gives two items: "a\nb" and "c".
    text = ReplaceLineBreaks(text, kEscapedBreak);
    std::string separator = "\t";
    // The custom separator is expanded only when it is in use; for tabs the default above stands.
    if (listSeparator_ == lsCharacter && !TryExpandExpression("Custom Separator", separatorChar_, separator, true)) {
      return false;
    }
    text = FastReplace(text, separator, "\n", true);
  }
  const std::vector<std::string_view> lines = SplitTextLines(text);
  // The lines are views into the local text, so they are copied into strings before it goes away.
  items_.assign(lines.begin(), lines.end());
  if (listSeparator_ != lsCRLF) {
    // The break comes back as "\n", whichever kind the text had.
    for (std::string& item : items_) item = FastReplace(item, kEscapedBreak, "\n", true);
  }
  return true;
}

}  // namespace quillon

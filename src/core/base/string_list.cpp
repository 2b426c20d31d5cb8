#include "core/base/string_list.h"

#include <algorithm>
#include <numeric>

#include "core/base/exception.h"
#include "core/base/names.h"

namespace quillon {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Reads a quoted item starting at the opening quote at p; a doubled quote stands for one. An
// unterminated item runs to the end of the text. Answers the position after the closing quote.
std::size_t ExtractQuoted(std::string_view text, std::size_t p, char quote, std::string& item) {
  std::size_t from = p + 1;
  for (;;) {
    const std::size_t close = text.find(quote, from);
    if (close == std::string_view::npos) {
      item.append(text.substr(from));
      return text.size();
    }
    item.append(text.substr(from, close - from));
    if (close + 1 < text.size() && text[close + 1] == quote) {
      item += quote;
      from = close + 2;
    } else {
      return close + 1;
    }
  }
}

}  // namespace

TStringList::TStringList(const TStringList& other)
    : lineBreak_(other.lineBreak_),
      sorted_(other.sorted_),
      caseSensitive_(other.caseSensitive_),
      duplicates_(other.duplicates_),
      nameValueSeparator_(other.nameValueSeparator_),
      delimiter_(other.delimiter_),
      quoteChar_(other.quoteChar_) {
  lines_.reserve(other.lines_.size());
  try {
    for (const Line* line : other.lines_) {
      auto copy = std::make_unique<Line>(*line);
      lines_.push_back(copy.get());
      copy.release();
    }
  } catch (...) {
    Clear();
    throw;
  }
}

TStringList::TStringList(TStringList&& other) noexcept { Swap(other); }

TStringList& TStringList::operator=(const TStringList& other) {
  if (&other != this) {
    TStringList copy(other);
    Swap(copy);
  }
  return *this;
}

TStringList& TStringList::operator=(TStringList&& other) noexcept {
  if (&other != this) {
    TStringList taken(std::move(other));
    Swap(taken);
  }
  return *this;
}

TStringList::~TStringList() { Clear(); }

void TStringList::Swap(TStringList& other) noexcept {
  lines_.swap(other.lines_);
  lineBreak_.swap(other.lineBreak_);
  std::swap(sorted_, other.sorted_);
  std::swap(caseSensitive_, other.caseSensitive_);
  std::swap(duplicates_, other.duplicates_);
  std::swap(nameValueSeparator_, other.nameValueSeparator_);
  std::swap(delimiter_, other.delimiter_);
  std::swap(quoteChar_, other.quoteChar_);
}

void TStringList::Clear() {
  for (Line* line : lines_) delete line;
  lines_.clear();
}

void TStringList::InsertLine(int i, std::string s, std::shared_ptr<IInterface> o) {
  auto line = std::make_unique<Line>(Line{std::move(s), std::move(o)});
  lines_.insert(lines_.begin() + i, line.get());
  line.release();
}

void TStringList::CheckIndex(int i) const {
  if (i < 0 || i >= Count()) throw EListError("List index out of bounds (" + std::to_string(i) + ")");
}

void TStringList::CheckNotSorted() const {
  if (sorted_) throw EListError("Operation not allowed on sorted list");
}

const std::string& TStringList::Strings(int i) const {
  CheckIndex(i);
  return lines_[i]->text;
}

void TStringList::SetString(int i, std::string s) {
  CheckNotSorted();
  CheckIndex(i);
  lines_[i]->text = std::move(s);
}

std::shared_ptr<IInterface> TStringList::Objects(int i) const {
  CheckIndex(i);
  return lines_[i]->object;
}

void TStringList::SetObject(int i, std::shared_ptr<IInterface> o) {
  CheckIndex(i);
  lines_[i]->object = std::move(o);
}

int TStringList::Add(std::string s) { return AddObject(std::move(s), nullptr); }

int TStringList::AddObject(std::string s, std::shared_ptr<IInterface> o) {
  int index = Count();
  if (sorted_ && Find(s, index)) {
    if (duplicates_ == TDuplicates::dupIgnore) return index;
    if (duplicates_ == TDuplicates::dupError) throw EListError("String list does not allow duplicates");
  }
  InsertLine(index, std::move(s), std::move(o));
  return index;
}

void TStringList::Insert(int i, std::string s) { InsertObject(i, std::move(s), nullptr); }

void TStringList::InsertObject(int i, std::string s, std::shared_ptr<IInterface> o) {
  CheckNotSorted();
  if (i < 0 || i > Count()) throw EListError("List index out of bounds (" + std::to_string(i) + ")");
  InsertLine(i, std::move(s), std::move(o));
}

void TStringList::Delete(int i) {
  CheckIndex(i);
  delete lines_[i];
  lines_.erase(lines_.begin() + i);
}

void TStringList::Exchange(int a, int b) {
  CheckIndex(a);
  CheckIndex(b);
  std::swap(lines_[a], lines_[b]);
}

void TStringList::Move(int from, int to) {
  if (from == to) return;
  // Everything is checked before the line moves, so a refused move loses nothing.
  CheckIndex(from);
  CheckNotSorted();
  CheckIndex(to);
  if (from < to) {
    std::rotate(lines_.begin() + from, lines_.begin() + from + 1, lines_.begin() + to + 1);
  } else {
    std::rotate(lines_.begin() + to, lines_.begin() + from, lines_.begin() + from + 1);
  }
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
  if (!caseSensitive_) return CompareText(a, b);
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool TStringList::Find(std::string_view s, int& index) const {
  if (!sorted_) {
    // A binary search would answer nonsense on an unsorted list.
    index = IndexOf(s);
    if (index >= 0) return true;
    index = Count();
    return false;
  }
  const auto it = std::lower_bound(lines_.begin(), lines_.end(), s,
                                   [this](const Line* line, std::string_view key) {
                                     return CompareStrings(line->text, key) < 0;
                                   });
  index = static_cast<int>(it - lines_.begin());
  return it != lines_.end() && CompareStrings((*it)->text, s) == 0;
}

int TStringList::IndexOf(std::string_view s) const {
  if (sorted_) {
    int index;
    return Find(s, index) ? index : -1;
  }
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::string& text = lines_[i]->text;
    if (caseSensitive_ ? text == s : SameText(text, s)) return static_cast<int>(i);
  }
  return -1;
}

int TStringList::IndexOfName(std::string_view name) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::string_view text = lines_[i]->text;
    const std::size_t separator = text.find(nameValueSeparator_);
    if (separator != std::string_view::npos && CompareStrings(text.substr(0, separator), name) == 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int TStringList::IndexOfObject(const IInterface* o) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i]->object.get() == o) return static_cast<int>(i);
  }
  return -1;
}

std::size_t TStringList::SeparatorPos(int i) const { return Strings(i).find(nameValueSeparator_); }

std::string TStringList::Names(int i) const {
  const std::size_t separator = SeparatorPos(i);
  return separator == std::string::npos ? std::string() : lines_[i]->text.substr(0, separator);
}

std::string TStringList::ValueFromIndex(int i) const {
  if (i < 0) return {};
  const std::size_t separator = SeparatorPos(i);
  return separator == std::string::npos ? std::string() : lines_[i]->text.substr(separator + 1);
}

void TStringList::SetValueFromIndex(int i, std::string value) {
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  // Checked first so that a refused change does not leave an empty line behind.
  CheckNotSorted();
  if (i < 0) i = Add(std::string());
  SetString(i, Names(i) + nameValueSeparator_ + value);
}

std::string TStringList::Values(std::string_view name) const { return ValueFromIndex(IndexOfName(name)); }

void TStringList::SetValues(std::string_view name, std::string value) {
  const int i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  std::string line(name);
  line += nameValueSeparator_;
  line += value;
  CheckNotSorted();
  if (i < 0) {
    Add(std::move(line));
  } else {
    SetString(i, std::move(line));
  }
}

std::string TStringList::Text() const {
  std::size_t size = 0;
  for (const Line* line : lines_) size += line->text.size() + lineBreak_.size();
  std::string result;
  result.reserve(size);
  for (const Line* line : lines_) {
    result += line->text;
    result += lineBreak_;
  }
  return result;
}

void TStringList::SetText(std::string_view text) {
  Clear();
  const bool standardBreak = lineBreak_ == "\n" || lineBreak_ == "\r\n" || lineBreak_ == "\r" || lineBreak_.empty();
  std::size_t p = 0;
  while (p < text.size()) {
    if (standardBreak) {
      std::size_t end = p;
      while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
      Add(std::string(text.substr(p, end - p)));
      p = end;
      if (p < text.size() && text[p] == '\r') ++p;
      if (p < text.size() && text[p] == '\n') ++p;
    } else {
      const std::size_t end = std::min(text.find(lineBreak_, p), text.size());
      Add(std::string(text.substr(p, end - p)));
      p = end == text.size() ? end : end + lineBreak_.size();
    }
  }
}

std::string TStringList::JoinDelimited(char delimiter, char quote) const {
  if (lines_.size() == 1 && lines_[0]->text.empty()) return std::string(2, quote);
  std::string result;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) result += delimiter;
    const std::string& text = lines_[i]->text;
    const bool needsQuotes = std::any_of(text.begin(), text.end(),
                                         [&](char c) { return IsBlank(c) || c == delimiter || c == quote; });
    if (!needsQuotes) {
      result += text;
      continue;
    }
    result += quote;
    for (char c : text) {
      if (c == quote) result += quote;
      result += c;
    }
    result += quote;
  }
  return result;
}

void TStringList::SplitDelimited(std::string_view text, char delimiter, char quote) {
  Clear();
  const std::size_t n = text.size();
  std::size_t p = 0;
  auto skipBlanks = [&] {
    while (p < n && IsBlank(text[p])) ++p;
  };
  skipBlanks();
  while (p < n) {
    std::string item;
    if (text[p] == quote) {
      p = ExtractQuoted(text, p, quote, item);
    } else {
      const std::size_t start = p;
      while (p < n && !IsBlank(text[p]) && text[p] != delimiter) ++p;
      item.assign(text.substr(start, p - start));
    }
    Add(std::move(item));
    skipBlanks();
    if (p < n && text[p] == delimiter) {
      // A delimiter that ends the text stands before one more, empty, item.
      if (p + 1 == n) Add(std::string());
      ++p;
      skipBlanks();
    }
  }
}

std::string TStringList::CommaText() const { return JoinDelimited(',', '"'); }

void TStringList::SetCommaText(std::string_view text) { SplitDelimited(text, ',', '"'); }

std::string TStringList::DelimitedText() const { return JoinDelimited(delimiter_, quoteChar_); }

void TStringList::SetDelimitedText(std::string_view text) { SplitDelimited(text, delimiter_, quoteChar_); }

void TStringList::SortLines() {
  std::stable_sort(lines_.begin(), lines_.end(),
                   [this](const Line* a, const Line* b) { return CompareStrings(a->text, b->text) < 0; });
}

void TStringList::SetSorted(bool sorted) {
  if (sorted && !sorted_) SortLines();
  sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive) {
  if (caseSensitive == caseSensitive_) return;
  caseSensitive_ = caseSensitive;
  if (sorted_) SortLines();
}

void TStringList::Sort() {
  if (!sorted_) SortLines();
}

void TStringList::CustomSort(std::function<int(const TStringList&, int, int)> compare) {
  if (sorted_ || lines_.size() < 2) return;
  std::vector<int> order(lines_.size());
  std::iota(order.begin(), order.end(), 0);
  // A merge sort never reads outside the range, even when a user's compare is inconsistent.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
  std::vector<Line*> sorted;
  sorted.reserve(lines_.size());
  for (int i : order) sorted.push_back(lines_[i]);
  lines_.swap(sorted);
}

void TStringList::Assign(const TStringList& other) {
  if (&other != this) *this = other;
}

void TStringList::AddStrings(const TStringList& other) {
  if (&other == this) {
    const TStringList copy(other);
    AddStrings(copy);
    return;
  }
  for (const Line* line : other.lines_) AddObject(line->text, line->object);
}

bool TStringList::Equals(const TStringList& other) const {
  if (lines_.size() != other.lines_.size()) return false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i]->text != other.lines_[i]->text) return false;
  }
  return true;
}

}  // namespace quillon

// TStringList: the engine's list of text lines, each with an optional attached object, used for
// multi-line properties, name=value settings, sorted look-up lists and delimited texts.
#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"

namespace quillon {

// What a sorted list does with a line equal to one it holds: keep the old one, add the new one
// beside it, or raise EListError. Unsorted lists accept every line.
enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
  struct Line {
    std::string text;
    std::shared_ptr<IInterface> object;
  };

 public:
  // Iterates over the lines' texts.
  class const_iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = std::string;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::string*;
    using reference = const std::string&;

    const_iterator() = default;
    reference operator*() const { return (*it_)->text; }
    pointer operator->() const { return &(*it_)->text; }
    const_iterator& operator++() { ++it_; return *this; }
    const_iterator operator++(int) { const_iterator old = *this; ++it_; return old; }
    const_iterator& operator--() { --it_; return *this; }
    const_iterator operator--(int) { const_iterator old = *this; --it_; return old; }
    bool operator==(const const_iterator& other) const { return it_ == other.it_; }

   private:
    friend class TStringList;
    explicit const_iterator(std::vector<Line*>::const_iterator it) : it_(it) {}
    std::vector<Line*>::const_iterator it_;
  };

  TStringList() = default;
  TStringList(const TStringList& other);
  TStringList(TStringList&& other) noexcept;
  TStringList& operator=(const TStringList& other);
  TStringList& operator=(TStringList&& other) noexcept;
  ~TStringList();

  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& Strings(int i) const;
  const std::string& operator[](int i) const { return Strings(i); }
  void SetString(int i, std::string s);
  std::shared_ptr<IInterface> Objects(int i) const;
  void SetObject(int i, std::shared_ptr<IInterface> o);

  // Appends, or on a sorted list inserts in order; answers the line's index (on a sorted list
  // with dupIgnore, the index of the equal line already there).
  int Add(std::string s);
  int AddObject(std::string s, std::shared_ptr<IInterface> o);
  void Insert(int i, std::string s);
  void InsertObject(int i, std::string s, std::shared_ptr<IInterface> o);
  void Delete(int i);
  void Clear();
  void Exchange(int a, int b);
  void Move(int from, int to);

  // Look-ups compare with CompareStrings. Find answers whether the line is there and the index
  // of the first equal line or, when absent, where it would go (binary search on a sorted list).
  int IndexOf(std::string_view s) const;
  bool Find(std::string_view s, int& index) const;
  int IndexOfName(std::string_view name) const;
  int IndexOfObject(const IInterface* o) const;
  // Negative, zero or positive: byte order when case-sensitive, ASCII folding otherwise.
  int CompareStrings(std::string_view a, std::string_view b) const;

  // Name=value lines. A line without the separator has an empty name and value. Setting an
  // empty value deletes the line; setting a value of an absent name appends a line.
  std::string Names(int i) const;
  std::string ValueFromIndex(int i) const;  // "" for a negative index
  void SetValueFromIndex(int i, std::string value);
  std::string Values(std::string_view name) const;
  void SetValues(std::string_view name, std::string value);

  // Every line followed by LineBreak. Setting splits on CR LF, LF and lone CR, or on LineBreak
  // itself when it is something else.
  std::string Text() const;
  void SetText(std::string_view text);

  // Lines joined by ',' (by Delimiter); lines holding blanks, the delimiter or the quote are
  // quoted with '"' (QuoteChar), quotes doubled. Reading honours quotes, and unquoted blanks
  // separate lines too.
  std::string CommaText() const;
  void SetCommaText(std::string_view text);
  std::string DelimitedText() const;
  void SetDelimitedText(std::string_view text);

  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates duplicates) { duplicates_ = duplicates; }
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool caseSensitive);
  const std::string& LineBreak() const { return lineBreak_; }
  void SetLineBreak(std::string lineBreak) { lineBreak_ = std::move(lineBreak); }
  char NameValueSeparator() const { return nameValueSeparator_; }
  void SetNameValueSeparator(char separator) { nameValueSeparator_ = separator; }
  char Delimiter() const { return delimiter_; }
  void SetDelimiter(char delimiter) { delimiter_ = delimiter; }
  char QuoteChar() const { return quoteChar_; }
  void SetQuoteChar(char quoteChar) { quoteChar_ = quoteChar; }

  // Both leave a list that is already Sorted as it is. CustomSort's compare sees the list
  // unchanged while it sorts, so indexes stay valid.
  void Sort();
  void CustomSort(std::function<int(const TStringList&, int, int)> compare);

  // Assign copies lines, objects and settings; AddStrings adds the lines with their objects
  // under this list's own sorting rules; Equals compares the texts exactly.
  void Assign(const TStringList& other);
  void AddStrings(const TStringList& other);
  bool Equals(const TStringList& other) const;

  const_iterator begin() const { return const_iterator(lines_.begin()); }
  const_iterator end() const { return const_iterator(lines_.end()); }

 private:
  void CheckIndex(int i) const;
  void CheckNotSorted() const;
  void SortLines();
  std::string JoinDelimited(char delimiter, char quote) const;
  void SplitDelimited(std::string_view text, char delimiter, char quote);
  std::size_t SeparatorPos(int i) const;
  void InsertLine(int i, std::string s, std::shared_ptr<IInterface> o);
  void Swap(TStringList& other) noexcept;

  // Owned. Pointers rather than the lines themselves, so that inserting into a long sorted
  // list moves a block of pointers with memmove instead of moving every string one by one.
  std::vector<Line*> lines_;
  std::string lineBreak_ = "\n";
  bool sorted_ = false;
  bool caseSensitive_ = false;
  TDuplicates duplicates_ = TDuplicates::dupIgnore;
  char nameValueSeparator_ = '=';
  char delimiter_ = ',';
  char quoteChar_ = '"';
};

}  // namespace quillon

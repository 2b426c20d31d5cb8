// Regular expressions for the whole engine: a compiled expression, its matches, groups and
// captures, and the RegEx facade for one-off calls. Texts are UTF-8; every position and length
// that callers see or pass counts UTF-16 code units, 1-based.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/exception.h"
#include "core/base/interface.h"
#include "core/base/reflection/set.h"

namespace quillon {

class TVariant;

enum class RegExOption {
  None,
  IgnoreCase,          // caseless matching
  MultiLine,           // "^" and "$" match at line breaks
  ExplicitCapture,     // plain parentheses do not capture; only named groups do
  Compiled,            // compile when the expression is made, not at its first use
  SingleLine,          // "." matches line breaks too
  IgnorePatternSpace,  // white space and "#" comments in the pattern are ignored
};
using RegExOptions = TSet<RegExOption>;

// A pattern that does not compile, or a search that ran into the engine's match, depth or
// memory limits (a pattern that backtracks without end on its subject).
QUILLON_DECLARE_EXCEPTION(ERegularExpressionError, Exception);

class ICapture : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{A231A374-C899-4E6D-B5F5-5B23AD19E15E}";

  // 1-based UTF-16 position in the input; 0 for a failed match or a group that took no part.
  virtual int Index() const = 0;
  // Length in UTF-16 code units.
  virtual int Length() const = 0;
  virtual std::string Value() const = 0;
};

class IGroup : public ICapture {
 public:
  static constexpr std::string_view IID = "{17CF271E-DCAD-4DB9-BDCB-081E2C99D9FC}";

  // False for a failed match and for a group that took no part in the match.
  virtual bool Success() const = 0;
};

// Walks a collection the platform's way: it starts before the first item, MoveNext steps on
// and answers whether the position is still inside, Current is the item there (or nothing).
// It keeps its collection alive.
template <class Collection, class Item>
class TRegExEnumerator {
 public:
  explicit TRegExEnumerator(std::shared_ptr<const Collection> collection) : collection_(std::move(collection)) {}

  bool MoveNext() { return ++position_ < collection_->Count(); }
  std::shared_ptr<Item> Current() const { return collection_->Item(position_); }
  void Reset() { position_ = -1; }

 private:
  std::shared_ptr<const Collection> collection_;
  int position_ = -1;
};

// Range-for over a collection's items by index; like any iterator, valid while the collection
// lives.
template <class Collection, class Item>
class TRegExIterator {
 public:
  TRegExIterator(const Collection* collection, int index) : collection_(collection), index_(index) {}
  std::shared_ptr<Item> operator*() const { return collection_->Item(index_); }
  TRegExIterator& operator++() {
    ++index_;
    return *this;
  }
  bool operator==(const TRegExIterator& other) const { return index_ == other.index_; }

 private:
  const Collection* collection_;
  int index_;
};

class IGroupCollection : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{5A6653EB-3DAB-4A3D-AA51-4550F51C8C4D}";

  // Group 0 (the whole match) and one group per capture group of the pattern; 0 for a failed
  // match.
  virtual int Count() const = 0;
  // An integer key selects by number; a text key by the pattern's group names. Any other key,
  // a number out of range or an unknown name gives nothing.
  virtual std::shared_ptr<IGroup> Item(const TVariant& key) const = 0;

  std::shared_ptr<IGroup> operator[](int number) const;
  std::shared_ptr<IGroup> operator[](std::string_view name) const;

  std::shared_ptr<IGroup> Item(int number) const;

  using Enumerator = TRegExEnumerator<IGroupCollection, IGroup>;
  virtual Enumerator GetEnumerator() const = 0;
  using Iterator = TRegExIterator<IGroupCollection, IGroup>;
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, Count()); }
};

class IMatch : public IGroup {
 public:
  static constexpr std::string_view IID = "{CD6DF6B3-469C-4C76-A2FE-6871B168B824}";

  virtual std::shared_ptr<IGroupCollection> Groups() const = 0;
  // The next match after this one in the same input (and range); a failed match when none.
  virtual std::shared_ptr<IMatch> NextMatch() const = 0;
  // The replacement text for this match (syntax at IRegularExpression::Replace).
  virtual std::string Result(std::string_view replacement) const = 0;
};

class IMatchCollection : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{8E5660CB-E98A-4E54-BD9E-E643A2EF9B78}";

  virtual int Count() const = 0;
  // 0-based; nothing outside the range. Each call makes a new match object.
  virtual std::shared_ptr<IMatch> Item(int index) const = 0;

  using Enumerator = TRegExEnumerator<IMatchCollection, IMatch>;
  virtual Enumerator GetEnumerator() const = 0;
  using Iterator = TRegExIterator<IMatchCollection, IMatch>;
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, Count()); }
};

// Receives each match (successful) and answers its replacement text.
using TMatchEvaluator = std::function<std::string(const std::shared_ptr<IMatch>& match)>;

// A compiled pattern. Empty matches are never reported. Inputs that are not valid UTF-8 are
// searched as if each ill-formed sequence were U+FFFD, which is also what their texts then
// hold. One expression serves one thread at a time; its matches stay valid after it is gone.
//
// Replacement texts: $n or \n (one or two digits, two only when that group exists), ${n},
// ${name}, \g<name>, $& (the match), $` (before it), $' (after it), $+ (the last group),
// $_ (the whole input), $$ and \$ (a dollar), \\ (a backslash), \Un and \Ln (group n in upper
// or lower case), \Fn and \In (group n in lower case with a capital first letter). A reference
// to a group that does not exist gives nothing; other characters are copied as they stand.
class IRegularExpression : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{5CC9C32E-4F7E-408B-B415-8D72F1E93052}";

  virtual std::shared_ptr<IMatch> Match(std::string_view input) = 0;
  // The first match at or after the 1-based position start.
  virtual std::shared_ptr<IMatch> Match(std::string_view input, int start) = 0;
  // The first match inside the characters beginning .. beginning + length - 1.
  virtual std::shared_ptr<IMatch> Match(std::string_view input, int beginning, int length) = 0;
  virtual bool IsMatch(std::string_view input) = 0;
  virtual bool IsMatch(std::string_view input, int start) = 0;
  virtual std::string Replace(std::string_view input, std::string_view replacement) = 0;
  virtual std::string Replace(std::string_view input, const TMatchEvaluator& evaluator) = 0;
  // At most count matches from the start; a count below 1 replaces them all.
  virtual std::string Replace(std::string_view input, std::string_view replacement, int count) = 0;
  virtual std::string Replace(std::string_view input, const TMatchEvaluator& evaluator, int count) = 0;
  virtual std::shared_ptr<IMatchCollection> Matches(std::string_view input) = 0;
  virtual std::shared_ptr<IMatchCollection> Matches(std::string_view input, int start) = 0;
  // Split(input) splits into at most 100 pieces.
  virtual std::vector<std::string> Split(std::string_view input) = 0;
  // The texts between matches, each followed by the text of the pattern's last group when the
  // pattern has groups. A limit above 1 makes at most limit pieces (the last holds the rest);
  // a limit of 0 or less does not limit.
  virtual std::vector<std::string> Split(std::string_view input, int limit) = 0;
  // Matches before start do not split; the first piece then runs from the input's beginning
  // and the limit counts one piece less.
  virtual std::vector<std::string> Split(std::string_view input, int limit, int start) = 0;
};

// One-off calls; each compiles a new expression, so they are safe from any thread. The input
// comes before the pattern.
class RegEx {
 public:
  static std::shared_ptr<IRegularExpression> NewRegularExpression(std::string_view pattern);
  static std::shared_ptr<IRegularExpression> NewRegularExpression(std::string_view pattern,
                                                                  RegExOptions options);

  static bool IsMatch(std::string_view input, std::string_view pattern);
  static bool IsMatch(std::string_view input, std::string_view pattern, RegExOptions options);
  static std::shared_ptr<IMatch> Match(std::string_view input, std::string_view pattern);
  static std::shared_ptr<IMatch> Match(std::string_view input, std::string_view pattern,
                                       RegExOptions options);
  static std::shared_ptr<IMatchCollection> Matches(std::string_view input, std::string_view pattern);
  static std::shared_ptr<IMatchCollection> Matches(std::string_view input, std::string_view pattern,
                                                   RegExOptions options);
  static std::vector<std::string> Split(std::string_view input, std::string_view pattern);
  static std::vector<std::string> Split(std::string_view input, std::string_view pattern,
                                        RegExOptions options);
  static std::string Replace(std::string_view input, std::string_view pattern,
                             std::string_view replacement);
  static std::string Replace(std::string_view input, std::string_view pattern,
                             const TMatchEvaluator& evaluator);
  static std::string Replace(std::string_view input, std::string_view pattern,
                             std::string_view replacement, RegExOptions options);
  static std::string Replace(std::string_view input, std::string_view pattern,
                             const TMatchEvaluator& evaluator, RegExOptions options);

  // The text as a pattern that matches it literally (a CR LF pair becomes \r\n). With
  // useWildCards, "*" becomes the group "(.*)" and "?" the group "(.)".
  static std::string Escape(std::string_view text, bool useWildCards = false);
};

}  // namespace quillon

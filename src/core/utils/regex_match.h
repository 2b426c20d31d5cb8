// The match objects behind IMatch, IGroup, IGroupCollection and IMatchCollection. They share
// their subject, and convert byte offsets to UTF-16 positions only when asked.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/utils/perl_regex.h"
#include "core/utils/regex_subject.h"
#include "core/utils/regular_expression.h"

namespace quillon {

// Position, length and text of one span of a subject, converted on first request.
class TCaptureData {
 public:
  TCaptureData() = default;
  TCaptureData(std::shared_ptr<const TRegExSubject> subject, TRegExSpan span)
      : subject_(std::move(subject)), span_(span) {}

  int Index() const;
  int Length() const;
  std::string Value() const;
  bool IsSet() const { return subject_ && span_.IsSet(); }

 private:
  std::shared_ptr<const TRegExSubject> subject_;
  TRegExSpan span_;
  mutable int index_ = -1;   // 0-based UTF-16 start, -1 until computed
  mutable int length_ = -1;
};

class TGroup final : public IGroup {
 public:
  TGroup(std::shared_ptr<const TRegExSubject> subject, TRegExSpan span) : data_(std::move(subject), span) {}

  int Index() const override { return data_.Index(); }
  int Length() const override { return data_.Length(); }
  std::string Value() const override { return data_.Value(); }
  bool Success() const override { return data_.IsSet(); }

 private:
  TCaptureData data_;
};

class TMatch final : public IMatch {
 public:
  // A failed match: no success, no groups.
  TMatch() = default;
  TMatch(std::shared_ptr<const TRegExSubject> subject, const TRegExSpans& spans);

  // Searches subject from byte start; a failed match when nothing is found.
  static std::shared_ptr<IMatch> Find(const std::shared_ptr<const TRegExSubject>& subject, std::size_t start);

  int Index() const override { return data_.Index(); }
  int Length() const override { return data_.Length(); }
  std::string Value() const override { return data_.Value(); }
  bool Success() const override { return subject_ != nullptr; }
  std::shared_ptr<IGroupCollection> Groups() const override;
  std::shared_ptr<IMatch> NextMatch() const override;
  std::string Result(std::string_view replacement) const override;

 private:
  std::shared_ptr<const TRegExSubject> subject_;
  TRegExSpans spans_;
  TCaptureData data_;
  mutable std::shared_ptr<IGroupCollection> groups_;
};

class TGroupCollection final : public IGroupCollection, public std::enable_shared_from_this<TGroupCollection> {
 public:
  TGroupCollection(std::shared_ptr<const TRegExSubject> subject, const TRegExSpans& spans);

  int Count() const override { return static_cast<int>(groups_.size()); }
  std::shared_ptr<IGroup> Item(const TVariant& key) const override;
  using IGroupCollection::Item;
  Enumerator GetEnumerator() const override { return Enumerator(shared_from_this()); }

 private:
  std::shared_ptr<const TRegExSubject> subject_;
  TRegExSpans spans_;
  mutable std::vector<std::shared_ptr<IGroup>> groups_;  // made on first request
};

// The matches of a pass are the spans its subject found, kept in one block; a match object
// is made when one is asked for. A pass over a large text then allocates once, not once per
// match.
class TMatchCollection final : public IMatchCollection, public std::enable_shared_from_this<TMatchCollection> {
 public:
  // groups: spans per match.
  TMatchCollection(std::shared_ptr<const TRegExSubject> subject, int groups);

  int Count() const override { return count_; }
  std::shared_ptr<IMatch> Item(int index) const override;
  Enumerator GetEnumerator() const override { return Enumerator(shared_from_this()); }

 private:
  std::shared_ptr<const TRegExSubject> subject_;
  int groups_;
  int count_;
};

}  // namespace quillon

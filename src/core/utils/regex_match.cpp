#include "core/utils/regex_match.h"

#include "core/base/variant.h"
#include "core/utils/regex_replacement.h"

namespace quillon {

int TCaptureData::Index() const {
  if (!IsSet()) return 0;
  if (index_ < 0) index_ = static_cast<int>(subject_->ToUtf16(span_.start));
  return index_ + 1;
}

int TCaptureData::Length() const {
  if (!IsSet()) return 0;
  if (length_ < 0) {
    const int start = Index() - 1;
    length_ = static_cast<int>(subject_->ToUtf16(span_.end)) - start;
  }
  return length_;
}

std::string TCaptureData::Value() const {
  if (!IsSet()) return {};
  return std::string(subject_->Text().substr(span_.start, span_.Length()));
}

TMatch::TMatch(std::shared_ptr<const TRegExSubject> subject, const TRegExSpans& spans)
    : subject_(std::move(subject)), spans_(spans), data_(subject_, spans[0]) {}

std::shared_ptr<IMatch> TMatch::Find(const std::shared_ptr<const TRegExSubject>& subject, std::size_t start) {
  TRegExSpans spans;
  if (!subject->Search(start, spans)) return std::make_shared<TMatch>();
  return std::make_shared<TMatch>(subject, spans);
}

std::shared_ptr<IGroupCollection> TMatch::Groups() const {
  if (!groups_) {
    groups_ = subject_ ? std::make_shared<TGroupCollection>(subject_, spans_)
                       : std::make_shared<TGroupCollection>(nullptr, TRegExSpans{});
  }
  return groups_;
}

std::shared_ptr<IMatch> TMatch::NextMatch() const {
  if (!subject_) return std::make_shared<TMatch>();
  return Find(subject_, subject_->NextStart(spans_[0]));
}

std::string TMatch::Result(std::string_view replacement) const {
  if (!subject_) return {};
  const TRegExReplacement parsed(replacement, subject_->Engine());
  std::string out;
  parsed.AppendTo(out, subject_->Text(), spans_);
  return out;
}

TGroupCollection::TGroupCollection(std::shared_ptr<const TRegExSubject> subject, const TRegExSpans& spans)
    : subject_(std::move(subject)), spans_(spans), groups_(static_cast<std::size_t>(spans.Count())) {}

std::shared_ptr<IGroup> TGroupCollection::Item(const TVariant& key) const {
  int64_t number = -1;
  switch (key.VarType()) {
    case varShortInt:
    case varSmallint:
    case varInteger:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:  // where unsigned 32-bit keys end up
      number = key.ToInt64();
      break;
    case varString:
    case varUString:
      if (subject_) number = subject_->Engine().GroupNumber(key.ToString());
      break;
    default:
      break;  // script texts (OLE strings), numbers with fractions, objects: no group
  }
  if (number < 0 || number >= Count()) return nullptr;
  auto& group = groups_[static_cast<std::size_t>(number)];
  if (!group) group = std::make_shared<TGroup>(subject_, spans_[static_cast<int>(number)]);
  return group;
}

TMatchCollection::TMatchCollection(std::shared_ptr<const TRegExSubject> subject, int groups)
    : subject_(std::move(subject)),
      groups_(groups),
      count_(static_cast<int>(subject_->Found().size() / static_cast<std::size_t>(groups))) {}

std::shared_ptr<IMatch> TMatchCollection::Item(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  TRegExSpans spans;
  const TRegExSpan* first = subject_->Found().data() + static_cast<std::size_t>(index) * static_cast<std::size_t>(groups_);
  spans.Assign(first, groups_);
  return std::make_shared<TMatch>(subject_, spans);
}

std::shared_ptr<IGroup> IGroupCollection::Item(int number) const { return Item(TVariant(number)); }

std::shared_ptr<IGroup> IGroupCollection::operator[](int number) const { return Item(TVariant(number)); }

std::shared_ptr<IGroup> IGroupCollection::operator[](std::string_view name) const { return Item(TVariant(name)); }

}  // namespace quillon

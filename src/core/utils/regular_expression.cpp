/*
 * Implements the expression object and the one-off RegEx calls on top of it. Each operation wraps
 * its input in a subject, turns the caller's 1-based UTF-16 start into a byte offset, and then
 * searches from offset to offset until nothing is found or a limit is reached. Operations that
 * hand out match objects use a subject with its own copy of the input; the others read the
 * caller's text directly. The engine and one spare subject are state shared between calls, so
 * calls on one expression must not overlap across threads.
 */
#include "core/utils/regular_expression.h"

#include <algorithm>

#include "core/utils/perl_regex.h"
#include "core/utils/regex_match.h"
#include "core/utils/regex_replacement.h"
#include "core/utils/regex_subject.h"

namespace quillon {

namespace {

class TRegularExpression final : public IRegularExpression {
 public:
  TRegularExpression(std::string_view pattern, RegExOptions options)
      : engine_(std::make_shared<TPerlRegEx>(pattern, options)) {
    // Compiling here makes a bad pattern fail at construction; otherwise the first operation
    // compiles it, through Subject.
    if (options.Contains(RegExOption::Compiled)) engine_->Compile();
  }

  std::shared_ptr<IMatch> Match(std::string_view input) override { return Match(input, 1); }

  std::shared_ptr<IMatch> Match(std::string_view input, int start) override {
    // The match keeps this subject for its value, groups and next match, so the subject must own
    // its text.
    auto subject = Subject(input, true);
    std::size_t from = 0;
    if (!StartByte(*subject, start, from)) return std::make_shared<TMatch>();
    return TMatch::Find(subject, from);
  }

  std::shared_ptr<IMatch> Match(std::string_view input, int beginning, int length) override {
    auto subject = Subject(input, true);
    std::size_t from = 0;
    if (!StartByte(*subject, beginning, from)) return std::make_shared<TMatch>();
    // Measured from the resolved offset, not from beginning, because StartByte turns any beginning
    // below 1 into the start of the text.
    const std::size_t first = subject->ToUtf16(from);
    // For ASCII text with beginning 3 and length 4, from and first are 2 and the stop is byte 6. A
    // negative length counts as 0. The stop lives in the subject, so NextMatch can keep to the
    // same range.
    subject->SetStop(subject->ToByte(first + static_cast<std::size_t>(std::max(length, 0))));
    return TMatch::Find(subject, from);
  }

  bool IsMatch(std::string_view input) override { return IsMatch(input, 1); }

  bool IsMatch(std::string_view input, int start) override {
    // No match object leaves this call, so the caller's text is read without a copy.
    const auto subject = Subject(input, false);
    std::size_t from = 0;
    TRegExSpans spans;
    return StartByte(*subject, start, from) && subject->Search(from, spans);
  }

  std::string Replace(std::string_view input, std::string_view replacement) override {
    return Replace(input, replacement, -1);
  }

  std::string Replace(std::string_view input, const TMatchEvaluator& evaluator) override {
    return Replace(input, evaluator, -1);
  }

  std::string Replace(std::string_view input, std::string_view replacement, int count) override {
    const auto subject = Subject(input, false);
    // Parsed after Subject has called Compile, since parsing asks the engine for its capture count
    // and group names.
    const TRegExReplacement parsed(replacement, *engine_);
    return ReplaceMatches(*subject, count, [&](std::string& out, const TRegExSpans& spans) {
      parsed.AppendTo(out, subject->Text(), spans);
    });
  }

  std::string Replace(std::string_view input, const TMatchEvaluator& evaluator, int count) override {
    // The evaluator may keep its matches, so they get a subject of their own.
    const auto subject = Subject(input, true);
    // While this runs, both spare_ and the local pointer hold the subject. An evaluator that calls
    // back into this expression therefore gets another subject, and the text being walked is not
    // reset under it.
    return ReplaceMatches(*subject, count, [&](std::string& out, const TRegExSpans& spans) {
      const std::shared_ptr<IMatch> match = std::make_shared<TMatch>(subject, spans);
      out += evaluator(match);
    });
  }

  std::shared_ptr<IMatchCollection> Matches(std::string_view input) override { return Matches(input, 1); }

  std::shared_ptr<IMatchCollection> Matches(std::string_view input, int start) override {
    const auto subject = Subject(input, true);
    // One more than the captures, for group 0, the whole match.
    const int groups = engine_->CaptureCount() + 1;
    std::vector<TRegExSpan>& found = subject->Found();
    std::size_t from = 0;
    if (StartByte(*subject, start, from)) {
      TRegExSpans spans;
      while (subject->Search(from, spans)) {
        // Stored flat: group g of match m lies at m * groups + g. With two captures, groups is 3
        // and the second match begins at entry 3. Groups that took no part are stored as well, to
        // keep this spacing.
        for (int i = 0; i < groups; ++i) found.push_back(spans[i]);
        from = subject->NextStart(spans[0]);
      }
    }
    return std::make_shared<TMatchCollection>(subject, groups);
  }

  std::vector<std::string> Split(std::string_view input) override { return Split(input, 100, 1); }

  std::vector<std::string> Split(std::string_view input, int limit) override { return Split(input, limit, 1); }

  std::vector<std::string> Split(std::string_view input, int limit, int start) override;

 private:
  // A subject that its matches may keep (own) holds a copy of the input. The last one is
  // kept, and taken again once nothing else holds it, so a pass over large texts one after
  // the other reuses its memory.
  std::shared_ptr<TRegExSubject> Subject(std::string_view input, bool own) {
    engine_->Compile();
    // This subject only views the input, so it must not outlive the call and is not kept as the
    // spare.
    if (!own) return std::make_shared<TRegExSubject>(engine_, input, false);
    if (spare_ && spare_.use_count() == 1) {
      spare_->Reset(input, true);
    } else {
      spare_ = std::make_shared<TRegExSubject>(engine_, input, true);
    }
    return spare_;
  }

  // The byte offset of a 1-based UTF-16 start; false when it lies past the end of the input.
  static bool StartByte(const TRegExSubject& subject, int start, std::size_t& byte) {
    if (start <= 1) {
      // From the beginning: no need to count the text's length (a whole pass over non-ASCII
      // text before the first search).
      byte = 0;
      return true;
    }
    // The position just past the last character is accepted: in "abc" start 4 gives byte 3, while
    // start 5 fails.
    const std::size_t index = static_cast<std::size_t>(start - 1);
    if (index > subject.Utf16Length()) return false;
    byte = subject.ToByte(index);
    return true;
  }

  // Builds the output by copying the gap before each match and letting append write the
  // replacement. Replacing digits by "x" in "a1b2" appends "a", "x", "b", "x". Searches run on the
  // subject's text, not on the output, so replacements are not searched again.
  template <class AppendReplacement>
  static std::string ReplaceMatches(const TRegExSubject& subject, int count, AppendReplacement&& append) {
    const std::string_view text = subject.Text();
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;  // text before this offset is in out
    std::size_t from = 0;
    TRegExSpans spans;
    // The count is tested before the search, so no search is spent once it is reached.
    for (int done = 0; (count < 1 || done < count) && subject.Search(from, spans); ++done) {
      out.append(text, copied, spans[0].start - copied);
      append(out, spans);
      copied = spans[0].end;
      from = subject.NextStart(spans[0]);
    }
    // Adds the rest after the last match, or the whole text when nothing matched.
    out.append(text, copied);
    return out;
  }

  // Shared with the subjects, which lets matches go on searching after the expression is gone.
  std::shared_ptr<TPerlRegEx> engine_;
  // The last owning subject; its copy of the input stays in memory until a later call replaces it
  // or the expression goes.
  std::shared_ptr<TRegExSubject> spare_;
};

// Returns copies of the pieces, so a subject that only views the input is enough.
std::vector<std::string> TRegularExpression::Split(std::string_view input, int limit, int start) {
  const auto subject = Subject(input, false);
  const std::string_view text = subject->Text();
  std::size_t from = 0;
  TRegExSpans spans;
  // A limit of 1, a start past the end and a text without a match all give the whole text as the
  // only piece.
  if (limit == 1 || !StartByte(*subject, start, from) || !subject->Search(from, spans)) {
    return {std::string(text)};
  }

  // Pieces before the rest (not counting group texts); 0 does not limit.
  int cuts = limit > 1 ? limit - 1 : 0;
  // Limit 4 with a start above 1 goes from 3 cuts to 2, so three pieces. A single cut is left
  // alone, because 0 would mean no limit.
  if (start > 1 && cuts > 1) --cuts;
  const int lastGroup = engine_->CaptureCount();

  std::vector<std::string> pieces;
  // Starts at 0 and not at from, so the text before start belongs to the first piece.
  std::size_t previous = 0;
  // Counts cuts only when there is a limit. The loop checks it before searching again: limit 3
  // allows two cuts and so three pieces.
  int made = 0;
  do {
    pieces.emplace_back(text.substr(previous, spans[0].start - previous));
    if (lastGroup > 0) {
      const TRegExSpan& group = spans[lastGroup];
      // Splitting "a,b" by "(,)" gives "a", ",", "b". A group that took no part adds an empty
      // text, so every cut adds the same number of entries.
      pieces.emplace_back(group.IsSet() ? text.substr(group.start, group.Length()) : std::string_view());
    }
    previous = spans[0].end;
    from = subject->NextStart(spans[0]);
  } while (!(cuts > 0 && ++made >= cuts) && subject->Search(from, spans));
  // Added even when empty: "a," split at "," ends with an empty piece.
  pieces.emplace_back(text.substr(previous));
  return pieces;
}

}  // namespace

std::shared_ptr<IRegularExpression> RegEx::NewRegularExpression(std::string_view pattern) {
  return NewRegularExpression(pattern, RegExOptions{});
}

std::shared_ptr<IRegularExpression> RegEx::NewRegularExpression(std::string_view pattern, RegExOptions options) {
  return std::make_shared<TRegularExpression>(pattern, options);
}

bool RegEx::IsMatch(std::string_view input, std::string_view pattern) { return IsMatch(input, pattern, {}); }

bool RegEx::IsMatch(std::string_view input, std::string_view pattern, RegExOptions options) {
  return NewRegularExpression(pattern, options)->IsMatch(input);
}

std::shared_ptr<IMatch> RegEx::Match(std::string_view input, std::string_view pattern) {
  return Match(input, pattern, {});
}

// The expression is destroyed on return, but the match holds a subject with its own copy of the
// input and a share of the engine.
std::shared_ptr<IMatch> RegEx::Match(std::string_view input, std::string_view pattern, RegExOptions options) {
  return NewRegularExpression(pattern, options)->Match(input);
}

std::shared_ptr<IMatchCollection> RegEx::Matches(std::string_view input, std::string_view pattern) {
  return Matches(input, pattern, {});
}

std::shared_ptr<IMatchCollection> RegEx::Matches(std::string_view input, std::string_view pattern,
                                                 RegExOptions options) {
  return NewRegularExpression(pattern, options)->Matches(input);
}

std::vector<std::string> RegEx::Split(std::string_view input, std::string_view pattern) {
  return Split(input, pattern, {});
}

// Goes through Split(input), so its limit of 100 pieces applies here too.
std::vector<std::string> RegEx::Split(std::string_view input, std::string_view pattern, RegExOptions options) {
  return NewRegularExpression(pattern, options)->Split(input);
}

std::string RegEx::Replace(std::string_view input, std::string_view pattern, std::string_view replacement) {
  return Replace(input, pattern, replacement, {});
}

std::string RegEx::Replace(std::string_view input, std::string_view pattern, const TMatchEvaluator& evaluator) {
  return Replace(input, pattern, evaluator, {});
}

std::string RegEx::Replace(std::string_view input, std::string_view pattern, std::string_view replacement,
                           RegExOptions options) {
  return NewRegularExpression(pattern, options)->Replace(input, replacement);
}

std::string RegEx::Replace(std::string_view input, std::string_view pattern, const TMatchEvaluator& evaluator,
                           RegExOptions options) {
  return NewRegularExpression(pattern, options)->Replace(input, evaluator);
}

// Works byte by byte, which is fine for UTF-8 because bytes of longer characters never equal the
// ASCII characters tested. "a.b*" becomes "a\.b\*", or "a\.b(.*)" with wildcards.
std::string RegEx::Escape(std::string_view text, bool useWildCards) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '*':
        out += useWildCards ? "(.*)" : "\\*";
        break;
      case '?':
        out += useWildCards ? "(.)" : "\\?";
        break;
      case '\\': case '[': case ']': case '^': case '$': case '.': case '|':
      case '+': case '(': case ')': case '{': case '}':
        out += '\\';
        out += c;
        break;
      case '\r':
        // The pair is written as four visible characters, and the extra step skips the line feed
        // so it is not copied again. A lone CR or LF is copied unchanged.
        if (i + 1 < text.size() && text[i + 1] == '\n') {
          out += "\\r\\n";
          ++i;
        } else {
          out += c;
        }
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace quillon

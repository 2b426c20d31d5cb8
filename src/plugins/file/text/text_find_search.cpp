// The match loop of Text Find / Replace: one pass over the text, the event scripts per match
// and the output assembled in one buffer.
#include <chrono>
#include <memory>
#include <string_view>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/event_script_call.h"
#include "core/base/variant.h"
#include "core/utils/perl_regex.h"
#include "core/utils/regex_replacement.h"
#include "core/utils/regex_subject.h"
#include "core/utils/regular_expression.h"
#include "core/utils/secret_text.h"
#include "core/utils/string_replace.h"
#include "plugins/file/text/text_file_bytes.h"
#include "plugins/file/text/text_find_action.h"
#include "plugins/file/text/text_find_pattern.h"

namespace quillon {

namespace {

RegExOptions TextFindOptions(bool caseSensitive) {
  return caseSensitive ? RegExOptions{RegExOption::MultiLine}
                       : RegExOptions{RegExOption::IgnoreCase, RegExOption::MultiLine};
}

// The UTF-16 positions of a pass's matches for its progress, counted forward from the last
// one, so that a pass over a large text needs no position map.
class TForwardUtf16 {
 public:
  explicit TForwardUtf16(std::string_view text) : text_(text) {}
  std::size_t At(std::size_t byteOffset) {
    const auto* p = reinterpret_cast<const unsigned char*>(text_.data());
    for (; byte_ < byteOffset && byte_ < text_.size(); ++byte_) units_ += ((p[byte_] & 0xC0) != 0x80) + (p[byte_] >= 0xF0);
    return units_;
  }

 private:
  std::string_view text_;
  std::size_t byte_ = 0;
  std::size_t units_ = 0;
};

// The spans of a match as seen from its own text, for substituting the template into the
// matched text alone.
TRegExSpans SpansWithinMatch(const TRegExSpans& match) {
  TRegExSpans spans = match;
  const std::size_t start = match[0].start;
  for (int i = 0; i < spans.Count(); ++i) {
    if (!spans[i].IsSet()) continue;
    spans[i].start -= start;
    spans[i].end -= start;
  }
  return spans;
}

}  // namespace

std::string TKWTextFindAction::GetExpressionToMatch() {
  std::string text;
  std::string shown;
  try {
    text = ExpandExpression(searchString_, true);
    shown = SafeExpandExpression(searchString_, true);
  } catch (const Exception& e) {
    throw Exception("Could not expand search string : " + e.Message());
  }
  if (text.empty()) throw Exception("Search string is blank");
  TTextFindPatternOptions options;
  options.RegularExpression = matchRegExpr_;
  options.Wildcards = matchWildcards_;
  options.WholeWords = wholeWords_;
  options.WholeLines = wholeLinesOnly_;
  options.CaseSensitive = caseSensitive_;
  std::string pattern = BuildTextFindPattern(shown, options);
  // A masked password reads as the mask, not as its escaped form.
  if (!matchRegExpr_) pattern = FastReplace(pattern, RegEx::Escape(kSecretMask), kSecretMask, true);
  SendMessage("Expression to Match is : " + pattern, TStatusTag::Information);
  return BuildTextFindPattern(text, options);
}

std::string TKWTextFindAction::GetReplacementString() {
  std::string text = replacementText_;
  if (expandVarsWhenReplacing_) {
    try {
      text = ExpandExpression(replacementText_, true);
    } catch (const Exception& e) {
      throw Exception("Could not expand replacement string: " + e.Message());
    }
  }
  if (substitute_ && !matchRegExpr_) text = KeepWholeMatchTokensLiteral(text);
  return text;
}

bool TKWTextFindAction::SearchInsideSourceString(const std::string& text) {
  edits_.Reset({});
  replacementReady_ = false;
  auto engine = std::make_shared<TPerlRegEx>(GetExpressionToMatch(), TextFindOptions(caseSensitive_));
  subject_ = std::make_shared<TRegExSubject>(engine, text, false);
  TRegExSubject& subject = *subject_;
  edits_.Reset(subject.Text());
  TRegExSpans first;
  const auto started = std::chrono::steady_clock::now();
  // An invalid pattern, or a search that runs into the engine's limits, fails here as it stands.
  const bool found = subject.Search(0, first);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  SendMessage("Match took :" + std::to_string(took.count()), TStatusTag::Information);
  bool replaced = false;
  try {
    RunMatchLoop(subject, found, first, replaced);
  } catch (const EFindReplaceException&) {
    throw;
  } catch (const Exception& e) {
    throw EFindReplaceException((matchRegExpr_ ? "A syntax error occurred parsing the Regular Expression : "
                                               : "An internal error occurred parsing the input string : ") +
                                e.Message());
  }
  return replaced;
}

void TKWTextFindAction::RunMatchLoop(TRegExSubject& subject, bool found, TRegExSpans& current, bool& replaced) {
  const bool ascii = IsAsciiText(subject.Text());
  const std::size_t length = ascii ? subject.Text().size() : Utf16Length(subject.Text());
  TForwardUtf16 progressAt(subject.Text());
  int32_t lastProgress = -1;
  TRegExSpans next;
  while (found) {
    if (!useFileSet_ && length > 0) {
      const std::size_t at = ascii ? current[0].start : progressAt.At(current[0].start);
      const auto progress = int32_t((at + 1) * 100 / length);
      if (progress != lastProgress) {
        SendProgress("Found " + std::to_string(counter_) + " matches", progress);
        lastProgress = progress;
      }
    }
    ++counter_;
    const bool hasNext = subject.Search(subject.NextStart(current[0]), next);
    if (!(matchType_ == mtLastOnly && hasNext)) {
      ActOnMatch(subject, current, replaced);
      if (GetTerminated() || matchType_ == mtFirstOnly) break;
    }
    std::swap(current, next);
    found = hasNext;
  }
}

void TKWTextFindAction::ActOnMatch(TRegExSubject& subject, const TRegExSpans& match, bool& replaced) {
  const std::string_view text = subject.Text();
  const std::string_view matched = text.substr(match[0].start, match[0].Length());
  const bool replacing = replacementMode_ != trNone;
  std::shared_ptr<IKWActionScript> findScript = GetScriptToRun(kOnFindTextScript);
  if (replacing) {
    // Without a script nothing can change the variables the template reads between matches.
    if (findScript || !replacementReady_) {
      replacement_ = GetReplacementString();
      if (substitute_) substitution_ = std::make_unique<TRegExReplacement>(replacement_, subject.Engine());
      replacementReady_ = true;
    }
    replaceText_ = replacement_;
    if (substitute_) {
      replaceText_.clear();
      substitution_->AppendTo(replaceText_, matched, SpansWithinMatch(match));
    }
  }
  if (findScript) {
    SetScriptParam(*findScript, "Action", ScriptObjectOf(Self()));
    SetScriptParam(*findScript, "Count", TVariant(counter_));
    SetScriptParam(*findScript, "FoundText", TVariant(std::string(matched)));
    SetScriptParam(*findScript, "ReplaceText", TVariant(replaceText_));
    SetScriptParam(*findScript, "Offset", TVariant(int32_t(subject.ToUtf16(match[0].start))));
    TVariant result;
    if (!ExecuteScript(kOnFindTextScript, result)) throw Exception("OnFindText failed.");
    replaceText_ = findScript->GetParams()->GetParamByName("ReplaceText")->GetValue().ToString();
  }
  if (matchRegExpr_) {
    if (std::shared_ptr<IKWActionScript> groupScript = GetScriptToRun(kOnMatchGroupScript)) {
      for (int i = 0; i < match.Count(); ++i) {
        const TRegExSpan& group = match[i];
        SetScriptParam(*groupScript, "Action", ScriptObjectOf(Self()));
        SetScriptParam(*groupScript, "Text",
                       TVariant(group.IsSet() ? std::string(text.substr(group.start, group.Length())) : std::string()));
        SetScriptParam(*groupScript, "MatchIndex", TVariant(counter_));
        SetScriptParam(*groupScript, "GroupIndex", TVariant(int32_t(i)));
        TVariant result;
        if (!ExecuteScript(kOnMatchGroupScript, result)) throw Exception("OnMatchGroup failed.");
      }
    }
  }
  if (replacing) {
    edits_.Replace(match[0].start, match[0].end, replaceText_);
    replaced = true;
  }
}

}  // namespace quillon

// The match loop of Text Find / Replace: one pass over the text, the event scripts per match
// and the output assembled in one buffer.
#include <chrono>
#include <memory>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/event_script_call.h"
#include "core/base/variant.h"
#include "core/utils/perl_regex.h"
#include "core/utils/regex_replacement.h"
#include "core/utils/regex_subject.h"
#include "core/utils/regular_expression.h"
#include "core/utils/secret_text.h"
#include "core/utils/string_replace.h"
#include "plugins/file/text/text_find_action.h"
#include "plugins/file/text/text_find_pattern.h"

namespace quillon {

namespace {

RegExOptions TextFindOptions(bool caseSensitive) {
  return caseSensitive ? RegExOptions{RegExOption::MultiLine}
                       : RegExOptions{RegExOption::IgnoreCase, RegExOption::MultiLine};
}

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
  output_.clear();
  replacementReady_ = false;
  auto engine = std::make_shared<TPerlRegEx>(GetExpressionToMatch(), TextFindOptions(caseSensitive_));
  TRegExSubject subject(engine, text, false);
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
  if (replacementMode_ != trNone) output_.reserve(subject.Text().size() + subject.Text().size() / 8);
  const std::size_t length = subject.Utf16Length();
  std::size_t position = 0;
  int32_t lastProgress = -1;
  TRegExSpans next;
  while (found) {
    if (!useFileSet_ && length > 0) {
      const auto progress = int32_t((subject.ToUtf16(current[0].start) + 1) * 100 / length);
      if (progress != lastProgress) {
        SendProgress("Found " + std::to_string(counter_) + " matches", progress);
        lastProgress = progress;
      }
    }
    ++counter_;
    const bool hasNext = subject.Search(subject.NextStart(current[0]), next);
    if (!(matchType_ == mtLastOnly && hasNext)) {
      ActOnMatch(subject, current, position, replaced);
      if (GetTerminated() || matchType_ == mtFirstOnly) break;
    }
    std::swap(current, next);
    found = hasNext;
  }
  if (replacementMode_ != trNone) output_.append(subject.Text().substr(position));
}

void TKWTextFindAction::ActOnMatch(TRegExSubject& subject, const TRegExSpans& match, std::size_t& position,
                                   bool& replaced) {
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
    output_.append(text.substr(position, match[0].start - position));
    output_ += replaceText_;
    position = match[0].end;
    replaced = true;
  }
}

}  // namespace quillon

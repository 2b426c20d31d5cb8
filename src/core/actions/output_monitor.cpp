/*
 * Turns an action's log messages into a verdict on the action. MonitorOutput expands the match
 * string, keeps a compiled expression for it and passes the message line by line to MonitorLine,
 * which counts matches, collects text and decides tag and hiding. After the attempt, GetResult
 * reads those counts and texts to confirm or override the action's result, or to fill a variable.
 * Reset has to come between attempts, since matches, collected text and a recorded error otherwise
 * carry over. An exception while monitoring is stored rather than passed on, and later makes
 * GetResult return false.
 */
#include "core/actions/output_monitor.h"

#include <exception>
#include <vector>

#include "core/base/convert.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/variant.h"
#include "core/ioc/core_ioc.h"
#include "core/serialization/serialization_registry.h"
#include "core/utils/line_split.h"
#include "core/utils/regular_expression.h"

namespace quillon {

namespace {

// The break that marks a message as multi-line and that joins kept lines and collected matches.
constexpr std::string_view kLineBreak = "\r\n";

// Keeps the action's messages away from its monitors while a monitor logs through it, also
// when the logging raises.
class TMonitoringSuspension {
 public:
  // Holds a plain reference, so the action must outlive this object; both users create it as a
  // local for the length of one call.
  explicit TMonitoringSuspension(IKWAction& action) : action_(action) { action_.SuspendMonitoring(); }
  ~TMonitoringSuspension() { action_.ResumeMonitoring(); }
  TMonitoringSuspension(const TMonitoringSuspension&) = delete;
  TMonitoringSuspension& operator=(const TMonitoringSuspension&) = delete;

 private:
  IKWAction& action_;
};

// Puts the break between texts, never after the last: "a" then "b" gives "a", CR LF, "b". An empty
// text added first leaves no trace, as the next one still finds the string empty.
void AppendLine(std::string& collected, std::string_view text) {
  if (!collected.empty()) collected += kLineBreak;
  collected += text;
}

}  // namespace

// The defaults given here repeat the field initialisers in the header. Change both together, or a
// new monitor no longer starts with the declared default.
QUILLON_IMPLEMENT_CLASS(TKWActionOutputMonitor) {
  c.Property("MatchMode", &TKWActionOutputMonitor::GetMatchMode, &TKWActionOutputMonitor::SetMatchMode)
      .Default(mmString);
  c.Property("Behaviour", &TKWActionOutputMonitor::GetBehaviour, &TKWActionOutputMonitor::SetBehaviour)
      .Default(mbFailIfFound);
  c.Property("MatchString", &TKWActionOutputMonitor::GetMatchString, &TKWActionOutputMonitor::SetMatchString);
  c.Property("CaseSensitive", &TKWActionOutputMonitor::GetCaseSensitive, &TKWActionOutputMonitor::SetCaseSensitive)
      .Default(false);
  c.Property("WholeWords", &TKWActionOutputMonitor::GetWholeWords, &TKWActionOutputMonitor::SetWholeWords)
      .Default(false);
  c.Property("VariableName", &TKWActionOutputMonitor::GetVariableName, &TKWActionOutputMonitor::SetVariableName)
      .TypeName("TVariableName");
}

TKWActionOutputMonitor::TKWActionOutputMonitor() = default;
TKWActionOutputMonitor::~TKWActionOutputMonitor() = default;

// A compiled expression reflects the mode and options it was built with; changing one of
// them must not leave the old expression matching until the next reset.
void TKWActionOutputMonitor::SetMatchMode(TMonitorMatchMode value) {
  if (value != matchMode_) regExpr_.reset();
  matchMode_ = value;
}

void TKWActionOutputMonitor::SetCaseSensitive(bool value) {
  if (value != caseSensitive_) regExpr_.reset();
  caseSensitive_ = value;
}

// Regex mode ignores this option, yet a change still drops the expression; the next message then
// compiles an equal one.
void TKWActionOutputMonitor::SetWholeWords(bool value) {
  if (value != wholeWords_) regExpr_.reset();
  wholeWords_ = value;
}

void TKWActionOutputMonitor::Reset() {
  matchCount_ = 0;
  matchedOutput_.clear();
  error_.clear();
  hasError_ = false;
  expandedMatchString_.clear();
  actualMatchString_.clear();
  // A refused termination belongs to the attempt that asked for it: the next attempt may run
  // something that can be terminated.
  terminateFailed_ = false;
}

// Records the expanded text first and drops the old expression before compiling. If compiling
// raises, no expression is left, and the caller stores the error.
void TKWActionOutputMonitor::RebuildExpression(const std::string& expanded) {
  expandedMatchString_ = expanded;
  regExpr_.reset();
  std::string pattern;
  switch (matchMode_) {
    case mmString:
      // Plain text and wildcard mode differ only in the flag given to Escape; a regular expression
      // is used as written.
      pattern = RegEx::Escape(expanded, false);
      break;
    case mmWildcard:
      pattern = RegEx::Escape(expanded, true);
      break;
    case mmRegex:
      pattern = expanded;
      break;
  }
  // Word boundaries go around the escaped text: "cat" becomes \bcat\b, which matches "the cat sat"
  // but not "concatenate". A regular expression has to bring its own boundaries.
  if (wholeWords_ && matchMode_ != mmRegex) pattern = "\\b" + pattern + "\\b";
  actualMatchString_ = pattern;
  // Compiled at once, so that a pattern that does not compile fails on the first message.
  RegExOptions options{RegExOption::Compiled};
  if (!caseSensitive_) options.Include(RegExOption::IgnoreCase);
  regExpr_ = RegEx::NewRegularExpression(pattern, options);
}

void TKWActionOutputMonitor::MonitorOutput(const std::shared_ptr<IKWAction>& action, std::string& message,
                                           bool& suppress, TStatusTag& tag,
                                           const TMonitorExpandExpressionProc& expand) {
  tag = TStatusTag::Information;
  suppress = false;
  // After an error messages pass unchanged, tagged Information, until Reset; GetResult then
  // reports the stored error.
  if (hasError_) return;
  try {
    // Expanded anew for each message, as the result may change while the action runs. The
    // expression is rebuilt only when the text differs or a setter dropped it, which is why
    // SetMatchString need not drop it itself.
    const std::string expanded = expand ? expand(matchString_, true) : matchString_;
    if (!regExpr_ || expanded != expandedMatchString_) RebuildExpression(expanded);
    MonitorLines(action, message, suppress, tag);
  } catch (const std::exception& e) {
    // The message is rewritten only after its last line passed, so it still stands unchanged.
    error_ = e.what();
    hasError_ = true;
    suppress = false;
    tag = TStatusTag::Information;
  }
}

void TKWActionOutputMonitor::MonitorLines(const std::shared_ptr<IKWAction>& action, std::string& message,
                                          bool& suppress, TStatusTag& tag) {
  // Without a CR LF the whole message counts as one line and its text is never rewritten; a lone
  // LF does not split it.
  if (message.find(kLineBreak) == std::string::npos) {
    const TLineVerdict verdict = MonitorLine(action, message, suppress);
    suppress = verdict.suppress;
    if (verdict.tagSet) tag = verdict.tag;
    return;
  }
  std::vector<std::string_view> kept;
  bool anySuppressed = false;
  bool textLeft = false;
  SplitStr(message, [&](std::string_view line) {
    const TLineVerdict verdict = MonitorLine(action, line, false);
    // The last line that sets a tag decides for the whole message. With mbFailIfFound only
    // matching lines set one, so a single match tags all lines Error; with mbFailIfNotFound a
    // match followed by a non-matching line ends as Error.
    if (verdict.tagSet) tag = verdict.tag;
    if (verdict.suppress) {
      anySuppressed = true;
      return;
    }
    kept.push_back(line);
    if (!line.empty()) textLeft = true;
  });
  // A message none of whose lines is hidden keeps its own line breaks. The empty line after a
  // final CR LF stays, so the rebuilt message still ends in one.
  if (!anySuppressed) return;
  // The kept lines are views into the message, so the new text is built apart and moved in at the
  // end. Hiding "b" in the lines a, b, c leaves "a", CR LF, "c".
  std::string rebuilt;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) rebuilt += kLineBreak;
    rebuilt += kept[i];
  }
  message = std::move(rebuilt);
  // Nothing but blank lines left after hiding lines: nothing worth logging.
  suppress = !textLeft;
}

TKWActionOutputMonitor::TLineVerdict TKWActionOutputMonitor::MonitorLine(const std::shared_ptr<IKWAction>& action,
                                                                         std::string_view line, bool suppress) {
  TLineVerdict verdict;
  verdict.suppress = suppress;
  // Blank lines are not matched, even by an expression that accepts empty text. Otherwise the
  // blank line after a final break would count as a miss, turning the tag to Error under
  // mbFailIfNotFound or being hidden under mbSuppressNonMatching.
  if (line.empty()) return verdict;
  const auto setTag = [&verdict](TStatusTag tag) {
    verdict.tag = tag;
    verdict.tagSet = true;
  };

  const auto matches = regExpr_->Matches(line);
  const int count = matches->Count();
  // A miss matters only to the behaviours that look for absence or hide lines; the others leave
  // tag and hiding as they were.
  if (count == 0) {
    switch (behaviour_) {
      case mbFailIfNotFound:
        setTag(TStatusTag::Error);
        break;
      case mbSucceedIfNotFound:
        setTag(TStatusTag::Success);
        break;
      case mbSuppress:
        verdict.suppress = false;
        break;
      case mbSuppressNonMatching:
        verdict.suppress = true;
        break;
      default:
        break;
    }
    return verdict;
  }

  // Counts matches, not lines: two matches in one line and one in the next make 3.
  matchCount_ += count;
  // Regex mode collects just the matched text, the other modes the whole line. With the expression
  // \d+ the line "built 12 of 40" yields 12 as first match, 40 as last, and both, on separate
  // lines, for all matches.
  const bool regexTexts = matchMode_ == mmRegex;
  switch (behaviour_) {
    case mbFailIfFound:
    case mbSucceedIfNotFound:
      setTag(TStatusTag::Error);
      break;
    case mbFailIfNotFound:
    case mbSucceedIfFound:
      setTag(TStatusTag::Success);
      break;
    case mbSuppress:
      verdict.suppress = true;
      break;
    case mbSuppressNonMatching:
      verdict.suppress = false;
      break;
    case mbTerminateIfFound:
      // Once the action has refused to terminate, further matches are only tagged Error, so the
      // refusal is not asked for and logged again on every line.
      if (terminateFailed_) {
        setTag(TStatusTag::Error);
      } else {
        // The line goes to the log once, as Error, through the action itself.
        verdict.suppress = true;
        TerminateOnMatch(*action, line);
      }
      break;
    case mbFirstMatchToVariable:
      setTag(TStatusTag::Information);
      // Empty means nothing collected yet, so the first non-empty text stays until Reset.
      if (matchedOutput_.empty()) matchedOutput_ = regexTexts ? matches->Item(0)->Value() : std::string(line);
      break;
    case mbLastMatchToVariable:
      setTag(TStatusTag::Information);
      matchedOutput_ = regexTexts ? matches->Item(count - 1)->Value() : std::string(line);
      break;
    case mbAllMatchesToVariable:
      setTag(TStatusTag::Information);
      if (regexTexts) {
        for (const auto& match : *matches) AppendLine(matchedOutput_, match->Value());
      } else {
        // The line is added once however many matches it holds, so the count reported later can
        // exceed the number of collected lines.
        AppendLine(matchedOutput_, line);
      }
      break;
    case mbMatchCountToVariable:
      setTag(TStatusTag::Information);
      matchedOutput_ = IntToStr(matchCount_);
      break;
  }
  return verdict;
}

void TKWActionOutputMonitor::TerminateOnMatch(IKWAction& action, std::string_view line) {
  // Both messages below may contain the match string; without the suspension they would come back
  // to this monitor and could match again, without end.
  TMonitoringSuspension suspension(action);
  action.SendMessage(std::string(line), TStatusTag::Error);
  if (action.GetCanTerminate()) {
    action.TerminateAction();
  } else {
    action.SendMessage("Output Monitor Error : Cannot terminate this action.", TStatusTag::Error);
    terminateFailed_ = true;
  }
}

bool TKWActionOutputMonitor::GetResult(bool actionResult, const std::shared_ptr<IKWAction>& action) {
  // Covers every message JudgeResult sends, since these quote the match string and would otherwise
  // count as matches. The action must not be null.
  TMonitoringSuspension suspension(*action);
  return JudgeResult(actionResult, *action);
}

bool TKWActionOutputMonitor::JudgeResult(bool actionResult, IKWAction& action) {
  // Checked before any behaviour: after an error the count may be incomplete, so neither "found"
  // nor "not found" can be relied on.
  if (hasError_) {
    action.SendMessage("Output Monitor : An error occurred while monitoring output : " + error_, TStatusTag::Error);
    return false;
  }
  const bool found = matchCount_ > 0;
  // Quotes the match string as configured, not its expanded form.
  const std::string quoted = "\"" + matchString_ + "\"";
  // A break means this monitor has no objection and the action's own result stands; a return
  // overrides it.
  switch (behaviour_) {
    case mbFailIfFound:
      if (!found) break;
      action.SendMessage("Output Monitor : Failing because " + quoted + " found.", TStatusTag::Error);
      return false;
    case mbFailIfNotFound:
      if (found) break;
      action.SendMessage("Output Monitor : Failing because " + quoted + " not found.", TStatusTag::Error);
      return false;
    // Returns true even when the action itself failed; without a match the action's result stands.
    case mbSucceedIfFound:
      if (!found) break;
      action.SendMessage("Output Monitor : Succeeding because " + quoted + " found", TStatusTag::Success);
      return true;
    case mbSucceedIfNotFound:
      if (found) break;
      action.SendMessage("Output Monitor : Succeeding because " + quoted + " not found", TStatusTag::Success);
      return true;
    case mbTerminateIfFound:
      if (!found) break;
      if (terminateFailed_) {
        action.SendMessage("Output Monitor : Failing because " + quoted + " found. Unable to terminate action.",
                           TStatusTag::Error);
      } else {
        action.SendMessage("Ouptut Monitor : Terminated because " + quoted + " found.", TStatusTag::Error);
      }
      // A match fails the action whether or not it could be terminated.
      return false;
    case mbFirstMatchToVariable:
    case mbLastMatchToVariable:
      // Without a match the variable keeps its earlier value and nothing is logged.
      if (!found) break;
      action.SetVariable(variableName_, TVariant(matchedOutput_));
      action.SendMessage("Output Monitor : Matching string for " + quoted + " written to variable " + variableName_,
                         TStatusTag::Information);
      break;
    case mbAllMatchesToVariable:
      if (!found) break;
      action.SetVariable(variableName_, TVariant(matchedOutput_));
      action.SendMessage("Output Monitor : " + IntToStr(matchCount_) + " matches for " + quoted +
                             " written to variable " + variableName_,
                         TStatusTag::Information);
      break;
    case mbMatchCountToVariable:
      // Written even when the count is 0, unlike the text behaviours, and as an integer rather
      // than text.
      action.SetVariable(variableName_, TVariant(int32_t{matchCount_}));
      action.SendMessage("Output Monitor : " + IntToStr(matchCount_) + " matches for " + quoted +
                             ". Count written to variable " + variableName_,
                         TStatusTag::Information);
      break;
    case mbSuppress:
    case mbSuppressNonMatching:
      break;
  }
  return actionResult;
}

namespace output_monitor_impl {

void RegisterTypes() {
  TSerializationRegistry::RegisterClass<TKWActionOutputMonitor>("action.outputmonitor");
  TCoreIoCRegister::RegisterType<IKWActionOutputMonitor, TKWActionOutputMonitor>(false);
}

}  // namespace output_monitor_impl

}  // namespace quillon

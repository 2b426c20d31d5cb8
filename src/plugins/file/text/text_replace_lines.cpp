// Line mode of the deprecated text replace: each line searched for a literal text, a budget of
// replacements across the file, and the two event scripts per line and per hit.
#include <string_view>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/event_script_call.h"
#include "core/base/names.h"
#include "core/base/unicode.h"
#include "core/base/variant.h"
#include "plugins/file/text/text_file_bytes.h"
#include "plugins/file/text/text_line_rewrite.h"
#include "plugins/file/text/text_replace_action.h"

namespace quillon {

namespace {

// The characters that end a word for the whole-word rule; a tab or a hyphen is none.
bool IsWordDelimiter(char c) {
  return std::string_view(" \"'(),./:;[\\]").find(c) != std::string_view::npos;
}

// Lower case for a case-insensitive search, keeping every byte where it was so that positions
// found in the folded text hold in the original.
std::string FoldCase(std::string_view text) {
  std::string folded = UnicodeLower(text);
  return folded.size() == text.size() ? folded : LowerAscii(text);
}

}  // namespace

// The search text folded once; each line folded into one buffer, ASCII lines without the
// Unicode tables.
class TCustomTextReplaceAction::THitFinder {
 public:
  THitFinder(std::string_view search, bool caseSensitive, bool wholeWords)
      : search_(caseSensitive ? std::string(search) : FoldCase(search)),
        caseSensitive_(caseSensitive),
        wholeWords_(wholeWords) {}

  // The first hit in text that passes the whole-word rule, the text's ends bounding words.
  std::size_t Find(std::string_view text) {
    if (search_.empty()) return std::string_view::npos;
    if (!caseSensitive_) text = Fold(text);
    const std::string_view search = search_;
    for (std::size_t at = text.find(search); at != std::string_view::npos; at = text.find(search, at + 1)) {
      if (!wholeWords_) return at;
      const std::size_t end = at + search.size();
      const bool startsWord = at == 0 || IsWordDelimiter(text[at - 1]);
      const bool endsWord = end == text.size() || IsWordDelimiter(text[end]);
      if (startsWord && endsWord) return at;
    }
    return std::string_view::npos;
  }

 private:
  std::string_view Fold(std::string_view text) {
    if (IsAsciiText(text)) {
      folded_.resize(text.size());
      for (std::size_t i = 0; i < text.size(); ++i) folded_[i] = ToLowerAscii(text[i]);
    } else {
      folded_ = FoldCase(text);
    }
    return folded_;
  }

  std::string search_;
  bool caseSensitive_;
  bool wholeWords_;
  std::string folded_;
};

void TCustomTextReplaceAction::ReplaceInLines(TLineRewrite& lines, const std::string& search,
                                              const std::string& replacement, TTally& tally,
                                              const std::function<void(std::string_view)>& sink) {
  THitFinder finder(search, caseSensitive_, wholeWordsOnly_);
  std::string_view line;
  while (BudgetLeft(tally) && lines.Next(line)) {
    CheckStop();
    const std::size_t hit = finder.Find(line);
    if (hit == std::string_view::npos) continue;
    const std::string changed = ReplaceInLine(line, hit, finder, search, replacement, tally);
    if (tally.ScriptFailed) return;
    lines.Change(changed, sink);
  }
}

std::string TCustomTextReplaceAction::ReplaceInLine(std::string_view line, std::size_t hit, THitFinder& finder,
                                                    const std::string& search, const std::string& replacement,
                                                    TTally& tally) {
  if (GetScriptToRun(kOnProcessLineScript)) {
    // The script decides about the whole line, which is then not searched again.
    std::string text(line);
    tally.ScriptFailed = !RunProcessLineScript(text, tally);
    return text;
  }
  std::string output;
  std::string_view rest = line;
  while (hit != std::string::npos && BudgetLeft(tally)) {
    std::string replace = replacement;
    bool doReplace = true;
    if (!RunFindTextScript(tally.Hits, search, replace, doReplace)) {
      tally.ScriptFailed = true;
      return output;
    }
    CheckStop();
    if (doReplace) {
      output.append(rest.substr(0, hit));
      output += replace;
      ++tally.Replacements;
    } else {
      output.append(rest.substr(0, hit + search.size()));
    }
    ++tally.Hits;
    rest.remove_prefix(hit + search.size());
    hit = finder.Find(rest);
  }
  output.append(rest);
  return output;
}

bool TCustomTextReplaceAction::RunProcessLineScript(std::string& line, TTally& tally) {
  std::shared_ptr<IKWActionScript> script = GetScriptToRun(kOnProcessLineScript);
  ++tally.Hits;
  SetScriptParam(*script, "Action", ScriptObjectOf(Self()));
  SetScriptParam(*script, "LineText", TVariant(line));
  TVariant result;
  if (!ExecuteScript(kOnProcessLineScript, result)) return false;
  const std::string changed = script->GetParams()->GetParamByName("LineText")->GetValue().ToString();
  if (changed != line) {
    line = changed;
    ++tally.Replacements;
  }
  return true;
}

}  // namespace quillon

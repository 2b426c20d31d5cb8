// Line mode of the deprecated text replace: each line searched for a literal text, a budget of
// replacements across the file, and the two event scripts per line and per hit.
#include <string_view>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/event_script_call.h"
#include "core/base/names.h"
#include "core/base/unicode.h"
#include "core/base/variant.h"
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

std::size_t TCustomTextReplaceAction::FindHit(std::string_view text, std::string_view search) const {
  if (search.empty()) return std::string_view::npos;
  std::string foldedText;
  std::string foldedSearch;
  if (!caseSensitive_) {
    foldedText = FoldCase(text);
    foldedSearch = FoldCase(search);
    if (foldedText.size() == text.size() && foldedSearch.size() == search.size()) {
      text = foldedText;
      search = foldedSearch;
    }
  }
  for (std::size_t at = text.find(search); at != std::string_view::npos; at = text.find(search, at + 1)) {
    if (!wholeWordsOnly_) return at;
    const std::size_t end = at + search.size();
    const bool startsWord = at == 0 || IsWordDelimiter(text[at - 1]);
    const bool endsWord = end == text.size() || IsWordDelimiter(text[end]);
    if (startsWord && endsWord) return at;
  }
  return std::string_view::npos;
}

void TCustomTextReplaceAction::ReplaceInLines(TLines& lines, const std::string& search,
                                              const std::string& replacement, TTally& tally) {
  for (std::string& line : lines.Lines) {
    if (!BudgetLeft(tally)) return;
    ReplaceInLine(line, search, replacement, tally);
    if (tally.ScriptFailed) return;
  }
}

void TCustomTextReplaceAction::ReplaceInLine(std::string& line, const std::string& search,
                                             const std::string& replacement, TTally& tally) {
  std::size_t hit = FindHit(line, search);
  if (hit == std::string::npos) return;
  if (GetScriptToRun(kOnProcessLineScript)) {
    // The script decides about the whole line, which is then not searched again.
    tally.ScriptFailed = !RunProcessLineScript(line, tally);
    return;
  }
  std::string output;
  std::string_view rest = line;
  while (hit != std::string::npos && BudgetLeft(tally)) {
    std::string replace = replacement;
    bool doReplace = true;
    if (!RunFindTextScript(tally.Hits, search, replace, doReplace)) {
      tally.ScriptFailed = true;
      return;
    }
    if (doReplace) {
      output.append(rest.substr(0, hit));
      output += replace;
      ++tally.Replacements;
    } else {
      output.append(rest.substr(0, hit + search.size()));
    }
    ++tally.Hits;
    rest.remove_prefix(hit + search.size());
    hit = FindHit(rest, search);
  }
  output.append(rest);
  line = std::move(output);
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

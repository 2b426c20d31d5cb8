#include "plugins/file/text/text_replace_action.h"

#include <filesystem>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_script_interfaces.h"
#include "core/actions/event_script_call.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "core/utils/encodings.h"
#include "core/utils/perl_regex.h"
#include "core/utils/regex_subject.h"
#include "core/utils/regular_expression.h"
#include "plugins/file/text/text_file_bytes.h"
#include "plugins/file/text/text_lines.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TCustomTextReplaceAction) {
  using A = TCustomTextReplaceAction;
  c.Property("Filename", &A::filename_);
  c.Property("SearchText", &A::searchText_);
  c.Property("ReplaceText", &A::replaceText_);
  c.Property("DoRepeat", &A::doRepeat_).Default(0);
  c.Property("DoReplaceText", &A::doReplaceText_).Default(false);
  c.Property("DoReplaceVariables", &A::doReplaceVariables_).Default(false);
  c.Property("CaseSensitive", &A::caseSensitive_).Default(true);
  c.Property("NewFileName", &A::newFileName_);
  c.Property("WholeWordsOnly", &A::wholeWordsOnly_).Default(false);
  c.Property("MatchRegularExpression", &A::matchRegularExpression_).Default(false);
  c.Property("FailOnFewReplacements", &A::failOnFewReplacements_).Default(false);
  c.Property("FailMinimumCount", &A::failMinimumCount_).Default(1);
  c.Property("WriteBOM", &A::writeBOM_).Default(true);
}

QUILLON_IMPLEMENT_CLASS(TTextReplaceAction) {}

bool TCustomTextReplaceAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (!filename_.empty()) return true;
  if (error) error->AddError("Filename", "A filename has not been specified", nullptr);
  return false;
}

void TCustomTextReplaceAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  list.Add("[Replace Options]");
  list.Add("DoReplaceVariables=Replace Variables?");
  list.Add("DoReplaceText=Replace Explicit Text?");
  list.Add("Filename=Filename");
  list.Add("NewFilename=NewFilename");
  list.Add("SearchText=Search Text");
  list.Add("ReplaceText=Replace Text");
  list.Add("DoRepeat=Repeat Replace?");
  list.Add("CaseSensitive=Case Sensitive");
  list.Add("WholeWordsOnly=Replace whole words only");
}

void TCustomTextReplaceAction::AddActionScripts() {
  TKWAction::AddActionScripts();
  AddScript(kOnFindTextScript);
  AddScript(kOnProcessLineScript);
}

void TCustomTextReplaceAction::InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) {
  TKWAction::InitialiseScriptParams(script);
  if (!script) return;
  const std::string name = script->GetName();
  if (name != kOnFindTextScript && name != kOnProcessLineScript) return;
  auto params = script->GetParams();
  if (!params) return;
  params->Clear();
  params->Add("Action", ptConst);
  if (name == kOnFindTextScript) {
    params->Add("Count", ptConst)->SetTypeName("Integer");
    params->Add("FoundText", ptConst)->SetTypeName("string");
    params->Add("ReplaceText", ptVar)->SetTypeName("string");
    params->Add("DoReplace", ptVar)->SetTypeName("Boolean");
  } else {
    params->Add("LineText", ptVar)->SetTypeName("string");
  }
}

TCustomTextReplaceAction::TLines TCustomTextReplaceAction::LoadLines(const std::string& file) {
  TTextFileContents contents = ReadTextFile(file);
  TLines lines;
  lines.Encoding = contents.Encoding;
  lines.HasBOM = contents.HasBOM;
  const std::string& text = contents.Text;
  // The file keeps the line break it was written with.
  const std::size_t firstBreak = text.find_first_of("\r\n");
  if (firstBreak != std::string::npos) {
    lines.LineBreak = text.compare(firstBreak, 2, "\r\n") == 0 ? "\r\n" : std::string(1, text[firstBreak]);
  }
  lines.FinalBreak = !text.empty() && (text.back() == '\n' || text.back() == '\r');
  for (const std::string_view line : SplitTextLines(text)) lines.Lines.emplace_back(line);
  return lines;
}

std::string TCustomTextReplaceAction::JoinLines(const TLines& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.Lines.size(); ++i) {
    if (i > 0) text += lines.LineBreak;
    text += lines.Lines[i];
  }
  return text;
}

void TCustomTextReplaceAction::SaveLines(const std::string& file, const TLines& lines) {
  std::string text = JoinLines(lines);
  if (lines.FinalBreak && !lines.Lines.empty()) text += lines.LineBreak;
  RewriteTextFile(file, text, *lines.Encoding, lines.HasBOM);
}

bool TCustomTextReplaceAction::Execute() {
  std::string file;
  std::string newFile;
  if (!TryExpandExpression("FileName", filename_, file, false) ||
      !TryExpandExpression("NewFileName", newFileName_, newFile, false)) {
    return false;
  }
  std::error_code ignored;
  if (!std::filesystem::exists(file, ignored)) {
    SendMessage("File does not exist: " + file, TStatusTag::Error);
    return false;
  }
  try {
    TLines lines = LoadLines(file);
    if (doReplaceVariables_) {
      const std::string expanded = ExpandExpression(JoinLines(lines), true);
      lines.Lines.clear();
      for (const std::string_view line : SplitTextLines(expanded)) lines.Lines.emplace_back(line);
    }
    TTally tally;
    std::string search;
    std::string replacement;
    if (doReplaceText_ && (!TryExpandExpression("SearchText", searchText_, search, false) ||
                           !TryExpandExpression("ReplaceText", replaceText_, replacement, false))) {
      return false;
    }
    const std::string& target = newFile.empty() ? file : newFile;
    if (doReplaceText_ && matchRegularExpression_) {
      // The lines held in memory are searched, variables expanded when that was asked.
      std::string output = ReplaceMatches(JoinLines(lines), search, replacement, tally);
      if (tally.ScriptFailed) return false;
      if (lines.FinalBreak && !lines.Lines.empty()) output += lines.LineBreak;
      if (!newFile.empty() || tally.Replacements > 0 || doReplaceVariables_) {
        RewriteTextFile(target, output, TEncoding::Utf8(), writeBOM_);
      }
    } else {
      if (doReplaceText_) {
        if (search.find_first_of("\r\n") != std::string::npos) {
          throw Exception("Cannot search for text containing CR/LF characters");
        }
        ReplaceInLines(lines, search, replacement, tally);
        if (tally.ScriptFailed) return false;
      }
      if (!newFile.empty() || tally.Replacements > 0 || doReplaceVariables_) SaveLines(target, lines);
    }
    if (doReplaceVariables_) SendMessage("Variables replaced in file : " + file, TStatusTag::Information);
    if (doReplaceText_) {
      SendMessage(std::to_string(tally.Hits) + " matches found, " + std::to_string(tally.Replacements) +
                      " replaced in file : " + file,
                  TStatusTag::Information);
    }
    if (failOnFewReplacements_ && tally.Replacements < failMinimumCount_) {
      SendMessage("Failing because less than " + std::to_string(failMinimumCount_) + " replacements were made.",
                  TStatusTag::Error);
      return false;
    }
    return true;
  } catch (const Exception& e) {
    SendMessage("Error: " + e.Message(), TStatusTag::Error);
    return false;
  }
}

bool TCustomTextReplaceAction::RunFindTextScript(int32_t count, const std::string& found, std::string& replace,
                                                 bool& doReplace) {
  std::shared_ptr<IKWActionScript> script = GetScriptToRun(kOnFindTextScript);
  if (!script) return true;
  SetScriptParam(*script, "Action", ScriptObjectOf(Self()));
  SetScriptParam(*script, "Count", TVariant(count));
  SetScriptParam(*script, "FoundText", TVariant(found));
  SetScriptParam(*script, "ReplaceText", TVariant(replace));
  SetScriptParam(*script, "DoReplace", TVariant(doReplace));
  TVariant result;
  if (!ExecuteScript(kOnFindTextScript, result)) return false;
  auto params = script->GetParams();
  replace = params->GetParamByName("ReplaceText")->GetValue().ToString();
  doReplace = params->GetParamByName("DoReplace")->GetValue().ToBoolean();
  return true;
}

std::string TCustomTextReplaceAction::ReplaceMatches(const std::string& text, const std::string& pattern,
                                                     const std::string& replacement, TTally& tally) {
  std::string output;
  try {
    auto engine =
        std::make_shared<TPerlRegEx>(pattern, RegExOptions{RegExOption::IgnoreCase, RegExOption::MultiLine});
    const TRegExSubject subject(engine, text, false);
    const std::string_view subjectText = subject.Text();
    output.reserve(subjectText.size());
    std::size_t position = 0;  // bytes of the text already in the output
    TRegExSpans match;
    for (bool found = subject.Search(0, match); found && BudgetLeft(tally);
         found = subject.Search(subject.NextStart(match[0]), match)) {
      ++tally.Hits;
      const std::string matched(subjectText.substr(match[0].start, match[0].Length()));
      std::string replace = replacement;
      bool doReplace = true;
      if (!RunFindTextScript(tally.Hits, matched, replace, doReplace)) {
        tally.ScriptFailed = true;
        return {};
      }
      output.append(subjectText.substr(position, match[0].start - position));
      if (doReplace) {
        output += replace;
        ++tally.Replacements;
      } else {
        output += matched;
      }
      position = match[0].end;
    }
    output.append(subjectText.substr(position));
  } catch (const ERegularExpressionError& e) {
    throw Exception("An error occurred matching the regular expression : \r\n" + e.Message());
  }
  return output;
}

}  // namespace quillon

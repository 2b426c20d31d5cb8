#include "plugins/file/text/text_replace_action.h"

#include <filesystem>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_script_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/actions/event_script_call.h"
#include "core/actions/shown_text.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "core/utils/encodings.h"
#include "core/utils/perl_regex.h"
#include "core/utils/regex_subject.h"
#include "core/utils/regular_expression.h"
#include "plugins/file/text/text_edits.h"
#include "plugins/file/text/text_file_bytes.h"
#include "plugins/file/text/text_file_writer.h"
#include "plugins/file/text/text_line_rewrite.h"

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

QUILLON_IMPLEMENT_CLASS(TTextReplaceAction) {
  ActionSummary(c, "Replaces a text in a file. Text Find / Replace does the same and more.");
}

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

TCustomTextReplaceAction::TSource TCustomTextReplaceAction::LoadSource(const std::string& file) {
  TTextFileContents contents = ReadTextFile(file);
  TSource source;
  source.Encoding = contents.Encoding;
  source.HasBOM = contents.HasBOM;
  source.Text = std::move(contents.Text);
  const std::string& text = source.Text;
  // The file keeps the line break it was written with.
  const std::size_t firstBreak = text.find_first_of("\r\n");
  if (firstBreak != std::string::npos) {
    source.LineBreak = text.compare(firstBreak, 2, "\r\n") == 0 ? "\r\n" : std::string(1, text[firstBreak]);
  }
  source.FinalBreak = !text.empty() && (text.back() == '\n' || text.back() == '\r');
  return source;
}

void TCustomTextReplaceAction::CheckStop() const {
  if (GetStopSignalled() || GetTerminated()) throw Exception("Terminated.");
}

std::string TCustomTextReplaceAction::JoinLines(std::string_view text, const TSource& source) {
  std::string joined;
  TLineRewrite lines(text, source.LineBreak, false);
  lines.Finish([&joined](std::string_view piece) { joined.append(piece); });
  return joined;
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
    SendMessage("File does not exist: " + ShownPath(*this, filename_, file), TStatusTag::Error);
    return false;
  }
  try {
    const TSource source = LoadSource(file);
    std::string expanded;
    std::string_view text = source.Text;
    if (doReplaceVariables_) {
      expanded = ExpandExpression(JoinLines(text, source), true);
      text = expanded;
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
      std::string joined = JoinLines(text, source);
      TTextEdits edits(joined);
      ReplaceMatches(edits, joined, search, replacement, tally);
      if (tally.ScriptFailed) return false;
      if (!newFile.empty() || tally.Replacements > 0 || doReplaceVariables_) {
        const bool finalBreak = source.FinalBreak && !text.empty();
        RewriteTextFileInPieces(target, TEncoding::Utf8(), writeBOM_, [&](TTextFileWriter& writer) {
          edits.ForEachPiece([&writer](std::string_view piece) { writer.Write(piece); });
          if (finalBreak) writer.Write(source.LineBreak);
        });
      }
    } else {
      if (doReplaceText_ && search.find_first_of("\r\n") != std::string::npos) {
        throw Exception("Cannot search for text containing CR/LF characters");
      }
      // The replacement is made at the first changed line; a run that changes nothing and
      // copies nothing leaves the folder alone.
      TLazyTextRewrite output(target, *source.Encoding, source.HasBOM);
      const auto sink = [&output](std::string_view piece) { output.Write(piece); };
      TLineRewrite lines(text, source.LineBreak, source.FinalBreak);
      if (doReplaceText_) {
        ReplaceInLines(lines, search, replacement, tally, sink);
        if (tally.ScriptFailed) return false;
      }
      if (!newFile.empty() || tally.Replacements > 0 || doReplaceVariables_) {
        lines.Finish(sink);
        CheckStop();
        output.Commit();
      }
    }
    if (doReplaceVariables_) {
      SendMessage("Variables replaced in file : " + ShownPath(*this, filename_, file), TStatusTag::Information);
    }
    if (doReplaceText_) {
      SendMessage(std::to_string(tally.Hits) + " matches found, " + std::to_string(tally.Replacements) +
                      " replaced in file : " + ShownPath(*this, filename_, file),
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

void TCustomTextReplaceAction::ReplaceMatches(TTextEdits& edits, std::string& text, const std::string& pattern,
                                              const std::string& replacement, TTally& tally) {
  try {
    auto engine =
        std::make_shared<TPerlRegEx>(pattern, RegExOptions{RegExOption::IgnoreCase, RegExOption::MultiLine});
    const TRegExSubject subject(engine, text, false);
    const std::string_view subjectText = subject.Text();
    // A text the subject had to repair is searched and written as repaired.
    if (subjectText.data() != text.data()) {
      text.assign(subjectText);
      edits.Reset(text);
    }
    TRegExSpans match;
    for (bool found = subject.Search(0, match); found && BudgetLeft(tally);
         found = subject.Search(subject.NextStart(match[0]), match)) {
      CheckStop();
      ++tally.Hits;
      const std::string matched(subjectText.substr(match[0].start, match[0].Length()));
      std::string replace = replacement;
      bool doReplace = true;
      if (!RunFindTextScript(tally.Hits, matched, replace, doReplace)) {
        tally.ScriptFailed = true;
        return;
      }
      CheckStop();
      if (doReplace) {
        edits.Replace(match[0].start, match[0].end, replace);
        ++tally.Replacements;
      }
    }
  } catch (const ERegularExpressionError& e) {
    throw Exception("An error occurred matching the regular expression : \r\n" + e.Message());
  }
}

}  // namespace quillon

/*
 * Expands the variable references in a text read from a file or a variable and stores the outcome
 * in the same place or another. Execute loads the text into a TTemplate, passes it through Expand
 * and hands the result to WriteResult. The template also carries the encoding, the BOM flag and
 * the expanded path, so that a file can be rewritten the way it was read. Nothing is written until
 * expansion has succeeded. Failures arrive either as false, already logged, or as an exception
 * that Execute logs.
 */
#include "plugins/file/text/replace_variables_action.h"

#include <cctype>
#include <filesystem>
#include <functional>
#include <string_view>

#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/variant.h"
#include "core/expr/expression_expander.h"
#include "core/utils/encodings.h"
#include "core/variables/variable_exceptions.h"
#include "plugins/file/text/text_file_bytes.h"
#include "plugins/file/text/text_lines.h"

namespace quillon {

namespace {

// At least one character, and only letters, digits and underscores. This separates a reference
// from a stray marker: in "50% of 20%" the text between the signs is " of 20", whose spaces rule
// it out, so the first sign is copied alone. The cast is needed because std::isalnum is undefined
// for most negative values, which bytes of UTF-8 text can be where char is signed.
bool IsPlainName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

// The text with each reference to a variable that does not exist doubled ("%%Name%%",
// "$$(Name)"), so that expanding it gives the reference back as it was written.
std::string KeepUnknownReferences(std::string_view text, bool percentForms, bool dollarForms,
                                  const std::function<bool(const std::string&)>& isDefined) {
  // With User defined and Name not, "%User% %Name% $(Name)" becomes "%User% %%Name%% $$(Name)".
  // What fits no branch is copied one byte at a time at the end of the loop.
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (percentForms && text[i] == '%') {
      // A sign already doubled is passed over as a pair. Otherwise its second half would open a
      // reference, and "%%Name%%" would be escaped once more.
      if (text.compare(i, 2, "%%") == 0) {
        out += "%%";
        i += 2;
        continue;
      }
      const std::size_t close = text.find('%', i + 1);
      const std::string_view name =
          close == std::string_view::npos ? std::string_view() : text.substr(i + 1, close - i - 1);
      if (IsPlainName(name)) {
        // A defined reference is consumed whole too. Were only its first sign copied, the closing
        // one could open another reference: "%User%Name%" would then also yield "%Name%".
        const bool unknown = !isDefined(std::string(name));
        out += unknown ? "%%" : "%";
        out += name;
        out += unknown ? "%%" : "%";
        i = close + 1;
        continue;
      }
    } else if (dollarForms && text.compare(i, 2, "$(") == 0) {
      const std::size_t close = text.find(')', i + 2);
      const std::string_view name =
          close == std::string_view::npos ? std::string_view() : text.substr(i + 2, close - i - 2);
      // Anything but a plain name between the parentheses, such as "$(a + b)", is left for the
      // expander, even when unknown variables are to be kept.
      if (IsPlainName(name) && !isDefined(std::string(name))) {
        out += "$$(";
        out += name;
        out += ')';
        i = close + 1;
        continue;
      }
    } else if (dollarForms && text.compare(i, 3, "$$(") == 0) {
      // The three characters stay together: copying just the first "$" would leave "$(" to match
      // the branch above and be escaped again.
      out += "$$(";
      i += 3;
      continue;
    }
    out += text[i++];
  }
  return out;
}

}  // namespace

// The defaults repeat the member initialisers in the class, so the two change together. The Dest
// properties take effect only with WriteBackToSource off.
QUILLON_IMPLEMENT_CLASS(TKWReplaceVariablesAction) {
  ActionSummary(c, "Expands the %variables% and $(expressions) in a file or a variable and writes the result to a "
                   "file or a variable.");
  using A = TKWReplaceVariablesAction;
  c.Property("SourceType", &A::sourceType_).Default(rfFile);
  c.Property("SourceFile", &A::sourceFile_);
  c.Property("SourceVariable", &A::sourceVariable_).TypeName("TVariableName");
  c.Property("WriteBackToSource", &A::writeBackToSource_).Default(true);
  c.Property("DestType", &A::destType_).Default(rfFile);
  c.Property("DestFile", &A::destFile_);
  c.Property("DestVariable", &A::destVariable_).TypeName("TVariableName");
  c.Property("FailOnVariableErrors", &A::failOnVariableErrors_).Default(true);
  c.Property("WriteToLog", &A::writeToLog_).Default(false);
  c.Property("IgnoreDollarExpressions", &A::ignoreDollarExpressions_).Default(false);
  c.Property("IgnorePercentExpressions", &A::ignorePercentExpressions_).Default(false);
}

std::string TKWReplaceVariablesAction::GetFormattedDescription() {
  std::string text = InternalGetActionName() + " [ ";
  text += sourceType_ == rfVariable ? "Source Variable: " + sourceVariable_ : "Source File: " + sourceFile_;
  if (!writeBackToSource_) text += " => " + (destType_ == rfVariable ? destVariable_ : destFile_);
  return text + " ]";
}

bool TKWReplaceVariablesAction::Execute() {
  try {
    TTemplate source;
    if (!LoadTemplate(source)) return false;
    const std::string result = Expand(source.Text, false);
    // The log gets a second, masked expansion, so the text that is written is not what is shown.
    // Expressions are evaluated twice in this case, and a failure in the second pass also ends the
    // action before anything is written.
    if (writeToLog_) {
      SendMessage("Contents with Replaced Variables:", TStatusTag::Information);
      SendMessage(Expand(source.Text, true), TStatusTag::Information);
    }
    return WriteResult(source, result);
  } catch (const EReplaceVarException& e) {
    SendMessage(e.Message(), TStatusTag::Error);
    return false;
  } catch (const Exception& e) {
    SendMessage("An error occurred:", TStatusTag::Error);
    SendMessage(e.Message(), TStatusTag::Error);
    return false;
  }
}

// For a variable, Encoding stays null, which is how WriteResult later recognises text that came
// without an encoding.
bool TKWReplaceVariablesAction::LoadTemplate(TTemplate& source) {
  if (sourceType_ == rfVariable) {
    if (!IsVariableDefined(sourceVariable_)) throw EVariableException("Variable not defined: " + sourceVariable_);
    SendMessage("Loading data from variable " + sourceVariable_, TStatusTag::Information);
    source.Text = GetVariableAsString(sourceVariable_);
    return true;
  }
  if (!TryExpandExpression("Source File Path", sourceFile_, source.File, true)) return false;
  std::error_code ignored;
  // This overload does not throw: a path that cannot be examined gives false and is reported as
  // not found.
  if (!std::filesystem::exists(source.File, ignored)) {
    throw EVariableException("Source file not found: " + ShownPath(*this, sourceFile_, source.File));
  }
  SendMessage("Loading data from file " + ShownPath(*this, sourceFile_, source.File) + "...", TStatusTag::Information);
  TTextFileContents contents = ReadTextFile(source.File);
  source.Text = std::move(contents.Text);
  source.Encoding = contents.Encoding;
  source.HasBOM = contents.HasBOM;
  return true;
}

std::string TKWReplaceVariablesAction::Expand(const std::string& text, bool forDisplay) {
  auto options = TExpressionExpander::CreateOptions();
  // Both flags also go, inverted, to KeepUnknownReferences, so that it escapes only the forms the
  // expander is going to process.
  options->SetIgnoreDollarExpressions(ignoreDollarExpressions_);
  options->SetIgnorePercentExpressions(ignorePercentExpressions_);
  // Without failing, a reference to a variable that does not exist stays as it was written.
  const std::string source =
      failOnVariableErrors_ ? text
                            : KeepUnknownReferences(text, !ignorePercentExpressions_, !ignoreDollarExpressions_,
                                                    [this](const std::string& name) { return IsVariableDefined(name); });
  std::string expanded;
  try {
    expanded = forDisplay ? TExpressionExpander::SafeExpandExpressionWithOptions(
                                options, GetProject(), GetVariableNameSpace(), source, failOnVariableErrors_)
                          : TExpressionExpander::ExpandExpressionWithOptions(options, GetProject(),
                                                                              GetVariableNameSpace(), source,
                                                                              failOnVariableErrors_);
  } catch (const Exception& e) {
    throw EVariableException("Could not expand variables: " + e.Message());
  }
  // Splitting comes after expansion so that line breaks brought in by variable values are
  // normalised as well. The views point into expanded, hence the copies.
  std::vector<std::string> lines;
  for (const std::string_view line : SplitTextLines(expanded)) lines.emplace_back(line);
  return JoinTextLines(lines);
}

// Writing back is tested first and wins over destType_, whatever that is set to.
bool TKWReplaceVariablesAction::WriteResult(const TTemplate& source, const std::string& result) {
  if (writeBackToSource_ && sourceType_ == rfVariable) {
    SendMessage("Writing result to source variable.", TStatusTag::Information);
    SetVariable(sourceVariable_, TVariant(result));
    return true;
  }
  if (writeBackToSource_) {
    SendMessage("Writing result back to source file.", TStatusTag::Information);
    SaveLines(source.File, result, *source.Encoding, source.HasBOM);
    return true;
  }
  if (destType_ == rfVariable) {
    // The destination variable has to exist beforehand; it is not created here.
    if (!IsVariableDefined(destVariable_)) {
      throw EVariableException("Destination variable not defined: " + destVariable_);
    }
    SendMessage("Writing result to variable " + destVariable_, TStatusTag::Information);
    SetVariable(destVariable_, TVariant(result));
    return true;
  }
  std::string file;
  if (!TryExpandExpression("Destination File Path", destFile_, file, true)) return false;
  SendMessage("Writing result to file " + ShownPath(*this, destFile_, file), TStatusTag::Information);
  // A variable has no encoding of its own: its text is saved in the ANSI code page.
  const TEncoding& encoding = source.Encoding ? *source.Encoding : TEncoding::Ansi();
  // HasBOM counts only together with an encoding, so text from a variable is saved without a mark,
  // while a copy of a marked file keeps one.
  SaveLines(file, result, encoding, source.Encoding && source.HasBOM);
  return true;
}

void TKWReplaceVariablesAction::SaveLines(const std::string& file, const std::string& result,
                                          const TEncoding& encoding, bool writeBOM) {
  try {
    // Expand leaves no break at the end, so a file gets one here: "a\nb" is saved as "a\nb\n". An
    // empty result gives an empty file, not one blank line.
    RewriteTextFile(file, result.empty() ? result : result + "\n", encoding, writeBOM);
  } catch (const Exception& e) {
    throw EVariableException("Could not save file: " + e.Message());
  }
}

}  // namespace quillon

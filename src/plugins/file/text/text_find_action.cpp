#include "plugins/file/text/text_find_action.h"

#include <exception>
#include <filesystem>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/shown_name.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "core/serialization/project_object_guard.h"
#include "core/utils/encodings.h"
#include "core/utils/file_name_text.h"
#include "core/variables/filesets/fileset_interfaces.h"
#include "plugins/file/files/special_files.h"
#include "plugins/file/text/text_file_bytes.h"
#include "plugins/file/text/text_file_writer.h"
#include "plugins/file/text/text_find_pattern.h"
#include "plugins/file/text/text_pieces.h"

namespace quillon {

namespace {

std::string FoundText(int32_t count) { return "Found " + std::to_string(count) + " matches"; }

}  // namespace

// Booleans carry no default: the stored form always writes them.
QUILLON_IMPLEMENT_CLASS(TKWTextFindAction) {
  ActionSummary(c, "Finds a text, a wildcard pattern or a regular expression in a file or a variable, counts the "
                   "matches and can replace them.");
  using A = TKWTextFindAction;
  c.Property("UseVariable", &A::useVariable_);
  c.Property("KWVariable", &A::variable_).TypeName("TVariableName");
  c.Property("SourcePath", &A::sourcePath_);
  c.Property("SearchString", &A::searchString_);
  c.Property("MatchRegExpr", &A::matchRegExpr_);
  c.Property("CaseSensitive", &A::caseSensitive_);
  c.Property("WholeWords", &A::wholeWords_);
  c.Property("TextFindBehaviour", &A::textFindBehaviour_).Default(tfDontFail);
  c.Property("FailMatchCount", &A::failMatchCount_).Default(1);
  c.Property("FailOnMoreMatchCount", &A::failOnMoreMatchCount_).Default(1);
  c.Property("PutCountIntoVar", &A::putCountIntoVar_);
  c.Property("MatchWildcards", &A::matchWildcards_);
  c.Property("ReplacementMode", &A::replacementMode_).Default(trNone);
  c.Property("DestinationFile", &A::destinationFile_);
  c.Property("DestinationVariable", &A::destinationVariable_).TypeName("TVariableName");
  c.Property("WholeLinesOnly", &A::wholeLinesOnly_);
  c.Property("Substitute", &A::substitute_);
  c.Property("ExpandVarsWhenReplacing", &A::expandVarsWhenReplacing_);
  c.Property("ReplacementText", &A::replacementText_);
  c.Property("UseFileSet", &A::useFileSet_);
  c.Property("FileSetName", &A::fileSetName_);
  c.Property("FileSetCountAllMatches", &A::fileSetCountAllMatches_);
  c.Property("MatchType", &A::matchType_).Default(mtAll);
  c.Property("WriteBOM", &A::writeBOM_);
}

std::string TKWTextFindAction::GetFormattedDescription() {
  std::string text = replacementMode_ != trNone ? "Text Replace [ " + ShortFindText(searchString_) + " ] with [ " +
                                                      ShortFindText(replacementText_) + " ] "
                                                : "Text Find [ " + ShortFindText(searchString_) + " ] ";
  if (useVariable_) return text + " in [ " + variable_ + " ]";
  if (useFileSet_) return text + " in FileSet [ " + fileSetName_ + " ]";
  return text + " in [ " + ExtractFileName(sourcePath_) + " ]";
}

void TKWTextFindAction::AddActionScripts() {
  TKWAction::AddActionScripts();
  AddScript(kOnFindTextScript);
  AddScript(kOnMatchGroupScript);
}

void TKWTextFindAction::InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) {
  TKWAction::InitialiseScriptParams(script);
  if (!script) return;
  const std::string name = script->GetName();
  if (name != kOnFindTextScript && name != kOnMatchGroupScript) return;
  auto params = script->GetParams();
  if (!params) return;
  params->Clear();
  params->Add("Action", ptConst);
  if (name == kOnFindTextScript) {
    params->Add("Count", ptConst)->SetTypeName("Integer");
    params->Add("FoundText", ptConst)->SetTypeName("string");
    params->Add("ReplaceText", ptVar)->SetTypeName("string");
    params->Add("Offset", ptConst)->SetTypeName("Integer");
  } else {
    params->Add("Text", ptConst)->SetTypeName("string");
    params->Add("MatchIndex", ptConst)->SetTypeName("Integer");
    params->Add("GroupIndex", ptConst)->SetTypeName("Integer");
  }
}

bool TKWTextFindAction::Execute() {
  counter_ = 0;
  replaceText_.clear();
  if (ConfigurationError()) return false;
  const bool result = FindReplace();
  // The compiled pattern belongs to the run that made it.
  substitution_.reset();
  engine_.reset();
  return result;
}

bool TKWTextFindAction::FindReplace() {
  try {
    if (!useFileSet_) {
      SingleFindReplace();
      SendProgress(FoundText(counter_), 100);
      SendMessage(FoundText(counter_), TStatusTag::Success);
    } else {
      FileSetFindReplace();
      if (fileSetCountAllMatches_) CheckActionResult();
    }
    return true;
  } catch (const EFindReplaceException& e) {
    SendMessage(e.Message(), TStatusTag::Error);
  } catch (const Exception& e) {
    SendMessage("An error occurred:", TStatusTag::Error);
    SendMessage(ShownMessage(*this, e.Message(), sourcePath_, ExpandExpression(sourcePath_, false)), TStatusTag::Error);
  }
  return false;
}

bool TKWTextFindAction::ConfigurationError() {
  const char* error = nullptr;
  if (useVariable_ && useFileSet_) {
    error = "Error: Both \"Use Variable\" and \"Use FileSet\" are enabled.";
  } else if (useVariable_ && variable_.empty()) {
    error = "Error: Output variable not set.";
  } else if (useFileSet_ && replacementMode_ == trDestinationFile) {
    error = "Error: Action is configured to search across a FileSet but output to a single destination file. "
            "Invalid combination.";
  } else if (useFileSet_ && replacementMode_ == trDestinationVariable) {
    error = "Error: Action is configured to search across a FileSet but output to a single destination variable. "
            "Invalid combination.";
  }
  if (error) SendMessage(error, TStatusTag::Error);
  return error != nullptr;
}

std::string TKWTextFindAction::SourceFileName() {
  std::string file;
  try {
    file = ExpandExpression(sourcePath_, true);
  } catch (const Exception& e) {
    throw Exception("Could not expand source file path: " + e.Message());
  }
  if (file.empty()) throw Exception("Source file path is blank.");
  return file;
}

namespace {

// Where the replaced text goes: a replacement file made beside the target as the text arrives
// (removed again unless committed), or a text for a variable. A target that cannot be made or
// written fails at the commit, where a rewrite of the whole text at the end would fail.
class TReplacedText {
 public:
  void ToFile(const std::string& file, const TEncoding& encoding, bool writeBOM) {
    file_ = std::make_unique<TLazyTextRewrite>(file, encoding, writeBOM);
  }
  void ToText() { collect_ = true; }
  bool Used() const { return file_ || collect_; }
  void Write(std::string_view piece) {
    if (file_) file_->Write(piece);
    if (collect_) text_.append(piece);
  }
  void Commit() { file_->Commit(); }
  const std::string& Text() const { return text_; }

 private:
  std::unique_ptr<TLazyTextRewrite> file_;
  bool collect_ = false;
  std::string text_;
};

}  // namespace

void TKWTextFindAction::SingleFindReplace() {
  std::string sourceText;
  std::string sourceFile;
  const TEncoding* encoding = nullptr;
  bool hasBOM = false;
  TPiecesFactory source;
  if (useVariable_) {
    sourceText = GetVariableAsString(variable_);
    source = [&sourceText] { return std::make_unique<TStringTextPieces>(sourceText); };
  } else {
    sourceFile = SourceFileName();
    auto first = std::make_shared<std::unique_ptr<TFileTextPieces>>(std::make_unique<TFileTextPieces>(sourceFile));
    encoding = &(*first)->Encoding();
    hasBOM = (*first)->HasBOM();
    // The file is opened once to learn its encoding; a second reading opens it again.
    source = [first, sourceFile]() -> std::unique_ptr<ITextPieces> {
      if (*first) return std::move(*first);
      return std::make_unique<TFileTextPieces>(sourceFile);
    };
  }

  // The target is named before the search, so that the replaced text streams into it; a name
  // that cannot be expanded fails where the write would.
  std::string targetFile;
  std::string targetVariable;
  std::exception_ptr targetError;
  switch (replacementMode_) {
    case trOriginalFile:
      (useVariable_ ? targetVariable : targetFile) = useVariable_ ? variable_ : sourceFile;
      break;
    case trDestinationFile:
      try {
        try {
          targetFile = ExpandExpression(destinationFile_, true);
        } catch (const Exception& e) {
          throw Exception("Unable to expand destination file : " + e.Message());
        }
        if (targetFile.empty()) throw Exception("Output filename is blank.");
      } catch (...) {
        targetError = std::current_exception();
      }
      break;
    case trDestinationVariable:
      targetVariable = destinationVariable_;
      break;
    case trNone:
      break;
  }
  TReplacedText output;
  if (!targetFile.empty()) {
    // A variable's text has no encoding of its own: it is written as UTF-16.
    output.ToFile(targetFile, encoding ? *encoding : TEncoding::Utf16(), hasBOM || writeBOM_);
  } else if (replacementMode_ != trNone && !targetError) {
    output.ToText();
  }
  const TTextSink sink = output.Used() ? TTextSink([&output](std::string_view piece) { output.Write(piece); })
                                       : TTextSink();
  const bool replaced = SearchStream(source, sink);
  SendMatchCount(counter_);
  CheckActionResult();
  const bool write = replacementMode_ == trOriginalFile ? replaced : replacementMode_ != trNone;
  if (!write) return;
  if (targetError) std::rethrow_exception(targetError);
  if (targetFile.empty()) {
    SendMessage("Writing replaced data to variable " + targetVariable + "...", TStatusTag::Information);
    SetVariable(targetVariable, TVariant(output.Text()));
    return;
  }
  const std::string& fileText = replacementMode_ == trDestinationFile ? destinationFile_ : sourcePath_;
  SendMessage("Writing replaced data to file " + ShownPath(*this, fileText, targetFile), TStatusTag::Information);
  std::error_code ignored;
  if (std::filesystem::exists(targetFile, ignored) && !IsReplaceable(targetFile)) {
    throw Exception("Unable to delete destination file.");
  }
  try {
    output.Commit();
  } catch (const Exception& e) {
    throw Exception("Unable to write to:" + targetFile + "\r\n" + e.Message());
  }
}

void TKWTextFindAction::FileSetFindReplace() {
  TProjectObjectGuard guard(GetProjectObjectService(), fileSetName_, std::string(kFileSetCategory));
  const auto fileSet = std::dynamic_pointer_cast<IKWFileSet>(guard.Get());
  if (!fileSet) throw EFindReplaceException("FileSet " + fileSetName_ + " not found.");
  const TStringList& files = fileSet->GetFileList();
  const int total = files.Count();
  for (int n = 1; n <= total; ++n) {
    if (StopRequested()) throw EFindReplaceException("Terminated.");
    const std::string file = files[n - 1];
    if (IsSpecialFile(file)) {
      SendMessage(SpecialFileSkipped(file), TStatusTag::Warning);
      continue;
    }
    SendMessage(
        (replacementMode_ != trNone ? "Replacing inside file " : "Searching inside file ") + ShownName(file) + "...",
        TStatusTag::Information);
    auto first = std::make_shared<std::unique_ptr<TFileTextPieces>>(std::make_unique<TFileTextPieces>(file));
    TReplacedText output;
    if (replacementMode_ == trOriginalFile) {
      output.ToFile(file, (*first)->Encoding(), (*first)->HasBOM() || writeBOM_);
    }
    const TPiecesFactory source = [first, file]() -> std::unique_ptr<ITextPieces> {
      if (*first) return std::move(*first);
      return std::make_unique<TFileTextPieces>(file);
    };
    const TTextSink sink = output.Used() ? TTextSink([&output](std::string_view piece) { output.Write(piece); })
                                         : TTextSink();
    const bool replaced = SearchStream(source, sink);
    const auto percent = int32_t(int64_t(n) * 100 / total);
    if (fileSetCountAllMatches_) {
      SendProgress(FoundText(counter_) + " in " + std::to_string(n) + " files", percent);
    } else {
      SendProgress("Searched in " + std::to_string(n) + " files", percent);
      SendMatchCount(counter_);
      CheckActionResult();
      counter_ = 0;
    }
    if (replacementMode_ == trOriginalFile && replaced) {
      std::error_code ignored;
      if (std::filesystem::exists(file, ignored) && !IsReplaceable(file)) {
        throw EFindReplaceException("File " + ShownName(file) + " could not be overwritten.");
      }
      output.Commit();
    }
  }
  if (fileSetCountAllMatches_) SendMatchCount(counter_);
}

void TKWTextFindAction::CheckActionResult() {
  switch (textFindBehaviour_) {
    case tfFailOnLess:
      if (counter_ < failMatchCount_) throw EFindReplaceException("Failing due to insufficient matches.");
      break;
    case tfFailOnMore:
      if (counter_ > failOnMoreMatchCount_) throw EFindReplaceException("Failing due to too many matches.");
      break;
    case tfPutIntoVar:
      if (!putCountIntoVar_.empty()) SetVariable(putCountIntoVar_, TVariant(counter_));
      break;
    case tfDontFail:
      break;
  }
}

void TKWTextFindAction::SendMatchCount(int32_t count) {
  if (count == 0) {
    SendMessage("No matches were found.", TStatusTag::Information);
  } else if (count == 1) {
    SendMessage("Found 1 match.", TStatusTag::Information);
  } else {
    SendMessage("Found " + std::to_string(count) + " matches.", TStatusTag::Information);
  }
}

}  // namespace quillon

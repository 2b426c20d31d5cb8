#include "plugins/file/text/text_get_line_action.h"

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/unicode.h"
#include "core/base/variant.h"
#include "core/utils/file_reader.h"
#include "core/utils/string_replace.h"

namespace quillon {

std::vector<std::string_view> SplitTextItems(std::string_view text, TKWLineSep separator, std::string_view custom) {
  std::string_view mark;
  switch (separator) {
    case tlsCRLF: mark = "\n"; break;
    case tlsCR: mark = "\r"; break;
    case tlsLF: mark = "\n"; break;
    case tlsTab: mark = "\t"; break;
    case tlsCustom: mark = custom; break;
  }
  std::vector<std::string_view> items;
  if (mark.empty()) {
    if (!text.empty()) items.push_back(text);
    return items;
  }
  std::size_t start = 0;
  for (std::size_t at = text.find(mark); at != std::string_view::npos; at = text.find(mark, start)) {
    std::string_view item = text.substr(start, at - start);
    // CR LF and a lone LF both end a line of a CR LF text.
    if (separator == tlsCRLF && item.ends_with('\r')) item.remove_suffix(1);
    items.push_back(item);
    start = at + mark.size();
  }
  if (start < text.size()) items.push_back(text.substr(start));
  return items;
}

QUILLON_IMPLEMENT_CLASS(TKWTextGetLineAction) {
  ActionSummary(c, "Puts one line (or item) of a text or file into a variable: the first, the last or the one at "
                   "LineIndex, which counts from 0.");
  using A = TKWTextGetLineAction;
  c.Property("FileName", &A::fileName_);
  c.Property("UseFile", &A::useFile_).Default(false);
  c.Property("SourceText", &A::sourceText_);
  c.Property("LineToGet", &A::lineToGet_).Default(tlFirst);
  c.Property("LineIndex", &A::lineIndex_).Default(0);
  c.Property("ExpandVars", &A::expandVars_).Default(true);
  c.Property("OutVariable", &A::outVariable_).TypeName("TVariableName");
  c.Property("LineSepType", &A::lineSepType_).Default(tlsCRLF);
  c.Property("CustomLineSepChar", &A::customLineSepChar_).Default(',');
}

TKWTextGetLineAction::TKWTextGetLineAction() { SetExpandActionLogTitle(false); }

std::string TKWTextGetLineAction::PositionName() const {
  switch (lineToGet_) {
    case tlFirst: return "First";
    case tlIndex: return "Index " + std::to_string(lineIndex_);
    default: return "Last";
  }
}

std::string TKWTextGetLineAction::CustomSeparator() const {
  std::string text;
  if (customLineSepChar_ != 0) AppendUtf8(text, customLineSepChar_);
  return text;
}

std::string TKWTextGetLineAction::GetFormattedDescription() {
  return "Get [" + PositionName() + "] from [" + (useFile_ ? fileName_ : std::string("text list")) +
         "], output to [%" + outVariable_ + "%]";
}

bool TKWTextGetLineAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool valid = true;
  if (useFile_ && fileName_.empty()) {
    if (error) error->AddError("FileName", "Input file not specified", nullptr);
    valid = false;
  }
  if (outVariable_.empty()) {
    if (error) error->AddError("Variable", "Output variable not specified", nullptr);
    valid = false;
  }
  return valid;
}

void TKWTextGetLineAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  list.Add("FileName=Specify the name of a text file to read");
  list.Add("UseFile=Check this option to read from a text file, otherwise enter text to sort in Source Text");
  list.Add("SourceText=The text list to sort");
  list.Add("ExpandVars=Check this option to expand variables in the source text");
  list.Add("OutVariable=Specify the variable to write the resultant sorted text to");
  list.Add("LineToGet=The line type of return. Allows for getting the first, last or a specific index line.");
  list.Add("LineIndex=The index line to return if index line type is choosen.");
  list.Add("LineSepType=The type of seperator to use to determine a line has been counted in the list.");
  list.Add("CustomLineSepChar=The custom seperator character to use to determine a line has been counted.");
}

void TKWTextGetLineAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  list.Add("FileName=Filename");
  list.Add("UseFile=Use Input File");
  list.Add("SourceText=Source Text");
  list.Add("ExpandVars=Expand Variables");
  list.Add("OutVariable=Variable");
  list.Add("LineToGet=Line To Get");
  list.Add("LineIndex=Line Index");
  list.Add("LineSepType=Seperator Type");
  list.Add("CustomLineSepChar=Custom Seperator Char");
}

bool TKWTextGetLineAction::SourceText(std::string& text) {
  if (!useFile_) {
    text = sourceText_;
    SendMessage("Loaded text.", TStatusTag::Information);
    return true;
  }
  std::string file;
  if (!TryExpandExpression("FileName", fileName_, file, true)) return false;
  try {
    text = TFileReader::LoadFromFile(file);
  } catch (const Exception& e) {
    const std::string shown = ShownPath(*this, fileName_, file);
    SendMessage(
        "Unable to load [" + shown + "]. Error that occurred [" +
            FastReplace(ShownMessage(*this, e.Message(), fileName_, file), file, shown, true) + "]",
        TStatusTag::Error);
    return false;
  }
  SendMessage("Loaded text from [" + ShownPath(*this, fileName_, file) + "].", TStatusTag::Information);
  return true;
}

bool TKWTextGetLineAction::Execute() {
  if (outVariable_.empty()) {
    SendMessage("Output variable not set", TStatusTag::Error);
    return false;
  }
  std::string text;
  if (!SourceText(text)) return false;
  if (text.empty()) {
    SendMessage("Unable to read line [" + PositionName() + "]. No text was provided.", TStatusTag::Error);
    return false;
  }
  const std::string unexpanded = text;
  if (expandVars_) {
    std::string expanded;
    if (!TryExpandExpression("Source Text", text, expanded, true)) return false;
    text = std::move(expanded);
  }
  const std::vector<std::string_view> items = SplitTextItems(text, lineSepType_, CustomSeparator());
  int64_t number = 0;
  if (lineToGet_ == tlIndex) number = lineIndex_;
  if (lineToGet_ == tlLast) number = int64_t(items.size()) - 1;
  if (number < 0 || number >= int64_t(items.size()) || items[std::size_t(number)].empty()) {
    SendMessage("Not text was found at index [" + std::to_string(number) + "]", TStatusTag::Error);
    return false;
  }
  const std::string item(items[std::size_t(number)]);
  SetVariable(outVariable_, TVariant(item));
  SendMessage("Text at [" + PositionName() + "] position is [" + ShownDerivedText(*this, item, unexpanded, text) + "]",
              TStatusTag::Success);
  return true;
}

}  // namespace quillon

/*
 * Reads a whole text file, optionally stores it in a variable and hands it line by line to the
 * action's script. Execute loads the text, StoreInVariable may change it and returns what it
 * stored, and RunLineScript splits that result. An Exception thrown on the way becomes two error
 * messages and a false result.
 */
#include "plugins/file/text/read_text_file_action.h"

#include <filesystem>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_script_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/actions/event_script_call.h"
#include "core/actions/shown_text.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/trim.h"
#include "core/base/variant.h"
#include "core/utils/file_name_text.h"
#include "core/utils/file_reader.h"
#include "plugins/file/text/text_lines.h"

namespace quillon {

namespace {
// Adding the script, setting up its parameters and running it all find it by this name.
constexpr const char* kOnReadLine = "OnReadLine";
}  // namespace

QUILLON_IMPLEMENT_CLASS(TKWReadTextFileAction) {
  ActionSummary(c, "Reads a text file. With PutContentsInVar its contents go into a variable; each line can also be "
                   "handed to the action's line script.");
  c.Property("FileName", &TKWReadTextFileAction::fileName_);
  c.Property("KWVariable", &TKWReadTextFileAction::variable_).TypeName("TVariableName");
  c.Property("PutContentsInVar", &TKWReadTextFileAction::putContentsInVar_).Default(false);
  c.Property("EscapeVariables", &TKWReadTextFileAction::escapeVariables_).Default(true);
  c.Property("AllowSharedReading", &TKWReadTextFileAction::allowSharedReading_).Default(false);
}

// Doubles the markers that begin an expression, so that the text can be expanded later and come
// out as it was: "50% of $(X)" becomes "50%% of $$(X)", while "$5" stays as it is.
std::string EscapeExpressionMarkers(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      out += "%%";
    } else if (c == '$' && i + 1 < text.size() && text[i + 1] == '(') {
      // Only the "$" is written here; the "(" is copied in the next round. A "$" at the very end
      // has nothing after it and is copied plainly.
      out += "$$";
    } else {
      out += c;
    }
  }
  return out;
}

std::string TKWReadTextFileAction::GetFormattedDescription() {
  return "Read Text File [ " + ExtractFileName(fileName_) + " ]";
}

bool TKWReadTextFileAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (!fileName_.empty()) return true;
  if (error) error->AddError("File Name", "Filename has not been set", nullptr);
  return false;
}

void TKWReadTextFileAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  // The keys before "=" are the property names registered above and must change with them.
  list.Add("FileName=The text file to read");
  list.Add("KWVariable=The variable that receives the contents of the file");
  list.Add("PutContentsInVar=Store the contents of the file in the variable");
  list.Add("EscapeVariables=All variable markers will be escaped in the text");
}

void TKWReadTextFileAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  list.Add("[Read Text File]");
  list.Add("FileName=File Name");
  list.Add("KWVariable=Variable");
  list.Add("PutContentsInVar=Put File Contents in Variable");
  list.Add("EscapeVariables=Escape Variables");
}

void TKWReadTextFileAction::AddActionScripts() {
  TKWAction::AddActionScripts();
  AddScript(kOnReadLine);
}

void TKWReadTextFileAction::InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) {
  TKWAction::InitialiseScriptParams(script);
  if (!script || script->GetName() != kOnReadLine) return;
  auto params = script->GetParams();
  if (!params) return;
  // The list is rebuilt, so a repeated call leaves exactly these two parameters, without any the
  // base class may have added.
  params->Clear();
  params->Add("Action", ptConst);
  params->Add("LineText", ptConst)->SetTypeName("string");
}

bool TKWReadTextFileAction::Execute() {
  std::string file;
  if (!TryExpandExpression("FileName", fileName_, file, true)) return false;
  std::error_code ignored;
  // The error code keeps a failed check from throwing outside the try block below; it then counts
  // as a missing file.
  if (!std::filesystem::exists(file, ignored)) {
    SendMessage("ERROR - File does not exists: " + ShownPath(*this, fileName_, file), TStatusTag::Error);
    return false;
  }
  try {
    SendMessage("Reading file...", TStatusTag::Information);
    std::string text = TFileReader::LoadFromFile(file);
    // The text is replaced by what was stored, so the line script sees escaped markers too. When
    // nothing is stored, it gets the text as loaded.
    if (!variable_.empty() && putContentsInVar_) text = StoreInVariable(std::move(text));
    RunLineScript(text);
    SendMessage("Successfully read file " + ShownPath(*this, fileName_, file), TStatusTag::Success);
    return true;
  } catch (const Exception& e) {
    SendMessage("Failed to read from text file:", TStatusTag::Error);
    SendMessage(ShownMessage(*this, e.Message(), fileName_, file), TStatusTag::Error);
    return false;
  }
}

std::string TKWReadTextFileAction::StoreInVariable(std::string text) {
  // Zero characters go before the escaping, so a "$" and "(" with one between them are already
  // neighbours when markers are looked for.
  std::erase(text, '\0');
  if (escapeVariables_) {
    SendMessage("Escaping variables...", TStatusTag::Information);
    text = EscapeExpressionMarkers(text);
  }
  SetVariable(variable_, TVariant(text));
  return text;
}

void TKWReadTextFileAction::RunLineScript(const std::string& text) {
  std::shared_ptr<IKWActionScript> script = GetScriptToRun(kOnReadLine);
  if (!script) return;
  // The lines are views, so the text they were cut from must stay alive and unchanged throughout
  // the loop; each line is copied into a string for its parameter.
  for (const std::string_view line : SplitTextLines(text)) {
    SetScriptParam(*script, "Action", ScriptObjectOf(Self()));
    SetScriptParam(*script, "LineText", TVariant(std::string(line)));
    TVariant result;
    // A failing line script neither stops the reading nor fails it.
    ExecuteScript(kOnReadLine, result);
  }
}

}  // namespace quillon

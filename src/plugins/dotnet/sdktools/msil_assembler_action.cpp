/*
 * Turns the action's stored settings into the arguments of one ilasm run. The reflection block
 * publishes the settings, Validate rejects an empty source list, and GetCommandLine converts the
 * fields, sending its file options through AddFile. A text that cannot be expanded makes
 * GetCommandLine return false with the builder partly filled. BeforeExecute logs the line, so the
 * builder has to be filled before it is called.
 */
#include "plugins/dotnet/sdktools/msil_assembler_action.h"

#include <sstream>
#include <string>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/process/command_line_builder.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWMSILAssemblerAction) {
  ActionSummary(c, "Assembles an IL source file into a program or library.");
  using A = TKWMSILAssemblerAction;
  c.Property("SourceFile", &A::GetSourceFile, &A::SetSourceFile);
  c.Property("OverrideFileAlignment", &A::GetOverrideFileAlignment, &A::SetOverrideFileAlignment).Default(false);
  c.Property("FileAlignment", &A::GetFileAlignment, &A::SetFileAlignment).Default(0);
  c.Property("OverrideImageBase", &A::GetOverrideImageBase, &A::SetOverrideImageBase).Default(false);
  c.Property("ImageBase", &A::GetImageBase, &A::SetImageBase).Default(0);
  c.Property("OverrideImageFlags", &A::GetOverrideImageFlags, &A::SetOverrideImageFlags).Default(false);
  c.Property("ImageFlags", &A::GetImageFlags, &A::SetImageFlags).Default(0);
  c.Property("OverrideImageSubsystem", &A::GetOverrideImageSubsystem, &A::SetOverrideImageSubsystem).Default(false);
  c.Property("ImageSubsystem", &A::GetImageSubsystem, &A::SetImageSubsystem).Default(0);
  c.Property("UseKey", &A::GetUseKey, &A::SetUseKey).Default(false);
  c.Property("Key", &A::GetKey, &A::SetKey);
  c.Property("ResourceFile", &A::GetResourceFile, &A::SetResourceFile);
  c.Property("OutputFile", &A::GetOutputFile, &A::SetOutputFile);
  c.Property("BuildDLL", &A::GetBuildDLL, &A::SetBuildDLL).Default(false);
  c.Property("Debug", &A::GetDebug, &A::SetDebug).Default(false);
  c.Property("Quiet", &A::GetQuiet, &A::SetQuiet).Default(false);
}

namespace {

// Looks for the space character alone; a tab does not bring quotes. So C:\My Code\a.il is
// double-quoted and a.il stays bare.
TQuoted QuotingFor(const std::string& text) {
  return text.find(' ') != std::string::npos ? TQuoted::qtDouble : TQuoted::qtNone;
}

}  // namespace

bool TKWMSILAssemblerAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  // The inherited check runs before the early return, so its errors are reported even when the
  // source list is empty too.
  const bool inherited = TKWDotNetAction::Validate(error);
  if (!sourceFile_.empty()) return inherited;
  error->AddError("Source File(s)", "No source file specified.", nullptr);
  return false;
}

bool TKWMSILAssemblerAction::AddFile(ICommandLineBuilder& builder, const char* name, const std::string& caption,
                                     const std::string& text, bool required) {
  TToolText file;
  if (!ExpandToolText(caption, text, required, file)) return false;
  // An optional text that comes out empty adds no option at all. Quoting is decided on the
  // expanded value, since an expression may gain a space when it is expanded.
  if (!file.Value.empty()) AddToolArgument(builder, name, file, QuotingFor(file.Value));
  return true;
}

bool TKWMSILAssemblerAction::GetCommandLine(ICommandLineBuilder& builder) {
  // ilasm takes its numbers after an equals sign and its files after a colon, so the separator
  // changes between the groups and the arguments are ordered to suit. A file alignment of 512
  // becomes /alignment=512.
  builder.SetDefValueSep("=");
  if (overrideFileAlignment_) builder.AddArgument("/alignment", std::to_string(fileAlignment_), TQuoted::qtNone);
  if (overrideImageBase_) builder.AddArgument("/base", std::to_string(imageBase_), TQuoted::qtNone);
  if (overrideImageSubsystem_) builder.AddArgument("/subsystem", std::to_string(imageSubsystem_), TQuoted::qtNone);
  if (overrideImageFlags_) builder.AddArgument("/flags", std::to_string(imageFlags_), TQuoted::qtNone);
  builder.SetDefValueSep("");
  if (debug_) builder.AddArgument("/debug", "", TQuoted::qtNone);
  builder.AddArgument(buildDLL_ ? "/dll" : "/exe", "", TQuoted::qtNone);
  if (quiet_) builder.AddArgument("/quiet", "", TQuoted::qtNone);
  builder.SetDefValueSep(":");
  if (useKey_ && !AddFile(builder, "/key", "Key File/Key Source", key_, true)) return false;
  if (!AddFile(builder, "/res", "Resource File", resourceFile_, false)) return false;
  if (!AddFile(builder, "/output", "Output file name", outputFile_, false)) return false;
  TToolText sources;
  if (!ExpandToolText("Source file", sourceFile_, true, sources)) return false;
  // Values and log texts are read in step, a line from each, and a blank line is skipped only
  // after both have moved on. Sources of a.il, a blank line and b.il give two arguments.
  std::istringstream values(sources.Value), shown(sources.Shown);
  std::string value, log;
  while (std::getline(values, value)) {
    // With fewer log lines than values, the value serves as its own log text; both then lose a
    // trailing carriage return.
    if (!std::getline(shown, log)) log = value;
    if (!value.empty() && value.back() == '\r') value.pop_back();
    if (!log.empty() && log.back() == '\r') log.pop_back();
    if (!value.empty()) AddToolArgument(builder, "", {value, log}, QuotingFor(value));
  }
  return true;
}

void TKWMSILAssemblerAction::BeforeExecute(ICommandLineBuilder& builder) {
  TKWDotNetAction::BeforeExecute(builder);
  SendMessage("Command line : ilasm " + builder.GetAsLogString(), TStatusTag::Information);
}

}  // namespace quillon

/*
 * Builds the command line for the NDoc console in one of three modes: a project file, a list of
 * assemblies or a folder to search. The mode decides what Validate demands, where the console
 * starts and which arguments GetCommandLine adds. The two assembly modes share AddCommonTail,
 * which adds the documenter and its filled-in properties; project mode returns before it. User
 * text travels as a Value for the console and a Shown form for the log, and the finished line is
 * logged in its log form.
 */
#include "plugins/dotnet/ndoc/ndoc_action.h"

#include <string_view>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/process/command_line_builder.h"
#include "core/utils/file_name_text.h"
#include "core/utils/path_text.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWNDocAction) {
  ActionSummary(c, "Builds documentation from .NET assemblies and their XML comments with NDoc.");
  using A = TKWNDocAction;
  c.Property("NDocMode", &A::GetNDocMode, &A::SetNDocMode).Default(ndocUseProjectFile);
  c.Property("Documenter", &A::GetDocumenter, &A::SetDocumenter).Default(docDefault);
  // The eight list names registered from here on repeat the list column of kDocumenters, so a
  // rename must be made in both places.
  c.Property("HtmlHelp2Props", [](const A& a) -> const TStringList& { return a.props_[docHtmlHelp2]; });
  c.Property("JavaDocProps", [](const A& a) -> const TStringList& { return a.props_[docJavaDoc]; });
  c.Property("VSDotNet2003Props", [](const A& a) -> const TStringList& { return a.props_[docVSDotNet2003]; });
  c.Property("LaTeXProps", [](const A& a) -> const TStringList& { return a.props_[docLaTeX]; });
  c.Property("LinearHtmlProps", [](const A& a) -> const TStringList& { return a.props_[docLinearHtml]; });
  c.Property("MSDNProps", [](const A& a) -> const TStringList& { return a.props_[docMSDN]; });
  c.Property("MSDN2003Props", [](const A& a) -> const TStringList& { return a.props_[docMSDN2003]; });
  c.Property("XMLProps", [](const A& a) -> const TStringList& { return a.props_[docXML]; });
  c.Property("ProjectFile", &A::GetProjectFile, &A::SetProjectFile);
  c.Property("FindDirectory", &A::GetFindDirectory, &A::SetFindDirectory);
  c.Property("MaximumDepth", &A::GetMaximumDepth, &A::SetMaximumDepth);
  c.Property("Verbose", &A::GetVerbose, &A::SetVerbose).Default(false);
  c.Property("NamespaceSummFile", &A::GetNamespaceSummFile, &A::SetNamespaceSummFile);
  c.Property("Assemblies", &A::GetAssemblies);
  c.Property("NDocVersion", &A::GetNDocVersion, &A::SetNDocVersion).Default(NDoc12);
}

namespace {

std::string NDocQuoted(const std::string& text) { return QuoteArgumentText(text, TQuoted::qtDouble); }

// An argument written as given, whose log form shows the display expansion.
void AddNDocArgument(ICommandLineBuilder& builder, const std::string& text, const std::string& shown) {
  IArgumentPtr argument = builder.AddArgument(text, "", TQuoted::qtNone);
  if (shown != text) argument->GetImplementation()->SetLogName(shown);
}

// prefix + text in double quotes as one argument; the log form quotes the display expansion,
// which is built only when it differs (a password variable in the text).
void AddQuotedNDocArgument(ICommandLineBuilder& builder, std::string_view prefix, const TToolText& text) {
  // Here the quotes enclose the prefix too: "-" with Title=My Lib gives "-Title=My Lib" in one
  // pair of quotes. The callers of AddNDocArgument quote only the part after the switch.
  std::string value(prefix);
  value += text.Value;
  IArgumentPtr argument = builder.AddArgument(NDocQuoted(value), "", TQuoted::qtNone);
  if (text.Shown == text.Value) return;
  std::string shown(prefix);
  shown += text.Shown;
  argument->GetImplementation()->SetLogName(NDocQuoted(shown));
}

}  // namespace

TKWNDocAction::TKWNDocAction() {
  SetLiveCapture(true);
  SetRedirectStdErr(true);
  InitProperties();
}

// Uses at(), so a value beyond the nine slots raises std::out_of_range instead of reading past the
// array.
const TStringList& TKWNDocAction::DocumenterProps(TDocumenter documenter) const { return props_.at(documenter); }

void TKWNDocAction::SetDocumenterProps(TDocumenter documenter, const TStringList& value) {
  props_.at(documenter).Assign(value);
}

// Walks the enumerators from docHtmlHelp2 to docVSDotNet2003, so a documenter added outside that
// range would get no names. A name already listed is skipped, with or without a value, which makes
// repeated calls harmless to the user's entries.
void TKWNDocAction::InitProperties() {
  for (int documenter = docHtmlHelp2; documenter <= docVSDotNet2003; ++documenter) {
    TStringList& list = props_[static_cast<std::size_t>(documenter)];
    for (const std::string& name : DocumenterPropertyNames(static_cast<TDocumenter>(documenter))) {
      if (list.IndexOfName(name) < 0) list.Add(name + "=");
    }
  }
}

// Stored lists may lack names the tables now hold, so the lists are filled up again once the base
// class has finished loading.
void TKWNDocAction::Loaded() {
  TKWExecuteAbstractAction::Loaded();
  InitProperties();
}

std::string TKWNDocAction::GetFormattedDescription() {
  switch (mode_) {
    case ndocUseProjectFile: return InternalGetActionName() + " [ Project File: " + projectFile_ + " ]";
    case ndocAssemblies:
      return InternalGetActionName() + " [ Assemblies: " + std::to_string(assemblies_.Count()) + " ]";
    case ndocFindAssemblies: return InternalGetActionName() + " [ Search Dir: " + findDirectory_ + " ]";
  }
  // Reached when mode_ holds a value that matches no case.
  return InternalGetActionName();
}

// Gathers the errors instead of stopping at the first. Just the input of the chosen mode is
// checked: an empty project file does not matter when assemblies are listed.
bool TKWNDocAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool result = true;
  // Empty either because the path for the chosen version is not set or because there is no option
  // object; in the second case the error carries a null object.
  if (GetExecutable().empty()) {
    error->AddError("NDoc Options", "Path to NDocConsole.exe not defined", ndoc_options::NDocOptions());
    result = false;
  }
  if (mode_ == ndocUseProjectFile && projectFile_.empty()) {
    error->AddError("Project File", "Project file has not been set", nullptr);
    result = false;
  }
  if (mode_ == ndocAssemblies && assemblies_.Count() == 0) {
    error->AddError("Assemblies", "Please specify at least one assembly", nullptr);
    result = false;
  }
  if (mode_ == ndocFindAssemblies && findDirectory_.empty()) {
    error->AddError("Directory", "Search directory has not been set", nullptr);
    result = false;
  }
  return result;
}

// The version picks the setting, so an action set to NDoc13 needs the 1.3 path even when the other
// one is filled in.
std::string TKWNDocAction::GetExecutable() {
  auto options = ndoc_options::NDocOptions();
  if (!options) return {};
  return version_ == NDoc13 ? options->GetNDoc13Location() : options->GetNDocLocation();
}

// Assemblies mode expands nothing and so starts in the console's own folder. The same fallback
// serves a failed expansion and a bare file name such as "lib.ndoc", which has no folder part.
std::string TKWNDocAction::GetStartingDir(const std::string& executable) {
  std::string text;
  bool expanded = false;
  if (mode_ == ndocUseProjectFile) expanded = TryExpandExpression("Project File", projectFile_, text, false);
  if (mode_ == ndocFindAssemblies) expanded = TryExpandExpression("Starting Directory", findDirectory_, text, false);
  // A search folder without a trailing delimiter starts the console in its parent.
  const std::string folder = expanded ? ExtractFilePath(text) : std::string();
  return folder.empty() ? ExtractFilePath(executable) : folder;
}

bool TKWNDocAction::GetCommandLine(ICommandLineBuilder& builder) {
  builder.SetDefValueSep("");
  // Project mode passes the documenter name but neither its property list nor the namespace
  // summaries file.
  if (mode_ == ndocUseProjectFile) {
    const std::string documenter = DocumenterCommandName(documenter_);
    if (!documenter.empty()) builder.AddArgument("-documenter=" + documenter, "", TQuoted::qtNone);
    TToolText project;
    if (!ExpandToolText("ProjectFile", projectFile_, true, project)) return false;
    AddNDocArgument(builder, "-project=" + NDocQuoted(project.Value), "-project=" + NDocQuoted(project.Shown));
    if (verbose_) builder.AddArgument("-verbose", "", TQuoted::qtNone);
    SendMessage(builder.GetAsLogString(), TStatusTag::Information);
    return true;
  }
  if (mode_ == ndocAssemblies && !AddAssemblies(builder)) return false;
  if (mode_ == ndocFindAssemblies && !AddSearchFolder(builder)) return false;
  return AddCommonTail(builder);
}

// Each line is an assembly, optionally followed by '=' and its XML file. "a.dll=a.xml" becomes
// "a.dll,a.xml" and a lone "a.dll" stays as it is, both in quotes.
bool TKWNDocAction::AddAssemblies(ICommandLineBuilder& builder) {
  if (assemblies_.Count() == 0) {
    SendMessage("No assemblies found", TStatusTag::Error);
    return false;
  }
  for (const std::string& line : assemblies_) {
    const std::size_t eq = line.find('=');
    TToolText assembly;
    if (!ExpandToolText("Assembly File", line.substr(0, eq), false, assembly)) return false;
    // Tested after expansion, so a line whose variable turns out empty is skipped too, and its XML
    // part is not expanded.
    if (assembly.Value.empty()) continue;
    TToolText xml;
    if (!ExpandToolText("XML Doc File", eq == std::string::npos ? std::string() : line.substr(eq + 1), false, xml)) {
      return false;
    }
    if (xml.Value.empty()) {
      AddQuotedNDocArgument(builder, "", assembly);
    } else {
      // The quotes go around the joined pair, so blanks in either path do not split the argument.
      AddNDocArgument(builder, NDocQuoted(assembly.Value + "," + xml.Value),
                      NDocQuoted(assembly.Shown + "," + xml.Shown));
    }
  }
  return true;
}

bool TKWNDocAction::AddSearchFolder(ICommandLineBuilder& builder) {
  TToolText folder;
  if (!ExpandToolText("Starting Directory", findDirectory_, true, folder)) return false;
  // A backslash right before the closing quote would be read as escaping that quote. Both forms
  // are trimmed, so they stay equal when the expansion hid nothing and no separate log text is
  // set.
  for (std::string* text : {&folder.Value, &folder.Shown}) {
    if (!text->empty() && path_text::IsSeparator(text->back())) text->pop_back();
  }
  TToolText depth;
  if (!ExpandToolText("Maximum Depth", maximumDepth_, false, depth)) return false;
  if (!depth.Value.empty()) {
    folder.Value += "," + depth.Value;
    folder.Shown += "," + depth.Shown;
  }
  AddNDocArgument(builder, "-recurse=" + NDocQuoted(folder.Value), "-recurse=" + NDocQuoted(folder.Shown));
  return true;
}

bool TKWNDocAction::AddCommonTail(ICommandLineBuilder& builder) {
  const std::string documenter = DocumenterCommandName(documenter_);
  // An empty command name means no documenter was chosen, so its properties are passed over as
  // well.
  if (!documenter.empty()) {
    builder.AddArgument("-documenter=" + documenter, "", TQuoted::qtNone);
    // One caption buffer for every property, which an error message names.
    std::string caption = "Documenter Property: ";
    const std::size_t captionStart = caption.size();
    for (const std::string& line : props_[documenter_]) {
      const std::size_t eq = line.find('=');
      // InitProperties leaves lines such as "Title=", where '=' is at 5 and the size is 6; these
      // are skipped, so the console gets just the properties that were given a value.
      if (eq == std::string::npos || eq + 1 == line.size()) continue;
      // Cuts off the previous line's text; without this the captions would run together.
      caption.resize(captionStart);
      caption += line;
      TToolText property;
      // The whole line is expanded, so variables work in the name as well as in the value.
      if (!ExpandToolText(caption, line, false, property)) return false;
      AddQuotedNDocArgument(builder, "-", property);
    }
  }
  if (verbose_) builder.AddArgument("-verbose", "", TQuoted::qtNone);
  TToolText summaries;
  // A failed expansion leaves the argument out; the expansion logged why.
  if (ExpandToolText("Namespace summaries file", namespaceSummFile_, false, summaries) && !summaries.Value.empty()) {
    AddNDocArgument(builder, "-namespacesummaries=" + NDocQuoted(summaries.Value),
                    "-namespacesummaries=" + NDocQuoted(summaries.Shown));
  }
  SendMessage(builder.GetAsLogString(), TStatusTag::Information);
  return true;
}

}  // namespace quillon

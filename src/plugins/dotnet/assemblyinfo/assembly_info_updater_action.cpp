/*
 * Writes attribute values into the AssemblyInfo files named by a list of paths and wildcards.
 * Execute builds the file list, then for each file queues the entries on one shared updater and
 * has it process the file, stopping at the first failure. The updater calls back into the action,
 * which runs the two event scripts and logs the updater's messages. Texts expanded from password
 * variables are noted in shown_ as they are expanded, and Shown puts their display form into a
 * message, so noting has to come before the message.
 */
#include "plugins/dotnet/assemblyinfo/assembly_info_updater_action.h"

#include <algorithm>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/actions/event_script_call.h"
#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/variant.h"
#include "core/utils/file_mask.h"
#include "core/utils/file_name_text.h"
#include "core/utils/file_search.h"
#include "core/utils/path_text.h"
#include "core/utils/string_quote.h"
#include "core/utils/string_replace.h"
#include "core/variables/propertysets/property_set_interfaces.h"
#include "core/variables/propertysets/property_set_service_interfaces.h"
#include "platform/filesystem/file_system.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWAssemblyInfoUpdaterAction) {
  ActionSummary(c, "Sets the version and other attributes in AssemblyInfo source files.");
  using A = TKWAssemblyInfoUpdaterAction;
  c.Property("Selection", &A::GetSelection);
  c.Property("BackupFiles", &A::GetBackupFiles, &A::SetBackupFiles).Default(true);
  c.Property("Recurse", &A::GetRecurse, &A::SetRecurse).Default(false);
  c.Property("Attributes", &A::GetAttributes);
  c.Property("FullyQualifyPropSet", &A::GetFullyQualifyPropSet, &A::SetFullyQualifyPropSet).Default(false);
  c.Property("UpdateOnly", &A::GetUpdateOnly, &A::SetUpdateOnly).Default(false);
  c.Property("UpdateAssemblyVersion", &A::GetUpdateAssemblyVersion, &A::SetUpdateAssemblyVersion).Default(false);
  c.Property("UpdateAssemblyFileVersion", &A::GetUpdateAssemblyFileVersion, &A::SetUpdateAssemblyFileVersion)
      .Default(false);
  c.Property("PropertySetForVersion", &A::GetPropertySetForVersion, &A::SetPropertySetForVersion);
}

namespace {

// Scripts are registered, given parameters and run by these names, so all of those places must use
// the same text.
constexpr const char* kOnProcessFile = "OnProcessFile";
constexpr const char* kOnProcessEntry = "OnProcessEntry";

std::string ReplaceAllText(std::string text, const std::string& from, const std::string& to) {
  // An empty search text is found at every position, so without this the loop would not end.
  if (from.empty()) return text;
  // The search goes on after the inserted text, so a new name that contains the old one is not
  // replaced again: x to xx ends after one step.
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

// Execute and the folder search poll GetTerminated between items, which is what lets a run be
// stopped early.
TKWAssemblyInfoUpdaterAction::TKWAssemblyInfoUpdaterAction() { SetCanTerminate(true); }

std::string TKWAssemblyInfoUpdaterAction::GetFormattedDescription() {
  const std::string name = InternalGetActionName();
  if (selection_.Count() == 0) return name;
  // The line is given as typed, so variable references in it are not expanded.
  if (selection_.Count() == 1) return name + " [ " + selection_[0] + " ]";
  return name + " [ Files: " + std::to_string(selection_.Count()) + " ]";
}

bool TKWAssemblyInfoUpdaterAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  // The checks go on after a failure, so one pass reports every problem: with both version
  // switches on and no property set named, two errors are added.
  bool result = true;
  if (selection_.Count() == 0) {
    error->AddError("Files", "No files have been added for updating", nullptr);
    result = false;
  }
  if (updateAssemblyVersion_ && propertySetForVersion_.empty()) {
    error->AddError("PropertySet Name", "No property set has been specified for the AssemblyVersion.", nullptr);
    result = false;
  }
  if (updateAssemblyFileVersion_ && propertySetForVersion_.empty()) {
    error->AddError("PropertySet Name", "No property set has been specified for the AssemblyFileVersion.", nullptr);
    result = false;
  }
  return result;
}

void TKWAssemblyInfoUpdaterAction::AddActionScripts() {
  TKWAction::AddActionScripts();
  AddScript(kOnProcessFile);
  AddScript(kOnProcessEntry);
}

void TKWAssemblyInfoUpdaterAction::InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) {
  TKWAction::InitialiseScriptParams(script);
  if (!script) return;
  auto params = script->GetParams();
  if (!params) return;
  if (script->GetName() == kOnProcessFile) {
    // Cleared first, so that a second call does not add the parameters twice.
    params->Clear();
    params->Add("Action", ptConst);
    params->Add("FileName", ptConst)->SetTypeName("string");
    params->Add("AssemblyInfo", ptConst)->SetTypeName("IQuillonAssemblyInfoUpdater");
  } else if (script->GetName() == kOnProcessEntry) {
    params->Clear();
    params->Add("Action", ptConst);
    params->Add("FileName", ptConst)->SetTypeName("string");
    params->Add("EntryName", ptConst)->SetTypeName("string");
    // The one ptVar parameter: AssemblyInfoProcessEntry reads it back after the script has run.
    params->Add("EntryValue", ptVar)->SetTypeName("string");
  }
}

void TKWAssemblyInfoUpdaterAction::RenameVariableReference(const TStringList& lines) {
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string oldName = lines.Names(i);
    const std::string newName = lines.ValueFromIndex(i);
    // An empty old name would make the search text %%, and each such pair would be turned into a
    // reference.
    if (oldName.empty()) continue;
    for (int j = 0; j < attributes_.Count(); ++j) {
      // Both ways of writing a reference are renamed: with Old=New, a line Title=%Old% $(Old)
      // becomes Title=%New% $(New). Pairs apply in list order, each to the result of the one
      // before.
      std::string line = ReplaceAllText(attributes_[j], "%" + oldName + "%", "%" + newName + "%");
      attributes_.SetString(j, ReplaceAllText(line, "$(" + oldName + ")", "$(" + newName + ")"));
    }
  }
}

bool TKWAssemblyInfoUpdaterAction::Execute() {
  // Must come before BuildFileList, which already notes texts for this run.
  shown_.clear();
  std::vector<std::string> files;
  if (!BuildFileList(files)) return false;
  // BuildFileList also returns true when it was stopped, so a partial list is caught here.
  if (GetTerminated()) return false;
  auto updater = NewAssemblyInfoUpdater();
  updater->SetCallBack(this);
  for (const std::string& file : files) {
    if (GetTerminated()) return false;
    SendMessage("Processing File : " + Shown(file), TStatusTag::Information);
    // Entries are expanded anew for each file, so a variable that changed while the last file was
    // processed, by an event script for instance, takes effect in the next.
    if (!QueueEntries(*updater)) return false;
    bool processed = false;
    try {
      processed = updater->ProcessFile(file, backupFiles_, false, updateOnly_);
    } catch (const std::exception& e) {
      SendMessage("Could not update AssemblyInfo file.", TStatusTag::Error);
      SendMessage(ExceptionMessage(e), TStatusTag::Error);
      // Files already processed stay as written; there is no rollback across the list.
      return false;
    }
    if (!processed) return false;
  }
  // Reached with an empty list too: a wildcard that matches nothing is not a failure.
  return true;
}

bool TKWAssemblyInfoUpdaterAction::BuildFileList(std::vector<std::string>& files) {
  for (const std::string& line : selection_) {
    if (line.empty()) continue;
    std::string expanded;
    bool secret = false;
    if (!TryExpandExpression("Selection", line, expanded, false, secret)) return false;
    if (secret) NoteShown(expanded, SafeExpandExpression(line, false));
    // Tested on the expanded text, so a variable may bring in the wildcard. A plain path is taken
    // as it is, without a check that the file exists.
    if (expanded.find_first_of("*?") == std::string::npos) {
      files.push_back(expanded);
      continue;
    }
    const std::string folder = ExtractFilePath(expanded);
    SearchFolder(folder.empty() ? std::string("./") : path_text::ToSlashes(folder), LowerAscii(ExtractFileName(expanded)),
                 files);
    // Being stopped is no expansion failure, so the answer stays true and the caller tests for it.
    if (GetTerminated()) return true;
  }
  return true;
}

void TKWAssemblyInfoUpdaterAction::SearchFolder(const std::string& folder, const std::string& mask,
                                                std::vector<std::string>& files) {
  std::vector<TFileEntry> entries;
  // A folder that cannot be listed adds no files, and the search goes on with the others.
  if (LocalFileSystem().ListFolder(folder, entries, TListDetail::Kinds, {}) != 0) return;
  SortInSearchOrder(entries);
  const std::string prefix = folder.empty() || folder.back() == '/' || folder.back() == '\\' ? folder : folder + "/";
  for (const TFileEntry& entry : entries) {
    if (GetTerminated()) return;
    // A folder never becomes a result, even when its name fits the mask.
    if (entry.Kind == TEntryKind::Directory) {
      // A link to a folder is never walked into.
      if (recurse_ && !entry.IsLink) SearchFolder(prefix + entry.Name, mask, files);
      continue;
    }
    // The mask matches without regard to case, as file names do on the system these projects
    // come from ("AssemblyInfo.cs" and "assemblyinfo.cs" name one file there).
    if (MatchesIncludeMask(LowerAscii(entry.Name), mask)) files.push_back(prefix + entry.Name);
  }
}

bool TKWAssemblyInfoUpdaterAction::QueueEntries(IQuillonAssemblyInfoUpdater& updater) {
  for (const std::string& line : attributes_) {
    if (line.empty()) continue;
    // Split at the first equals sign and before expansion, so neither a later sign in the value
    // nor one brought in by a variable moves the split. A line without one is all name, with an
    // empty value.
    const std::size_t eq = line.find('=');
    std::string name;
    std::string value;
    bool secretName = false;
    bool secretValue = false;
    const std::string valueText = eq == std::string::npos ? std::string() : line.substr(eq + 1);
    if (!TryExpandExpression("Attributes", line.substr(0, eq), name, true, secretName)) return false;
    if (!TryExpandExpression("AttributeValue", valueText, value, false, secretValue)) return false;
    if (secretName) NoteShown(name, SafeExpandExpression(line.substr(0, eq), false));
    // The property set wins over a typed value; queuing both would give the updater two entries
    // for one attribute.
    if (name == "AssemblyVersion" && updateAssemblyVersion_) {
      SendMessage("Warning: AssemblyVersion is specified as an attribute to update, and 'Update AssemblyVersion from "
                  "PropertySet' is also enabled. The attribute value will be ignored",
                  TStatusTag::Warning);
      continue;
    }
    if (name == "AssemblyFileVersion" && updateAssemblyFileVersion_) {
      SendMessage("Warning: AssemblyFileVersion is specified as an attribute to update, and 'Update "
                  "AssemblyFileVersion from PropertySet' is also enabled. The attribute value will be ignored",
                  TStatusTag::Warning);
      continue;
    }
    // Read before the quotes are stripped below, since the updater is told of them only through
    // this flag.
    const bool quoted = !value.empty() && (value.front() == '"' || value.front() == '\'');
    // The display form loses its quotes as the value does: the file's lines quote it their way.
    std::string display = secretValue ? SafeExpandExpression(valueText, false) : std::string();
    // Two quotes with nothing between them are only two characters long and pass through
    // unchanged.
    if (value.size() >= 3) {
      value = StripQuotes(value);
      display = StripQuotes(display);
    }
    if (secretValue) NoteShown(value, display);
    updater.AddEntry(name, value, quoted);
  }
  bool result = true;
  // Versions are queued after the typed attributes, and a failed first one keeps the second from
  // being tried.
  if (updateAssemblyVersion_) result = QueueVersion(updater, false);
  if (result && updateAssemblyFileVersion_) result = QueueVersion(updater, true);
  return result;
}

bool TKWAssemblyInfoUpdaterAction::QueueVersion(IQuillonAssemblyInfoUpdater& updater, bool fileVersion) {
  auto service = GetPropertySetService();
  // A service that is not there counts as a set that is not found.
  auto set = service ? service->GetPropertySetByName(propertySetForVersion_) : nullptr;
  if (!set) {
    SendMessage("PropertySet not found : " + propertySetForVersion_, TStatusTag::Error);
    return false;
  }
  std::string value;
  if (!fileVersion) {
    value = set->ToString();
  } else {
    // A linked file version takes the parts of the assembly version, MajorVersion and so on;
    // otherwise FileMajorVersion and its fellows are read. Parts 1, 2, 3 and 4 give 1.2.3.4.
    const bool linked = SameText(set->GetPropertyAsString("LinkFileVersion", false), "True");
    const std::string prefix = linked ? "" : "File";
    for (const char* part : {"MajorVersion", "MinorVersion", "BuildVersion", "RevisionVersion"}) {
      if (!value.empty()) value += '.';
      value += set->GetPropertyAsString(prefix + part, false);
    }
  }
  const std::string what = fileVersion ? "AssemblyFileVersion" : "AssemblyVersion";
  SendMessage("Updating " + what + " from Property Set \"" + propertySetForVersion_ + "\"", TStatusTag::Information);
  // The value is handed over bare with the quoted flag set, just as a typed value is once its
  // quotes are stripped.
  updater.AddEntry((fullyQualifyPropSet_ ? "System.Reflection." : "") + what, value, true);
  return true;
}

void TKWAssemblyInfoUpdaterAction::AssemblyInfoProcessMessage(const std::string& message) {
  SendMessage(Shown(message), TStatusTag::Information);
}

void TKWAssemblyInfoUpdaterAction::NoteShown(const std::string& expanded, const std::string& display) {
  // An empty text hides nothing and cannot be searched for, so it is not kept.
  if (!expanded.empty()) shown_.emplace_back(expanded, display);
}

std::string TKWAssemblyInfoUpdaterAction::Shown(std::string message) const {
  // The longest first, so that a text holding a shorter one is not cut apart.
  std::vector<std::pair<std::string, std::string>> texts = shown_;
  // With ab and abc both noted, replacing ab first would leave the c of abc in the message.
  std::sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  for (const auto& [expanded, display] : texts) message = FastReplace(message, expanded, display, true);
  return message;
}

void TKWAssemblyInfoUpdaterAction::OnProcessFile(const std::string& fileName, IQuillonAssemblyInfoUpdater& updater) {
  auto script = GetScriptToRun(kOnProcessFile);
  // Without a script, or with one that has no parameters, the file is processed with the queued
  // entries alone.
  if (!script || !script->GetParams() || script->GetParams()->GetCount() == 0) return;
  SetScriptParam(*script, "Action", ScriptObjectOf(Self()));
  SetScriptParam(*script, "FileName", TVariant(fileName));
  // The script gets the updater itself, so it acts on the same object that is processing the file.
  SetScriptParam(*script, "AssemblyInfo", ScriptObjectOf(updater.GetImplementation()));
  TVariant result;
  ExecuteScript(kOnProcessFile, result);
}

void TKWAssemblyInfoUpdaterAction::AssemblyInfoProcessEntry(const std::string& fileName, const std::string& entryName,
                                                            std::string& entryValue) {
  auto script = GetScriptToRun(kOnProcessEntry);
  if (!script || !script->GetParams() || script->GetParams()->GetCount() == 0) return;
  SetScriptParam(*script, "Action", ScriptObjectOf(Self()));
  SetScriptParam(*script, "FileName", TVariant(fileName));
  SetScriptParam(*script, "EntryName", TVariant(entryName));
  SetScriptParam(*script, "EntryValue", TVariant(entryValue));
  TVariant result;
  ExecuteScript(kOnProcessEntry, result);
  // The value travels back through the parameter, not the script's result. If the parameter is
  // missing, or no script ran, the entry keeps the value it came with.
  if (auto param = script->GetParams()->GetParamByName("EntryValue")) entryValue = param->GetValue().ToString();
}

}  // namespace quillon

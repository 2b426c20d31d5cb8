/*
 * Fills a property set from the attributes of one AssemblyInfo source file. DoPropertySetOperation
 * runs two halves in order: ReadFile lets an updater walk the file and hand its entries back
 * through AssemblyInfoProcessEntry, which gathers name and value pairs in items_, and AssignItems
 * then copies the pairs whose names the set has. Version attributes are split into four parts on
 * the way. Failures are thrown as EFailAction, so one met while reading leaves the set untouched.
 */
#include "plugins/dotnet/assemblyinfo/assembly_info_propset_action.h"

#include <filesystem>
#include <system_error>

#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/utils/perl_regex.h"
#include "core/utils/string_quote.h"
#include "core/variables/propertysets/property_set_interfaces.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TAssemblyInfoToPropSetAction) {
  ActionSummary(c, "Reads the attributes of an AssemblyInfo source file into a property set.");
  using A = TAssemblyInfoToPropSetAction;
  c.Property("AssemblyInfoPath", &A::GetAssemblyInfoPath, &A::SetAssemblyInfoPath);
  c.Property("FailIncompleteVersion", &A::GetFailIncompleteVersion, &A::SetFailIncompleteVersion).Default(true);
  c.Property("FailNoProperties", &A::GetFailNoProperties, &A::SetFailNoProperties).Default(true);
}

namespace {

// An index past the last group and a group that took no part both give an empty string, so callers
// test only for emptiness.
std::string GroupOf(const std::string& subject, const TRegExSpans& spans, int group) {
  if (group >= spans.Count() || !spans[group].IsSet()) return {};
  return subject.substr(spans[group].start, spans[group].Length());
}

}  // namespace

std::string TAssemblyInfoToPropSetAction::GetFormattedDescription() {
  return "Load [ " + assemblyInfoPath_ + " ] to [ " + FPropertySetName + " ]";
}

void TAssemblyInfoToPropSetAction::AssemblyInfoProcessMessage(const std::string& message) {
  SendMessage(message, TStatusTag::Information);
}

bool TAssemblyInfoToPropSetAction::DoPropertySetOperation(IPropertySet& set) {
  // A run that threw never reached the clear at the end, so its leftovers are dropped here.
  items_.clear();
  ReadFile();
  AssignItems(set);
  items_.clear();
  return true;
}

void TAssemblyInfoToPropSetAction::ReadFile() {
  std::string path;
  try {
    path = ExpandExpression(assemblyInfoPath_, true);
  } catch (const std::exception& e) {
    throw EFailAction("Could not expand AssemblyInfo Path : " + std::string(e.what()));
  }
  std::error_code error;
  // The overload taking an error code does not throw, so a path that cannot be queried is reported
  // as not found too.
  if (!std::filesystem::exists(path, error)) throw EFailAction("AssemblyInfo file not found : " + path);
  SendMessage("Scanning AssemblyInfo file " + path, TStatusTag::Information);
  auto updater = NewAssemblyInfoUpdater();
  updater->SetCallBack(this);
  updater->ProcessFile(path, false, true, false);
  if (failIncompleteVersion_) {
    // ParseVersion gives the unprefixed name for AssemblyVersion only; a file with just
    // AssemblyFileVersion yields FileMajorVersion and still fails here.
    bool found = false;
    for (const auto& item : items_) found = found || item.first == "MajorVersion";
    if (!found) throw EFailAction("No AssemblyVersion attribute was found.");
  }
}

void TAssemblyInfoToPropSetAction::AssemblyInfoProcessEntry(const std::string& /*fileName*/,
                                                            const std::string& entryName, std::string& entryValue) {
  if (entryName.find("Assembly") == std::string::npos) return;
  // The group is lazy, so a trailing Attribute stays out of it: AssemblyTitle and
  // AssemblyTitleAttribute both give Title.
  static const std::string kPattern = "^Assembly(.+?)(?:Attribute)?$";
  TPerlRegEx pattern(kPattern, RegExOptions{});
  TRegExSpans spans;
  if (!pattern.Search(entryName, 0, spans)) return;
  const std::string kind = GroupOf(entryName, spans, 1);
  if (kind == "Version" || kind == "VersionAttribute") {
    ParseVersion(entryValue, "AssemblyVersion", "");
  } else if (kind == "FileVersion" || kind == "FileVersionAttribute") {
    ParseVersion(entryValue, "AssemblyFileVersion", "File");
  } else if (!kind.empty()) {
    items_.emplace_back(kind, entryValue);
  }
}

void TAssemblyInfoToPropSetAction::ParseVersion(const std::string& value, const std::string& label,
                                                const std::string& prefix) {
  std::string text = StripQuotes(value);
  // Wildcard parts are cut before matching: 1.0.* becomes 1.0, which then counts as a version of
  // two parts.
  for (std::size_t at; (at = text.find(".*")) != std::string::npos;) text.erase(at, 2);
  // A version's parts are ASCII digits, as the compilers read them.
  TPerlRegEx pattern(R"(([0-9]+)\.([0-9]+)\.?([0-9]+)?\.?([0-9]+)?)", RegExOptions{RegExOption::IgnoreCase});
  TRegExSpans spans;
  // The pattern needs at least two parts, so 1.* is cut to 1 and fails whatever
  // FailIncompleteVersion says.
  if (!pattern.Search(text, 0, spans)) throw EFailAction("Unable to parse " + label + " string : " + value);
  // The groups up to the last that took part, and the whole match.
  int count = 1;
  for (int group = 1; group < spans.Count(); ++group) {
    if (spans[group].IsSet()) count = group + 1;
  }
  // Five is the whole match plus four parts; 1.2.3 reaches only 4.
  if (failIncompleteVersion_ && count != 5) {
    throw EFailAction("Failing because " + label + " string is not a complete version number : " + value);
  }
  static const char* const kNames[] = {"MajorVersion", "MinorVersion", "BuildVersion", "RevisionVersion"};
  for (int group = 1; group < count; ++group) {
    const std::string digits = GroupOf(text, spans, group);
    if (!digits.empty()) items_.emplace_back(prefix + kNames[group - 1], digits);
  }
  // Parts left out become 0: 1.2 gives major 1, minor 2, build 0 and revision 0.
  for (int group = count; group <= 4; ++group) items_.emplace_back(prefix + kNames[group - 1], "0");
}

// Pairs go in file order, so of two with one name the later value stays. A failure part way leaves
// the earlier assignments in place.
void TAssemblyInfoToPropSetAction::AssignItems(IPropertySet& set) {
  SendMessage("Assigning values to PropertySet " + SetKey(), TStatusTag::Information);
  bool assigned = false;
  for (const auto& [name, value] : items_) {
    if (!set.HasProperty(name)) continue;
    SendMessage("Setting " + name + " to \"" + value + "\"", TStatusTag::Information);
    try {
      set.SetPropertyAsString(name, value, true);
    } catch (const std::exception& e) {
      throw EFailAction("Failed to set property : " + std::string(e.what()));
    }
    assigned = true;
  }
  if (assigned) return;
  if (failNoProperties_) throw EFailAction("No properties were found to update.");
  SendMessage("Warning : No properties were found to update.", TStatusTag::Warning);
}

}  // namespace quillon

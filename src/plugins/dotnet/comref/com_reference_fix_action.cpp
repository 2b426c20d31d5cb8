/*
 * Resolves a COM class name to its type library through the registry and writes the library's GUID
 * and version into a reference of a project file. Execute checks the inputs and the file first,
 * then FindTypeLib walks the registry, and only when that succeeds does UpdateProject open the
 * project. The document is searched for the old format's reference first and, when there is none,
 * the same loaded document is searched for MSBuild's. The version travels in one structure, read
 * from hexadecimal key names and written as decimal numbers. Failures are logged and end in a
 * false result, with the file saved only as the last step.
 */
#include "plugins/dotnet/comref/com_reference_fix_action.h"

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/actions/action_summary.h"
#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/utils/file_name_text.h"
#include "core/xml/xml_document.h"
#include "platform/filesystem/file_system.h"
#include "platform/registry_store.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWDotNetComReferenceFixAction) {
  ActionSummary(c, "Changes a COM reference in a .NET project file to name a type library import.");
  using A = TKWDotNetComReferenceFixAction;
  c.Property("ProgID", &A::GetProgID, &A::SetProgID);
  c.Property("ReferenceName", &A::GetReferenceName, &A::SetReferenceName);
  c.Property("ProjectFile", &A::GetProjectFile, &A::SetProjectFile);
}

namespace {

// Only the first "%s" is replaced and the inserted text is not scanned again, so a reference name
// that itself contains "%s" goes in unchanged.
std::string FillPattern(const std::string& pattern, const std::string& literal) {
  const std::size_t at = pattern.find("%s");
  return at == std::string::npos ? pattern : pattern.substr(0, at) + literal + pattern.substr(at + 2);
}

// A hexadecimal part of a version key; nothing when it is not one.
bool ReadHex(const std::string& text, uint32_t& value) {
  // Eight hexadecimal digits are the most that fit in 32 bits, so the multiplication below cannot
  // overflow. The value is left untouched when the text is refused here.
  if (text.empty() || text.size() > 8) return false;
  value = 0;
  for (char c : text) {
    const char lower = ToLowerAscii(c);
    int digit = -1;
    if (lower >= '0' && lower <= '9') digit = lower - '0';
    if (lower >= 'a' && lower <= 'f') digit = lower - 'a' + 10;
    // The value may already hold the digits read so far: "1g" returns false with 1 in it.
    if (digit < 0) return false;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return true;
}

// Major plus a fraction whose digits are the minor number in decimal: 1.9 ranks above 1.a (1.10).
double RankOf(const std::string& key) {
  // Splits at the first dot. FindTypeLib passes only names that contain one; without it both parts
  // would be the whole name.
  const std::size_t dot = key.find('.');
  uint32_t major = 0;
  uint32_t minor = 0;
  // An unreadable part counts as zero for the ranking. The reset is needed because ReadHex can
  // leave a partial number behind when it fails.
  if (!ReadHex(key.substr(0, dot), major)) major = 0;
  if (!ReadHex(key.substr(dot + 1), minor)) minor = 0;
  double fraction = minor;
  double scale = 1;
  // The scale becomes the power of ten with as many zeros as the minor number has decimal digits.
  // For "2.19" the minor is 25, the scale 100 and the rank 2.25; a minor of zero leaves the scale
  // at 1 and adds nothing.
  for (uint32_t rest = minor; rest > 0; rest /= 10) scale *= 10;
  return major + fraction / scale;
}

std::string DefaultValue(IRegistryStore& registry, const std::string& key) {
  TRegistryValue value;
  // A failed read looks the same as an empty value, which is why the callers check that the key
  // exists beforehand.
  if (!registry.ReadValue(TRegistryRoot::ClassesRoot, key, "", value)) return {};
  // Registry strings can be stored with their terminating NUL characters. Left in place, they
  // would end up inside the key paths and the project's GUID.
  std::string text = value.Data;
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

}  // namespace

std::string TKWDotNetComReferenceFixAction::GetFormattedDescription() {
  return InternalGetActionName() + " [ " + projectFile_ + " ]";
}

std::string TKWDotNetComReferenceFixAction::ProjectTypeFromFileExt(const std::string& fileName) {
  // Lower case makes ".CSPROJ" and ".csproj" the same type.
  const std::string extension = LowerAscii(ExtractFileExt(fileName));
  std::string element;
  if (extension == ".csproj") element = "CSHARP";
  if (extension == ".vbproj") element = "VisualBasic";
  if (extension == ".vjsproj") element = "VISUALJSHARP";
  if (element.empty()) return {};
  // The "%s" stands without quotes because XPathLiteral brings its own. The WrapperTool condition
  // limits the match to references imported by tlbimp.
  return "/VisualStudioProject/" + element + "/Build/References/Reference[@Name=%s and @WrapperTool='tlbimp']";
}

std::string TKWDotNetComReferenceFixAction::GetMSBuildString() {
  return "/*[local-name()='Project']/*[local-name()='ItemGroup']/*[local-name()='COMReference'][@Include=%s]";
}

// XPath 1.0 has no escape for a quote inside a literal, so the quoting has to suit the text. With
// both kinds present, a'b"c becomes concat('a', "'", 'b"c').
std::string TKWDotNetComReferenceFixAction::XPathLiteral(const std::string& text) {
  if (text.find('\'') == std::string::npos) return "'" + text + "'";
  if (text.find('"') == std::string::npos) return "\"" + text + "\"";
  std::string result = "concat(";
  std::size_t start = 0;
  while (true) {
    const std::size_t quote = text.find('\'', start);
    // After the last apostrophe the length runs past the end and substr cuts it to the rest of the
    // text. That piece may be empty, which is still a valid literal.
    result += "'" + text.substr(start, quote - start) + "'";
    if (quote == std::string::npos) break;
    result += ", \"'\", ";
    start = quote + 1;
  }
  return result + ")";
}

// Expands the three expressions, then makes the cheap checks on the file before touching the
// registry. The checks work on the expanded path, not on the property's raw text.
bool TKWDotNetComReferenceFixAction::Execute() {
  std::string progID, reference, file;
  if (!TryExpandExpression("ProgID", progID_, progID, true)) return false;
  if (!TryExpandExpression("ReferenceName", referenceName_, reference, true)) return false;
  if (!TryExpandExpression("ProjectFile", projectFile_, file, true)) return false;
  // The extension has to be one of the three known ones even for an MSBuild project, although the
  // pattern returned is for the old format.
  const std::string pattern = ProjectTypeFromFileExt(file);
  if (pattern.empty()) {
    SendMessage("Project type is not supported by this action!", TStatusTag::Error);
    return false;
  }
  std::error_code error;
  // The overload with an error code returns false where the other would throw, which matters
  // because this stands outside the try block.
  if (!std::filesystem::is_regular_file(file, error)) {
    SendMessage("Project file not found : " + file, TStatusTag::Error);
    return false;
  }
  uint32_t attributes = 0;
  // Only a successful query that shows the read-only flag stops the action; when the attributes
  // cannot be read, it goes on.
  if (LocalFileSystem().GetAttributes(file, attributes) == 0 && (attributes & file_attributes::kReadOnly) != 0) {
    SendMessage("Cannot update project file, file is read only", TStatusTag::Error);
    return false;
  }
  // Standard exceptions from the registry, XML and file steps become a logged error and a failed
  // action instead of leaving Execute.
  try {
    TTypeLibVersion version;
    if (!FindTypeLib(progID, version)) return false;
    return UpdateProject(file, pattern, reference, version);
  } catch (const std::exception& e) {
    SendMessage(ExceptionMessage(e), TStatusTag::Error);
    return false;
  }
}

// Follows three links under the classes root: the ProgID's Clsid key gives the class ID, that
// class's TypeLib key gives the library GUID, and the subkeys of the library's own key are its
// versions. On false the structure may already hold the GUID, so it must not be used then.
bool TKWDotNetComReferenceFixAction::FindTypeLib(const std::string& progID, TTypeLibVersion& found) {
  SendMessage("Checking registry for CLSID...", TStatusTag::Information);
  // A store set from outside wins; otherwise a new one is made for this call and not kept.
  auto registry = registry_ ? registry_ : NewRegistryStore();
  if (!registry->KeyExists(TRegistryRoot::ClassesRoot, progID + "\\Clsid")) {
    SendMessage("Unable to find ProgID : " + progID + " in Registry.", TStatusTag::Error);
    return false;
  }
  const std::string clsid = DefaultValue(*registry, progID + "\\Clsid");
  SendMessage("Found CLSID : " + clsid, TStatusTag::Information);
  SendMessage("Checking for TypeLib Guid...", TStatusTag::Information);
  const std::string typeLibKey = "CLSID\\" + clsid + "\\TypeLib";
  if (!registry->KeyExists(TRegistryRoot::ClassesRoot, typeLibKey)) {
    SendMessage("Unable to find TypeLib Entry for : " + progID + " in Registry.", TStatusTag::Error);
    return false;
  }
  found.guid = DefaultValue(*registry, typeLibKey);
  SendMessage("Found typelib guid : " + found.guid, TStatusTag::Information);
  const std::string key = "TypeLib\\" + found.guid;
  std::vector<std::string> names;
  // A missing key and a failed listing end the same way. A listing that works but is empty is
  // reported separately below.
  if (!registry->KeyExists(TRegistryRoot::ClassesRoot, key) ||
      !registry->SubKeyNames(TRegistryRoot::ClassesRoot, key, names)) {
    SendMessage("Unable to update reference!", TStatusTag::Error);
    return false;
  }
  SendMessage("Checking for current version of TypeLib in registry  key : " + key, TStatusTag::Information);
  if (names.empty()) {
    SendMessage("No version keys found under : " + key, TStatusTag::Error);
    SendMessage("Unable to update reference!", TStatusTag::Error);
    return false;
  }
  // Because the start is 0 and the comparison strict, a key of rank 0 such as "0.0" is not chosen,
  // and among equal ranks the first one listed stays.
  double best = 0;
  std::string winner;
  for (const std::string& name : names) {
    SendMessage("Processing Key : " + name, TStatusTag::Information);
    // Version keys have the form major.minor. Skipping the others also means that the winner is
    // sure to contain a dot when it is split below.
    if (name.find('.') == std::string::npos) continue;
    const double rank = RankOf(name);
    if (rank > best) {
      best = rank;
      winner = name;
    }
  }
  if (winner.empty()) {
    SendMessage("Unable to determine current version of TypeLib...", TStatusTag::Error);
    SendMessage("Unable to update reference!", TStatusTag::Error);
    return false;
  }
  SendMessage("Found current version : " + winner, TStatusTag::Information);
  const std::size_t dot = winner.find('.');
  uint32_t major = 0;
  uint32_t minor = 0;
  // Here the parts have to be real hexadecimal numbers, unlike in the ranking: a key "x.5" can win
  // with rank 0.5 but then raises an error instead of being written as version 0.
  if (!ReadHex(winner.substr(0, dot), major)) throw EConvertError("'" + winner.substr(0, dot) + "' is not a valid integer value");
  if (!ReadHex(winner.substr(dot + 1), minor)) throw EConvertError("'" + winner.substr(dot + 1) + "' is not a valid integer value");
  // The numbers leave here as plain integers, so the key "1.a" ends up in the project as major 1
  // and minor 10.
  found.major = static_cast<int>(major);
  found.minor = static_cast<int>(minor);
  return true;
}

bool TKWDotNetComReferenceFixAction::UpdateProject(const std::string& file, const std::string& pattern,
                                                   const std::string& reference, const TTypeLibVersion& version) {
  SendMessage("Found TypeLib information, updating project reference..", TStatusTag::Information);
  TXmlDocument document;
  // Has to be set before loading, since whitespace dropped by the parser could not be put back,
  // and saving would change the layout of the whole project file.
  document.SetPreserveWhiteSpace(true);
  if (!document.Load(file)) {
    SendMessage("Error Loading project file", TStatusTag::Error);
    SendMessage(document.ParseError().reason, TStatusTag::Error);
    return false;
  }
  // The literal has to be built before it goes into the pattern, or a quote in the reference name
  // would break the XPath.
  TXmlNode node = document.AsNode().SelectSingleNode(FillPattern(pattern, XPathLiteral(reference)));
  // No match in the old format is not yet an error; the MSBuild search decides that and reports
  // it.
  if (!node) return UpdateMSBuildReference(document, file, reference, version);
  node.SetAttribute("Guid", version.guid);
  node.SetAttribute("VersionMajor", std::to_string(version.major));
  node.SetAttribute("VersionMinor", std::to_string(version.minor));
  document.Save(file);
  SendMessage("Project Reference for " + referenceName_ + " Updated OK.", TStatusTag::Success);
  return true;
}

// Works on the document UpdateProject has already loaded and saves it itself. The values are child
// elements here, where the old format keeps them as attributes.
bool TKWDotNetComReferenceFixAction::UpdateMSBuildReference(TXmlDocument& document, const std::string& file,
                                                            const std::string& reference,
                                                            const TTypeLibVersion& version) {
  TXmlNode node = document.AsNode().SelectSingleNode(FillPattern(GetMSBuildString(), XPathLiteral(reference)));
  if (!node) {
    SendMessage("Unable to locate reference in project file!", TStatusTag::Error);
    return false;
  }
  // Matching on the local name finds the children with or without MSBuild's namespace, as the path
  // to the reference does.
  auto child = [&](const char* name) { return node.SelectSingleNode(std::string("*[local-name()='") + name + "']"); };
  if (TXmlNode guid = child("Guid")) {
    guid.SetText(version.guid);
  } else {
    SendMessage("Unable to locate guid key in reference!", TStatusTag::Error);
  }
  TXmlNode major = child("VersionMajor");
  if (!major) {
    SendMessage("Unable to locate VersionMajor key in reference!", TStatusTag::Error);
    // Returning before the save leaves the file on disk as it was, though the GUID may already be
    // changed in the loaded document.
    return false;
  }
  major.SetText(std::to_string(version.major));
  TXmlNode minor = child("VersionMinor");
  if (!minor) {
    SendMessage("Unable to locate VersionMinor key in reference!", TStatusTag::Error);
    return false;
  }
  minor.SetText(std::to_string(version.minor));
  // Reached only when both version elements were found and set, so the two numbers are written
  // together.
  document.Save(file);
  SendMessage("Project Reference for " + referenceName_ + " Updated OK.", TStatusTag::Success);
  return true;
}

}  // namespace quillon

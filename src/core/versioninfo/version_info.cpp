/*
 * Moves version information between an executable's resource, an IVersionInformation container and
 * resource-script text. Reading opens the file anew on each call, extracts the resource and looks
 * strings up in the table named by its first translation. In the other direction,
 * LoadFromPropertySet fills a container from name and text pairs, and GenerateVersionInfoRC turns
 * a container into script lines, with GetFileFlagString supplying the flags. The generator names
 * its string table in the form that the reader looks for, so the two must change together.
 */
#include "core/versioninfo/version_info.h"

#include <filesystem>
#include <optional>

#include "core/base/convert.h"
#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/base/string_list.h"
#include "core/utils/string_replace.h"
#include "core/versioninfo/pe_version_resource.h"
#include "core/versioninfo/version_information.h"

namespace quillon {
namespace {

constexpr const char* kNoVersionBlock = "Version Information block not in file";

std::string RunningProgram() {
  std::error_code ignored;
  // This overload reports failure without throwing; the path is then empty, and GetVersion treats
  // it as a file without version information.
  return std::filesystem::read_symlink("/proc/self/exe", ignored).string();
}

std::optional<TVersionResource> ReadResource(const std::string& fileName) {
  const std::unique_ptr<TByteSource> source = OpenFileByteSource(fileName);
  if (!source) return std::nullopt;
  std::optional<std::string> bytes = ReadVersionResourceBytes(*source);
  if (!bytes) return std::nullopt;
  return TVersionResource::Parse(std::move(*bytes));
}

// "040904E4": the string table of the first translation, when the translation is complete.
std::optional<std::string> FirstTable(const TVersionResource& resource) {
  const std::optional<std::string> translation = resource.Translation();
  if (!translation || translation->size() < 4) return std::nullopt;
  const auto byte = [&](int i) { return static_cast<unsigned>(static_cast<unsigned char>((*translation)[i])); };
  // Both values are stored low byte first: the bytes 09 04 E4 04 give 0x0409 and 0x04E4, hence the
  // name "040904E4".
  const uint32_t language = byte(0) | byte(1) << 8;
  const uint32_t codePage = byte(2) | byte(3) << 8;
  return IntToHex(language, 4) + IntToHex(codePage, 4);
}

std::string NamePart(const std::string& fileName) {
  const std::size_t slash = fileName.find_last_of("/\\");
  return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

// The first four full-stop separated runs of digits (each possibly empty) in text, read as
// numbers and joined with ".".
std::optional<std::string> FourNumbers(std::string_view text) {
  for (std::size_t start = 0; start < text.size(); ++start) {
    std::size_t i = start;
    std::string joined;
    int runs = 0;
    for (; runs < 4; ++runs) {
      const std::size_t begin = i;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
      int value = 0;
      if (i > begin && !TryStrToInt(text.substr(begin, i - begin), value)) break;
      if (runs > 0) joined += '.';
      joined += std::to_string(value);
      if (runs == 3) break;
      if (i >= text.size() || text[i] != '.') break;
      ++i;
    }
    if (runs == 3) return joined;
  }
  return std::nullopt;
}

std::string Commas(std::string text) {
  for (char& c : text) {
    if (c == '.') c = ',';
  }
  return text;
}

std::string Quoted(std::string_view text) {
  // A quotation mark inside a resource-script string is written twice.
  return "\"" + FastReplace(text, "\"", "\"\"", true) + "\"";
}

std::string EntryLine(const std::string& name, const std::string& value) {
  return std::string(14, ' ') + "VALUE " + Quoted(name) + ", \"" + FastReplace(value, "\"", "\"\"", true) + "\\0\"";
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

}  // namespace

TVersionRec TVersionInfo::GetVersion(const std::string& fileName, const TVersionMessageProc& report) {
  const std::string file = fileName.empty() ? RunningProgram() : fileName;
  TVersionRec rec;
  const std::optional<TVersionResource> resource = ReadResource(file);
  if (!resource) {
    if (report) report(kNoVersionBlock);
    return rec;
  }
  rec.FullFileName = file;
  rec.FileName = NamePart(file);
  if (const std::optional<TFixedFileInfo> fixed = resource->FixedInfo()) {
    rec.MajorVersion = static_cast<uint16_t>(fixed->fileVersionMS >> 16);
    rec.MinorVersion = static_cast<uint16_t>(fixed->fileVersionMS & 0xFFFF);
    rec.ReleaseVersion = static_cast<uint16_t>(fixed->fileVersionLS >> 16);
    rec.BuildVersion = static_cast<uint16_t>(fixed->fileVersionLS & 0xFFFF);
    rec.FileVersion = std::to_string(rec.MajorVersion) + "." + std::to_string(rec.MinorVersion) + "." +
                      std::to_string(rec.ReleaseVersion) + "." + std::to_string(rec.BuildVersion);
    rec.Signature = IntToHex(fixed->signature, 8);
  } else if (report) {
    report("Can't read fixed file information (VerQueryValue returned false)");
  }
  // Without a complete translation there is no table name to look under, so the string fields keep
  // their defaults. A string missing from the table reads as empty.
  if (const std::optional<std::string> table = FirstTable(*resource)) {
    const auto read = [&](std::string_view name) { return resource->StringValue(*table, name).value_or(""); };
    rec.CompanyName = read("CompanyName");
    rec.FileDescription = read("FileDescription");
    rec.InternalName = read("InternalName");
    rec.LegalCopyright = read("LegalCopyright");
    // This spelling also finds a "LegalTrademarks" key, because keys compare without regard to
    // ASCII case.
    rec.LegalTrademarks = read("LegalTradeMarks");
    rec.OriginalFilename = read("OriginalFilename");
    rec.ProductName = read("ProductName");
    rec.ProductVersion = read("ProductVersion");
    rec.Comments = read("Comments");
  }
  rec.Loaded = true;
  return rec;
}

std::string TVersionInfo::GetCustomValue(const std::string& fileName, const std::string& valueName) {
  // An empty name gives an empty result here, where GetVersion turns to the running program.
  // Callers cannot tell a missing value from an empty one.
  if (fileName.empty()) return {};
  const std::optional<TVersionResource> resource = ReadResource(fileName);
  if (!resource) return {};
  const std::optional<std::string> table = FirstTable(*resource);
  if (!table) return {};
  return resource->StringValue(*table, valueName).value_or("");
}

std::string TVersionInfo::GetFileFlagString(const IInterface* object) {
  // A null object and one that does not implement IVersionInformation both give an empty string.
  // Debug and private together give 1 + 8 = 9, written as "0x09L".
  const auto* info = dynamic_cast<const IVersionInformation*>(object);
  if (!info) return {};
  int32_t flags = 0;
  if (info->GetIsDebugFlag()) flags += 1;
  if (info->GetIsPreReleaseFlag()) flags += 2;
  if (info->GetIsPrivateFlag()) flags += 8;
  if (info->GetIsSpecialFlag()) flags += 32;
  return "0x" + IntToHex(flags, 2) + "L";
}

void TVersionInfo::LoadFromPropertySet(std::string_view typeName,
                                       const std::vector<std::pair<std::string, std::string>>& properties,
                                       IVersionInformation& container) {
  const bool isInfo = typeName == "Win32 Version Info";
  if (!isInfo && typeName != "Win32 Version Numbers")
    throw EAssertionFailed("Invalid property set passed to TVersionInfo.LoadFromPropertySet!");
  // Only this set clears the entries. Loading it after "Win32 Version Numbers" would discard the
  // entries that set had added.
  if (isInfo) container.SetVersionInfoKeys("");
  for (const auto& property : properties) {
    const std::string& name = property.first;
    const std::string& text = property.second;
    // These two would otherwise reach the last branch and become version entries.
    if (name == "ObjectID" || name == "Name") continue;
    const auto number = [&] { return StrToIntDef(text, 0); };
    const auto flag = [&](bool fallback) { return StrToBoolDef(text, fallback); };
    const auto keepEntryIf = [&](bool kept) {
      if (kept) container.SetVersionInfoKey(name, text);
      else container.RemoveVersionInfoKey(name);
    };
    // Properties apply in list order, so when two names share one setting the later one wins.
    // "ProductVersion" sets the container's own field, while the entry of that name comes from
    // "ProductVersionString". Unreadable numbers become 0, and names not listed here become
    // entries as they stand.
    if (name == "MajorVersion") container.SetMajorVersion(number());
    else if (name == "MinorVersion") container.SetMinorVersion(number());
    else if (name == "ReleaseVersion") container.SetReleaseVersion(number());
    else if (name == "BuildVersion") container.SetBuildVersion(number());
    else if (name == "ProductVersion") container.SetProductVersion(text);
    else if (name == "DLL" || name == "FileTypeDLL") container.SetIsDLLFileType(flag(false));
    else if (name == "FileTypeDRV") container.SetIsDriverFileType(flag(false));
    else if (name == "FileTypeVXD") container.SetIsVXDFileType(flag(false));
    else if (name == "FileSubType") container.SetFileSubType(number());
    else if (name == "SpecialBuild" || name == "FileFlagSpecial") container.SetIsSpecialFlag(flag(false));
    else if (name == "PrivateBuild" || name == "FileFlagPrivate") {
      container.SetIsPrivateFlag(flag(false));
      // The container is asked again, so the entry follows the flag it now holds, not the
      // property's text.
      keepEntryIf(container.GetIsPrivateFlag());
    } else if (name == "PreReleaseBuild" || name == "FileFlagPreRelease") {
      container.SetIsPreReleaseFlag(flag(false));
      keepEntryIf(container.GetIsPreReleaseFlag());
    } else if (name == "FileFlagDebug" || name == "DebugBuild") container.SetIsDebugFlag(flag(false));
    else if (name == "Locale") container.SetLocale(number());
    else if (name == "CodePage") container.SetCodePage(number());
    else if (name == "AutoUpdateFileVersionString") container.SetAutoUpdateFileVersionString(flag(true));
    else if (name == "AutoUpdateProductVersionString") container.SetAutoUpdateProductVersionString(flag(true));
    else if (name == "LinkProductVersion") container.SetLinkFileAndProductVersion(flag(true));
    else if (name == "IncludeCompileDate") container.SetIncludeCompileDate(flag(true));
    else if (name == "FileVersionString") container.SetVersionInfoKey("FileVersion", text);
    else if (name == "ProductVersionString") container.SetVersionInfoKey("ProductVersion", text);
    else container.SetVersionInfoKey(name, text);
  }
}

// Appends the script to lines. False means a failed expansion or a callback that set skip; lines
// may then already hold the beginning of a script, which the caller has to discard.
bool TVersionInfo::GenerateVersionInfoRC(IVersionInformation& container, TStringList& lines,
                                         const std::string& moduleName, bool includeHeader,
                                         const TGenerateResourceScriptCallback& callback) {
  // This has to precede the copy of the entries below, or the detail would still be written.
  if (!container.GetIsSpecialFlag()) container.RemoveVersionInfoKey("SpecialBuildDetails");
  TStringList entries;
  entries.SetText(container.GetVersionInfoKeys());
  if (container.GetIncludeCompileDate()) entries.SetValues("CompileDate", container.GetCompileDate());
  if (includeHeader) lines.Add("1 VERSIONINFO");

  std::string fileVersion = container.GetFileVersion();
  std::string productVersion;
  if (!container.TryExpandExpression("ProductVersion", container.GetProductVersion(), productVersion, false))
    return false;
  if (container.GetLinkFileAndProductVersion() || productVersion.empty()) productVersion = fileVersion;
  if (fileVersion == "0.0.0.0") {
    if (const std::optional<std::string> numbers = FourNumbers(productVersion)) fileVersion = *numbers;
  }
  // Runs before the version lines are written, so that what it leaves in the two strings appears
  // in them.
  if (callback) {
    bool skip = false;
    callback(fileVersion, productVersion, skip);
    if (skip) return false;
  }
  // The loop below writes only what is in entries, so both names must be there for the computed
  // versions to show.
  if (entries.IndexOfName("FileVersion") < 0) entries.Add("FileVersion=");
  if (entries.IndexOfName("ProductVersion") < 0) entries.Add("ProductVersion=");

  lines.Add("FILEVERSION " + Commas(fileVersion));
  // This line takes four numbers; a text such as "2.1-beta" has too few, and the file version
  // stands in.
  lines.Add("PRODUCTVERSION " + Commas(FourNumbers(productVersion).value_or(fileVersion)));
  lines.Add("FILEFLAGSMASK 0x" + IntToHex(int32_t{63}, 2) + "L");
  lines.Add("FILEFLAGS " + GetFileFlagString(&container));
  lines.Add("FILEOS 0x" + IntToHex(int32_t{0x40004}, 1) + "L");
  if (container.GetIsDLLFileType()) lines.Add("FILETYPE 0x2L");
  else if (container.GetIsDriverFileType()) lines.Add("FILETYPE 0x3L");
  else if (container.GetIsVXDFileType()) lines.Add("FILETYPE 0x5L");
  else lines.Add("FILETYPE 0x1L");
  lines.Add("FILESUBTYPE 0x" + IntToHex(container.GetFileSubType(), 2) + "L");
  lines.Add("BEGIN");
  lines.Add("    BLOCK \"StringFileInfo\"");
  lines.Add("    BEGIN");
  // Locale 1033 and code page 1252 name the table "040904E4". The Translation line near the end
  // must state the same pair, since FirstTable builds the table's name from it; there the code
  // page is decimal.
  lines.Add("         BLOCK \"" + IntToHex(container.GetLocale(), 4) + IntToHex(container.GetCodePage(), 4) + "\"");
  lines.Add("         BEGIN");

  for (int i = 0; i < entries.Count(); ++i) {
    const std::string name = entries.Names(i);
    std::string value = entries.ValueFromIndex(i);
    value = FastReplace(value, "$(ModuleName)", moduleName, false);
    value = FastReplace(value, "$(MSBuildProjectName)", moduleName, false);
    std::string expanded;
    if (!container.TryExpandExpression(name, value, expanded, false)) return false;
    const std::string upper = UpperAscii(name);
    if (upper == "FILEVERSION") {
      // With automatic update off, the entry's own text replaces the computed version. FILEVERSION
      // is already written, so this changes only the string.
      if (!container.GetAutoUpdateFileVersionString()) fileVersion = expanded;
      lines.Add(EntryLine(name, fileVersion));
    } else if (upper == "PRODUCTVERSION") {
      if (!container.GetAutoUpdateProductVersionString()) productVersion = expanded;
      lines.Add(EntryLine(name, productVersion));
    } else if (!IsBlank(expanded)) {
      // Blank entries are left out, unlike the two versions above, which are written even when
      // empty.
      lines.Add(EntryLine(name, expanded));
    }
  }

  lines.Add("         END");
  lines.Add("    END");
  lines.Add("    BLOCK \"VarFileInfo\"");
  lines.Add("    BEGIN");
  lines.Add("         VALUE \"Translation\", 0x" + IntToHex(container.GetLocale(), 4) + ", " +
            std::to_string(container.GetCodePage()));
  lines.Add("    END");
  lines.Add("END");
  return true;
}

}  // namespace quillon

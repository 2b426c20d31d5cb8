#include "plugins/dotnet/obfuscators/obfuscator_options.h"

#include <filesystem>
#include <system_error>

#include "core/base/reflection/class_builder.h"
#include "core/options/options_service.h"
#include "core/options/options_store_interfaces.h"
#include "platform/registry_store.h"
#include "plugins/dotnet/utils/dotnet_registry_lookups.h"

namespace quillon {

namespace {

constexpr const char* kInstalledAssemblies = "SOFTWARE\\Microsoft\\Installer\\Assemblies";

// An empty path and a file system error both count as "no file"; nothing is thrown.
bool IsExistingFile(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// When the key opens, the value's text (empty when it is missing) replaces path.
void ReadIfKeyOpens(IRegistryStore& store, TRegistryRoot root, const std::string& key, const std::string& name,
                    std::string& path) {
  // A missing key leaves path untouched, so a result from an earlier key survives.
  if (!store.KeyExists(root, key)) return;
  TRegistryValue value;
  path.clear();
  // A value of another type counts as missing and leaves path empty.
  if (store.ReadValue(root, key, name, value) && (value.Type == REG_SZ || value.Type == REG_EXPAND_SZ)) {
    // Registry text can include its terminating NUL, so it is cut at the first one. Without a NUL,
    // find returns npos and substr keeps the whole text.
    path = value.Data.substr(0, value.Data.find('\0'));
  }
}

// What is needed to store and to find one XenoCode release.
struct TXenoCodeRelease {
  const char* key;       // the stored value's name
  const char* file;      // the program looked for
  TRegistryRoot root;
  const char* assemblies;  // the installed-assemblies key
};

// Indexed by TXenoCodeVersion, so the rows must stay in the order of that enumeration.
constexpr TXenoCodeRelease kReleases[] = {
    {"XenoCodeLocation", "xc.exe", TRegistryRoot::CurrentUser, kInstalledAssemblies},
    {"XenoCode2005Location", "xcc.exe", TRegistryRoot::CurrentUser, kInstalledAssemblies},
    {"XenoCode2006Location", "xbuild.exe", TRegistryRoot::ClassesRoot, "Installer\\Assemblies"},
    {"XenoCode2007Location", "xbuild.exe", TRegistryRoot::ClassesRoot, "Installer\\Assemblies"},
    {"XenoCode2008Location", "xbuild.exe", TRegistryRoot::ClassesRoot, "Installer\\Assemblies"},
};

}  // namespace

std::shared_ptr<IRegistryStore> ObfuscatorRegistry() { return NewRegistryStore(); }

// Writing goes through the setter, so that a change marks the object modified.
QUILLON_IMPLEMENT_CLASS(TKWDotfuscatorOptions) {
  c.Property(
      "DotfuscatorExe", [](const TKWDotfuscatorOptions& o) { return o.exe_; },
      [](TKWDotfuscatorOptions& o, const std::string& v) { o.SetDotfuscatorExe(v); });
}

QUILLON_IMPLEMENT_CLASS(TKWDemeanorOptions) {
  c.Property(
      "DemeanorExe", [](const TKWDemeanorOptions& o) { return o.exe_; },
      [](TKWDemeanorOptions& o, const std::string& v) { o.SetDemeanorExe(v); });
}

// The getters read the fields directly: listing the properties starts no registry search and
// doesn't settle the default release. The setters are the normal ones, with their side effects.
QUILLON_IMPLEMENT_CLASS(TKWXenoCodeOptions) {
  using X = TKWXenoCodeOptions;
  c.Property("XenoCode2004Exe", [](const X& x) { return x.paths_[0]; },
             [](X& x, const std::string& v) { x.SetXenoCodeExe(XenoCode2004, v); });
  c.Property("XenoCode2005Exe", [](const X& x) { return x.paths_[1]; },
             [](X& x, const std::string& v) { x.SetXenoCodeExe(XenoCode2005, v); });
  c.Property("XenoCode2006Exe", [](const X& x) { return x.paths_[2]; },
             [](X& x, const std::string& v) { x.SetXenoCodeExe(XenoCode2006, v); });
  c.Property("XenoCode2007Exe", [](const X& x) { return x.paths_[3]; },
             [](X& x, const std::string& v) { x.SetXenoCodeExe(XenoCode2007, v); });
  c.Property("XenoCode2008Exe", [](const X& x) { return x.paths_[4]; },
             [](X& x, const std::string& v) { x.SetXenoCodeExe(XenoCode2008, v); });
  c.Property("XenoCodeVersion", [](const X& x) { return x.version_; },
             [](X& x, TXenoCodeVersion v) { x.SetXenoCodeVersion(v); });
}

// ---- Dotfuscator.

std::string TKWDotfuscatorOptions::Detect(IRegistryStore& store) {
  // A path from the installed assemblies is returned at once, without the file check that the
  // later candidates get.
  std::string path = FindAssemblyPath(store, "Dotfuscator.exe", TRegistryRoot::CurrentUser, kInstalledAssemblies);
  if (!path.empty()) return path;
  ReadIfKeyOpens(store, TRegistryRoot::CurrentUser, "Software\\Microsoft\\VisualStudio\\7.1\\External Tools",
                 "ToolCmd2", path);
  // Each further key is tried while the path so far names no existing file. If that key doesn't
  // open, the earlier path stays and can be the final answer.
  if (!IsExistingFile(path)) {
    ReadIfKeyOpens(store, TRegistryRoot::LocalMachine,
                   "SOFTWARE\\Microsoft\\VisualStudio\\7.1\\External Tools\\Dot&fuscator Community Edition",
                   "ToolCmd", path);
  }
  if (!IsExistingFile(path)) {
    ReadIfKeyOpens(store, TRegistryRoot::LocalMachine,
                   "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Components\\"
                   "16128618CA0D70D44A319D85E0C6ED76",
                   "9040160281AC6A14E9129AA38EE27E5C", path);
  }
  return path;
}

void TKWDotfuscatorOptions::LoadOptions(IKWOptionsReader& reader) {
  TKWOptionsObject::LoadOptions(reader);
  exe_ = reader.ReadString("DotfuscatorExe", "");
  // The found path is assigned directly, not through the setter, so detection alone doesn't mark
  // the object modified.
  if (exe_.empty()) exe_ = Detect(*ObfuscatorRegistry());
}

void TKWDotfuscatorOptions::SaveOptions(IKWOptionsWriter& writer) {
  TKWOptionsObject::SaveOptions(writer);
  writer.WriteString("DotfuscatorExe", exe_);
}

void TKWDotfuscatorOptions::SetDotfuscatorExe(const std::string& value) {
  // Setting the same path again must not mark the object modified.
  if (exe_ == value) return;
  exe_ = value;
  SetModified(true);
}

// ---- Demeanor.

std::string TKWDemeanorOptions::Detect(IRegistryStore& store) {
  std::string path = FindAssemblyPath(store, "Demeanor.exe", TRegistryRoot::CurrentUser, kInstalledAssemblies);
  if (!path.empty()) return path;
  std::string folder;
  ReadIfKeyOpens(store, TRegistryRoot::CurrentUser, "Software\\Wise Owl, Inc.\\Demeanor for .NET, Personal Edition",
                 "InstallDir", folder);
  if (folder.empty()) return {};
  // The registry gives a folder, so a separator is added if it lacks one: "C:\Tools" becomes
  // "C:\Tools/Demeanor.exe". The file itself is not looked for.
  if (folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder + "Demeanor.exe";
}

void TKWDemeanorOptions::LoadOptions(IKWOptionsReader& reader) {
  TKWOptionsObject::LoadOptions(reader);
  exe_ = reader.ReadString("DemeanorExe", "");
  if (exe_.empty()) exe_ = Detect(*ObfuscatorRegistry());
}

void TKWDemeanorOptions::SaveOptions(IKWOptionsWriter& writer) {
  TKWOptionsObject::SaveOptions(writer);
  writer.WriteString("DemeanorExe", exe_);
}

void TKWDemeanorOptions::SetDemeanorExe(const std::string& value) {
  if (exe_ == value) return;
  exe_ = value;
  SetModified(true);
}

// ---- XenoCode.

void TKWXenoCodeOptions::LoadOptions(IKWOptionsReader& reader) {
  // Stands when the stored release name matches none of the known ones.
  version_ = XenoCode2007;
  for (int i = 0; i < 5; ++i) paths_[i] = reader.ReadString(kReleases[i].key, "");
  const std::string version = reader.ReadString("XenoCodeVersion", "");
  if (version.empty()) {
    // The choice is put off until GetXenoCodeVersion is called, so loading doesn't search the
    // registry.
    defaultVersionNotSet_ = true;
    return;
  }
  const auto& names = EnumInfo<TXenoCodeVersion>();
  for (int i = 0; i < 5; ++i) {
    if (names.NameOf(i) == version) version_ = static_cast<TXenoCodeVersion>(i);
  }
}

void TKWXenoCodeOptions::SaveOptions(IKWOptionsWriter& writer) {
  // Writes the fields as they are: a path not yet looked for is stored empty and can be searched
  // for later.
  for (int i = 0; i < 5; ++i) writer.WriteString(kReleases[i].key, paths_[i]);
  writer.WriteString("XenoCodeVersion", EnumInfo<TXenoCodeVersion>().NameOf(GetXenoCodeVersion()));
}

// Looks for the program on first need and keeps the answer through the setter, which marks the
// object modified. If nothing is found the path stays empty, the object isn't marked, and the next
// call searches again. The version is used as an array index and must be one of the five
// enumerators.
std::string TKWXenoCodeOptions::GetXenoCodeExe(TXenoCodeVersion version) {
  const TXenoCodeRelease& release = kReleases[version];
  if (paths_[version].empty()) {
    SetXenoCodeExe(version, FindAssemblyPath(*ObfuscatorRegistry(), release.file, release.root, release.assemblies));
  }
  return paths_[version];
}

void TKWXenoCodeOptions::SetXenoCodeExe(TXenoCodeVersion version, const std::string& value) {
  if (paths_[version] == value) return;
  paths_[version] = value;
  SetModified(true);
}

// Settles an unset default once. The probes run from 2007 down to 2004 and the first release with
// a path wins: with just 2005 installed, 2007 and 2006 come back empty and the answer is
// XenoCode2005. 2008 isn't probed; it is the answer when the other four have no path.
TXenoCodeVersion TKWXenoCodeOptions::GetXenoCodeVersion() {
  if (defaultVersionNotSet_) {
    version_ = XenoCode2008;
    for (TXenoCodeVersion probe : {XenoCode2007, XenoCode2006, XenoCode2005, XenoCode2004}) {
      if (!GetXenoCodeExe(probe).empty()) {
        version_ = probe;
        break;
      }
    }
    // Cleared after the probes, so an exception from one of them leaves the choice open for the
    // next call.
    defaultVersionNotSet_ = false;
  }
  return version_;
}

void TKWXenoCodeOptions::SetXenoCodeVersion(TXenoCodeVersion value) {
  // Cleared before the comparison: choosing 2007, the value that loading puts in, must also stop
  // later probing from replacing it.
  defaultVersionNotSet_ = false;
  if (version_ == value) return;
  version_ = value;
  SetModified(true);
}

namespace obfuscator_options {

// Looked up anew on each call and not cached. Callers must test the result for null.
std::shared_ptr<IKWDotfuscatorOptions> DotfuscatorOptions() {
  return Supports<IKWDotfuscatorOptions>(OptionsService()->GetOptionsObject(
      TKWDotfuscatorOptions::ClassCategory(), TKWDotfuscatorOptions::ClassName()));
}

std::shared_ptr<IKWDemeanorOptions> DemeanorOptions() {
  return Supports<IKWDemeanorOptions>(
      OptionsService()->GetOptionsObject(TKWDemeanorOptions::ClassCategory(), TKWDemeanorOptions::ClassName()));
}

std::shared_ptr<IKWXenoCodeOptions> XenoCodeOptions() {
  return Supports<IKWXenoCodeOptions>(
      OptionsService()->GetOptionsObject(TKWXenoCodeOptions::ClassCategory(), TKWXenoCodeOptions::ClassName()));
}

}  // namespace obfuscator_options

}  // namespace quillon

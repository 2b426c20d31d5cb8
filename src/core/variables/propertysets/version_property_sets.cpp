/*
 * Implements property sets for Windows files and .NET assemblies; in each pair a plain number set
 * is the base and a richer set adds descriptive texts. The class-builder blocks tie property names
 * to fields or accessors, so a value set by name takes the path given there: the product version
 * and the assembly numbers pass through methods, the rest go straight to a field. InternalReset
 * works in layers, a derived set calling its base before it clears its own values.
 */
#include "core/variables/propertysets/version_property_sets.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "core/base/convert.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"

namespace quillon {

namespace {

std::string DottedVersion(int32_t a, int32_t b, int32_t c, int32_t d) {
  return IntToStr(a) + "." + IntToStr(b) + "." + IntToStr(c) + "." + IntToStr(d);
}

// The flag properties of the version-info set and the names the resource writer knows them by.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kFlagAliases = {{
    {"FileTypeDLL", "DLL"},
    {"FileFlagDebug", "DebugBuild"},
    {"FileFlagSpecial", "SpecialBuild"},
    {"FileFlagPrivate", "PrivateBuild"},
    {"FileFlagPreRelease", "PreReleaseBuild"},
}};

}  // namespace

QUILLON_IMPLEMENT_CLASS(TKWWin32VersionNumberPropertySetObject) {
  using T = TKWWin32VersionNumberPropertySetObject;
  c.Property("MajorVersion", &T::MajorVersion);
  c.Property("MinorVersion", &T::MinorVersion);
  c.Property("ReleaseVersion", &T::ReleaseVersion);
  c.Property("BuildVersion", &T::BuildVersion);
  // The three options start as true in the class and InternalReset makes them true again, so
  // default, initializer and reset have to change together.
  c.Property("LinkProductVersion", &T::LinkProductVersion).Default(true);
  c.Property("AutoUpdateFileVersionString", &T::AutoUpdateFileVersionString).Default(true);
  c.Property("AutoUpdateProductVersionString", &T::AutoUpdateProductVersionString).Default(true);
}

// Takes no lock itself; ToString calls it with the monitor already held. The build number comes
// last here, whereas the .NET set puts its build number third.
std::string TKWWin32VersionNumberPropertySetObject::VersionText() const {
  return DottedVersion(MajorVersion, MinorVersion, ReleaseVersion, BuildVersion);
}

std::string TKWWin32VersionNumberPropertySetObject::ToString() {
  std::lock_guard guard(Monitor());
  return VersionText();
}

void TKWWin32VersionNumberPropertySetObject::InternalReset() {
  MajorVersion = MinorVersion = ReleaseVersion = BuildVersion = 0;
  LinkProductVersion = AutoUpdateFileVersionString = AutoUpdateProductVersionString = true;
}

void TKWWin32VersionNumberPropertySetObject::ExcludeOptions(std::vector<std::string>& names) {
  std::erase_if(names, [](const std::string& name) {
    return SameText(name, "LinkProductVersion") || SameText(name, "AutoUpdateFileVersionString") ||
           SameText(name, "AutoUpdateProductVersionString");
  });
}

QUILLON_IMPLEMENT_CLASS(TKWWin32VersionInfoPropertySet) {
  using T = TKWWin32VersionInfoPropertySet;
  c.Property("ProductVersion", &T::GetProductVersion, &T::SetProductVersion);
  c.Property("CompanyName", &T::CompanyName);
  c.Property("FileDescription", &T::FileDescription);
  c.Property("InternalName", &T::InternalName);
  c.Property("LegalCopyright", &T::LegalCopyright);
  c.Property("LegalTrademarks", &T::LegalTrademarks);
  c.Property("OriginalFilename", &T::OriginalFilename);
  c.Property("ProductName", &T::ProductName);
  c.Property("CompileDate", &T::CompileDate);
  c.Property("FileVersionString", &T::FileVersionString);
  c.Property("ProductVersionString", &T::ProductVersionString);
  c.Property("SpecialBuildDetails", &T::SpecialBuildDetails);
  c.Property("FileFlagDebug", &T::FileFlagDebug);
  c.Property("FileFlagSpecial", &T::FileFlagSpecial);
  c.Property("FileFlagPrivate", &T::FileFlagPrivate);
  c.Property("FileFlagPreRelease", &T::FileFlagPreRelease);
  c.Property("FileTypeDRV", &T::FileTypeDRV);
  c.Property("FileTypeDLL", &T::FileTypeDLL);
  c.Property("FileTypeVXD", &T::FileTypeVXD);
  c.Property("FileSubType", &T::FileSubType);
  c.Property("IncludeCompileDate", &T::IncludeCompileDate).Default(true);
}

TKWWin32VersionInfoPropertySet::TKWWin32VersionInfoPropertySet() {
  // Project files and actions know the flags under these names too; listing them here keeps
  // an alias from ever showing as a property of its own.
  for (const auto& [property, alias] : kFlagAliases) HideProperty(std::string(alias));
}

std::string TKWWin32VersionInfoPropertySet::GetProductVersion() const {
  return LinkProductVersion ? VersionText() : ProductVersion;
}

// Translates from property to alias only; a name outside the table comes back unchanged.
// "FileFlagDebug" gives "DebugBuild", while "DebugBuild" and "CompanyName" return as they are.
std::string TKWWin32VersionInfoPropertySet::GetPropertyAlias(const std::string& name) {
  for (const auto& [property, alias] : kFlagAliases) {
    if (SameText(name, property)) return std::string(alias);
  }
  return name;
}

void TKWWin32VersionInfoPropertySet::InternalReset() {
  TKWWin32VersionNumberPropertySetObject::InternalReset();
  // The product version text and the special-build details survive a reset: they describe the
  // product rather than one run.
  for (std::string* text : {&ProductVersion, &CompanyName, &FileDescription, &InternalName, &LegalCopyright,
                            &LegalTrademarks, &OriginalFilename, &ProductName, &CompileDate, &FileVersionString}) {
    // ProductVersionString and SpecialBuildDetails are not in the list above; a new text field
    // also outlives a reset unless it is added there.
    text->clear();
  }
  FileFlagDebug = FileFlagSpecial = FileFlagPrivate = FileFlagPreRelease = false;
  FileTypeDRV = FileTypeDLL = FileTypeVXD = false;
  FileSubType = 0;
  IncludeCompileDate = true;
}

QUILLON_IMPLEMENT_CLASS(TKWDotNetVersionNumberPropertySetObject) {
  using T = TKWDotNetVersionNumberPropertySetObject;
  // Reads come from the field, but writes go through the setter so that the linked file number
  // follows. Binding the field directly, as the file numbers below do, would leave the file
  // version behind.
  c.Property(
      "MajorVersion", [](const T& s) { return s.MajorVersion; }, &T::SetMajorVersion);
  c.Property(
      "MinorVersion", [](const T& s) { return s.MinorVersion; }, &T::SetMinorVersion);
  c.Property(
      "BuildVersion", [](const T& s) { return s.BuildVersion; }, &T::SetBuildVersion);
  c.Property(
      "RevisionVersion", [](const T& s) { return s.RevisionVersion; }, &T::SetRevisionVersion);
  c.Property("FileMajorVersion", &T::FileMajorVersion);
  c.Property("FileMinorVersion", &T::FileMinorVersion);
  c.Property("FileBuildVersion", &T::FileBuildVersion);
  c.Property("FileRevisionVersion", &T::FileRevisionVersion);
  c.Property("LinkFileVersion", &T::LinkFileVersion).Default(true);
}

// With the link on, setting 3 makes both major numbers 3, and a file number set separately to 7 is
// overwritten by the next call here. With it off, only the assembly number changes. The other
// three setters work the same way on their own pair.
void TKWDotNetVersionNumberPropertySetObject::SetMajorVersion(int32_t value) {
  MajorVersion = value;
  if (LinkFileVersion) FileMajorVersion = value;
}

void TKWDotNetVersionNumberPropertySetObject::SetMinorVersion(int32_t value) {
  MinorVersion = value;
  if (LinkFileVersion) FileMinorVersion = value;
}

void TKWDotNetVersionNumberPropertySetObject::SetBuildVersion(int32_t value) {
  BuildVersion = value;
  if (LinkFileVersion) FileBuildVersion = value;
}

void TKWDotNetVersionNumberPropertySetObject::SetRevisionVersion(int32_t value) {
  RevisionVersion = value;
  if (LinkFileVersion) FileRevisionVersion = value;
}

std::string TKWDotNetVersionNumberPropertySetObject::ToString() {
  std::lock_guard guard(Monitor());
  return DottedVersion(MajorVersion, MinorVersion, BuildVersion, RevisionVersion);
}

void TKWDotNetVersionNumberPropertySetObject::InternalReset() {
  MajorVersion = MinorVersion = BuildVersion = RevisionVersion = 0;
  FileMajorVersion = FileMinorVersion = FileBuildVersion = FileRevisionVersion = 0;
  LinkFileVersion = true;
}

QUILLON_IMPLEMENT_CLASS(TKWDotNetVersionInfoPropertySetObject) {
  using T = TKWDotNetVersionInfoPropertySetObject;
  c.Property("Title", &T::Title);
  c.Property("Description", &T::Description);
  c.Property("Company", &T::Company);
  c.Property("Product", &T::Product);
  c.Property("Copyright", &T::Copyright);
  c.Property("Trademark", &T::Trademark);
  c.Property("InformationalVersion", &T::InformationalVersion);
}

void TKWDotNetVersionInfoPropertySetObject::InternalReset() {
  // Without this call the inherited numbers and the link flag would keep their old values, as the
  // loop below touches only texts.
  TKWDotNetVersionNumberPropertySetObject::InternalReset();
  for (std::string* text : {&Title, &Description, &Company, &Product, &Copyright, &Trademark, &InformationalVersion}) {
    text->clear();
  }
}

}  // namespace quillon

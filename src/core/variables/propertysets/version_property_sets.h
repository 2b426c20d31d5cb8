// The built-in property sets: version numbers and version information of a Windows file and
// of a .NET assembly, as the version-resource writer and the assembly-info actions read them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/variables/propertysets/property_set_object.h"

namespace quillon {

// Carries the four-part number on its own; the version-info set below derives from it and can
// present the same number as its product version.
class TKWWin32VersionNumberPropertySetObject : public TKWPropertySetObject {
  QUILLON_CLASS(TKWWin32VersionNumberPropertySetObject, TKWPropertySetObject)

 public:
  // Static, so that a set can be recognized without an instance of this class:
  // TVersionInfo::LoadFromPropertySet compares a set's TypeName() with this text and reads no
  // properties when neither Win32 name matches.
  static std::string GetTypeName() { return "Win32 Version Numbers"; }

  std::string ToString() override;

  int32_t MajorVersion = 0;
  int32_t MinorVersion = 0;
  int32_t ReleaseVersion = 0;
  int32_t BuildVersion = 0;
  // Has its effect in the derived set, where it makes GetProductVersion ignore the stored text.
  bool LinkProductVersion = true;
  bool AutoUpdateFileVersionString = true;
  bool AutoUpdateProductVersionString = true;

 protected:
  std::string InternalGetTypeName() override { return GetTypeName(); }
  void InternalReset() override;
  void ExcludeOptions(std::vector<std::string>& names) override;
  std::string VersionText() const;
};

class TKWWin32VersionInfoPropertySet : public TKWWin32VersionNumberPropertySetObject {
  QUILLON_CLASS(TKWWin32VersionInfoPropertySet, TKWWin32VersionNumberPropertySetObject)

 public:
  TKWWin32VersionInfoPropertySet();
  static std::string GetTypeName() { return "Win32 Version Info"; }

  std::string GetPropertyAlias(const std::string& name) override;

  // The version numbers while LinkProductVersion is set, the stored text otherwise.
  std::string GetProductVersion() const;
  void SetProductVersion(std::string value) { ProductVersion = std::move(value); }

  // The raw text; code that needs the effective version has to call GetProductVersion, as this
  // field can be empty or differ from the numbers while the link is on.
  std::string ProductVersion;
  std::string CompanyName;
  std::string FileDescription;
  std::string InternalName;
  std::string LegalCopyright;
  std::string LegalTrademarks;
  std::string OriginalFilename;
  std::string ProductName;
  std::string CompileDate;
  std::string FileVersionString;
  // InternalReset leaves this text and SpecialBuildDetails as they are, unlike the texts above.
  std::string ProductVersionString;
  std::string SpecialBuildDetails;
  bool FileFlagDebug = false;
  bool FileFlagSpecial = false;
  bool FileFlagPrivate = false;
  bool FileFlagPreRelease = false;
  bool FileTypeDRV = false;
  bool FileTypeDLL = false;
  bool FileTypeVXD = false;
  int32_t FileSubType = 0;
  bool IncludeCompileDate = true;

 protected:
  std::string InternalGetTypeName() override { return GetTypeName(); }
  void InternalReset() override;
};

// Keeps two version numbers, one for the assembly and one for the file, with four parts each.
// Unlike in the Win32 set, the build is the third part and a revision the fourth.
class TKWDotNetVersionNumberPropertySetObject : public TKWPropertySetObject {
  QUILLON_CLASS(TKWDotNetVersionNumberPropertySetObject, TKWPropertySetObject)

 public:
  static std::string GetTypeName() { return ".Net Assembly Numbers"; }

  std::string ToString() override;

  // The assembly numbers carry the file numbers along while LinkFileVersion is set.
  void SetMajorVersion(int32_t value);
  void SetMinorVersion(int32_t value);
  void SetBuildVersion(int32_t value);
  void SetRevisionVersion(int32_t value);

  // Assigning these four fields directly bypasses the link; use the setters when the file numbers
  // have to follow.
  int32_t MajorVersion = 0;
  int32_t MinorVersion = 0;
  int32_t BuildVersion = 0;
  int32_t RevisionVersion = 0;
  int32_t FileMajorVersion = 0;
  int32_t FileMinorVersion = 0;
  int32_t FileBuildVersion = 0;
  int32_t FileRevisionVersion = 0;
  // Consulted at the moment a setter runs, so switching it on does not align numbers that already
  // differ.
  bool LinkFileVersion = true;

 protected:
  std::string InternalGetTypeName() override { return GetTypeName(); }
  void InternalReset() override;
};

class TKWDotNetVersionInfoPropertySetObject : public TKWDotNetVersionNumberPropertySetObject {
  QUILLON_CLASS(TKWDotNetVersionInfoPropertySetObject, TKWDotNetVersionNumberPropertySetObject)

 public:
  static std::string GetTypeName() { return ".Net Assembly Info"; }

  std::string Title;
  std::string Description;
  std::string Company;
  std::string Product;
  std::string Copyright;
  std::string Trademark;
  std::string InformationalVersion;

 protected:
  std::string InternalGetTypeName() override { return GetTypeName(); }
  // Resets the inherited numbers first, then empties the seven texts.
  void InternalReset() override;
};

}  // namespace quillon

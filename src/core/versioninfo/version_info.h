// Reading the version resource of an executable into a record, and writing a version
// description as the VERSIONINFO statement of a resource script.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillon {

class IInterface;
class IPropertySet;
class IVersionInformation;
class TStringList;

struct TVersionRec {
  std::string FileName;
  std::string FullFileName;
  std::string FileVersion;
  std::string Signature;
  uint16_t MajorVersion = 0;
  uint16_t MinorVersion = 0;
  uint16_t ReleaseVersion = 0;
  uint16_t BuildVersion = 0;
  std::string CompanyName;
  std::string FileDescription;
  std::string InternalName;
  std::string LegalCopyright;
  std::string LegalTrademarks;
  std::string OriginalFilename;
  std::string ProductName;
  std::string ProductVersion;
  std::string Comments;
  bool Loaded = false;
};

// Told what a read could not do; the caller decides the message level.
using TVersionMessageProc = std::function<void(const std::string& message)>;
// May change both versions before they are written, or ask to skip writing.
using TGenerateResourceScriptCallback =
    std::function<void(std::string& sFileVersion, std::string& sProductVersion, bool& skip)>;

struct TVersionInfo {
  // An empty file name reads the running program. A file without a version resource (any
  // file that is not a Windows executable, too) gives an empty record.
  static TVersionRec GetVersion(const std::string& fileName, const TVersionMessageProc& report = {});
  // The named string of the first translation's table; empty when there is none.
  static std::string GetCustomValue(const std::string& fileName, const std::string& valueName);
  // "0x" + the flag word in 2 hexadecimal digits + "L"; empty for an object that is not a
  // version description.
  static std::string GetFileFlagString(const IInterface* object);
  // Applies the properties of a "Win32 Version Numbers" or "Win32 Version Info" property set
  // in the order of its property list. Another type raises EAssertionFailed. Property sets
  // live above this layer, so this form is defined with them (version_info_property_set.cpp).
  static void LoadFromPropertySet(IPropertySet& propertySet, IVersionInformation& container);
  // The same over the set's type name and its (name, text) pairs in list order.
  static void LoadFromPropertySet(std::string_view typeName,
                                  const std::vector<std::pair<std::string, std::string>>& properties,
                                  IVersionInformation& container);
  // Appends the statement to lines; answers false, with the lines so far, when an expansion
  // fails or the callback skips.
  static bool GenerateVersionInfoRC(IVersionInformation& container, TStringList& lines, const std::string& moduleName,
                                    bool includeHeader, const TGenerateResourceScriptCallback& callback = {});
};

}  // namespace quillon

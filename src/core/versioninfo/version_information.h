// A version description to be written as a resource script: the four numbers, product
// version, flags, file type, string table and how the version strings follow the numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/base/interface.h"
#include "core/base/non_reference_counted_object.h"
#include "core/base/string_list.h"

namespace quillon {

// Expands expressions in a version text: property name, value, expanded text (out), a flag the
// writer passes as false. Answers whether the expansion worked.
using TVersionExpandProc =
    std::function<bool(const std::string& propertyName, const std::string& value, std::string& expanded, bool flag)>;

// The write side alone; IVersionInformation extends it with the getters. The inheritance is
// virtual so that bases reaching IInterface this way share one subobject of it.
class IWritableVersionInformation : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{0C4789F0-1C88-4B5A-B0A6-68AD73CA11A4}";
  // The container stores the four numbers as given, without a range check. A version resource has
  // 16 bits for each, so the caller has to keep them within 0 to 65535.
  virtual void SetMajorVersion(int32_t value) = 0;
  virtual void SetMinorVersion(int32_t value) = 0;
  virtual void SetReleaseVersion(int32_t value) = 0;
  virtual void SetBuildVersion(int32_t value) = 0;
  // In the container this text shows only while file and product version are unlinked. It is
  // stored in either case, so it reappears when the link is switched off.
  virtual void SetProductVersion(const std::string& value) = 0;
  virtual void SetIsDebugFlag(bool value) = 0;
  virtual void SetIsPrivateFlag(bool value) = 0;
  virtual void SetIsPreReleaseFlag(bool value) = 0;
  virtual void SetIsSpecialFlag(bool value) = 0;
  // Setting one file type clears the other two; clearing one touches nothing else.
  virtual void SetIsDLLFileType(bool value) = 0;
  virtual void SetIsDriverFileType(bool value) = 0;
  virtual void SetIsVXDFileType(bool value) = 0;
  virtual void SetFileSubType(int32_t value) = 0;
  virtual void SetLocale(int32_t value) = 0;
  virtual void SetCodePage(int32_t value) = 0;
  // All entries as CR LF separated name=value lines.
  virtual void SetVersionInfoKeys(const std::string& lines) = 0;
  virtual void SetIncludeCompileDate(bool value) = 0;
  // While true, GetProductVersion answers the four numbers joined with dots, whatever
  // SetProductVersion stored.
  virtual void SetLinkFileAndProductVersion(bool value) = 0;
  // While true, GetFileVersionString is built from the numbers; the "FileVersion" entry stays in
  // the list but is not read by that getter.
  virtual void SetAutoUpdateFileVersionString(bool value) = 0;
  // While true, GetProductVersionString follows GetProductVersion, and so also obeys the link
  // flag; while false it reads the "ProductVersion" entry.
  virtual void SetAutoUpdateProductVersionString(bool value) = 0;
  virtual void SetAutoIncBuild(bool value) = 0;
  virtual void SetIncludeVerInfo(bool value) = 0;
  // In the container both string setters write entries of the string table, and leave the
  // auto-update flags alone. A file version string set here therefore stays hidden from
  // GetFileVersionString until its auto-update is switched off.
  virtual void SetProductVersionString(const std::string& value) = 0;
  virtual void SetFileVersionString(const std::string& value) = 0;
  // Entry names compare without regard to case; an empty value removes the entry.
  virtual void SetVersionInfoKey(const std::string& name, const std::string& value) = 0;
  virtual void RemoveVersionInfoKey(const std::string& name) = 0;
};

// The full description, readable and writable, that GenerateVersionInfoRC takes as its source.
class IVersionInformation : public virtual IWritableVersionInformation {
 public:
  static constexpr std::string_view IID = "{A0273CA9-5EC4-44FA-8526-AFA3D2961380}";
  virtual bool GetAutoIncBuild() const = 0;
  virtual bool GetIncludeVerInfo() const = 0;
  // The container formats the current time on each call, so two calls can give different texts; a
  // caller that needs one consistent date should keep the first answer.
  virtual std::string GetCompileDate() const = 0;
  virtual int32_t GetMajorVersion() const = 0;
  virtual int32_t GetMinorVersion() const = 0;
  virtual int32_t GetReleaseVersion() const = 0;
  virtual int32_t GetBuildVersion() const = 0;
  // In the container the sources are tried in order: the joined numbers if linked, else the stored
  // product version, else the "ProductVersion" entry. Unlinked, with nothing stored and an entry
  // "3.1", the answer is "3.1".
  virtual std::string GetProductVersion() const = 0;
  virtual std::string GetFileVersion() const = 0;
  virtual std::string GetProductVersionString() const = 0;
  virtual std::string GetFileVersionString() const = 0;
  virtual bool GetIsDebugFlag() const = 0;
  virtual bool GetIsPrivateFlag() const = 0;
  virtual bool GetIsPreReleaseFlag() const = 0;
  virtual bool GetIsSpecialFlag() const = 0;
  virtual bool GetIsDLLFileType() const = 0;
  virtual bool GetIsDriverFileType() const = 0;
  virtual bool GetIsVXDFileType() const = 0;
  virtual int32_t GetFileSubType() const = 0;
  virtual int32_t GetLocale() const = 0;
  virtual int32_t GetCodePage() const = 0;
  virtual std::string GetVersionInfoKeys() const = 0;
  virtual bool GetIncludeCompileDate() const = 0;
  virtual bool GetLinkFileAndProductVersion() const = 0;
  virtual bool GetAutoUpdateFileVersionString() const = 0;
  virtual bool GetAutoUpdateProductVersionString() const = 0;
  // A caller has to check the answer before using expanded, because the container leaves that text
  // unchanged when it has no expander.
  virtual bool TryExpandExpression(const std::string& propertyName, const std::string& value, std::string& expanded,
                                   bool flag) const = 0;
};

// The container the resource-script writer reads. Its creator owns it.
class TVersionInfoContainer : public TNonReferenceCountedObject, public IVersionInformation {
 public:
  // An empty expandProc is accepted; TryExpandExpression then answers false for every text.
  explicit TVersionInfoContainer(TVersionExpandProc expandProc);

  void SetMajorVersion(int32_t value) override { majorVer_ = value; }
  void SetMinorVersion(int32_t value) override { minorVer_ = value; }
  void SetReleaseVersion(int32_t value) override { releaseVer_ = value; }
  void SetBuildVersion(int32_t value) override { buildVer_ = value; }
  void SetProductVersion(const std::string& value) override { productVersion_ = value; }
  void SetIsDebugFlag(bool value) override { isDebug_ = value; }
  void SetIsPrivateFlag(bool value) override { isPrivate_ = value; }
  void SetIsPreReleaseFlag(bool value) override { isPreRelease_ = value; }
  void SetIsSpecialFlag(bool value) override { isSpecial_ = value; }
  void SetIsDLLFileType(bool value) override;
  void SetIsDriverFileType(bool value) override;
  void SetIsVXDFileType(bool value) override;
  void SetFileSubType(int32_t value) override { fileSubType_ = value; }
  void SetLocale(int32_t value) override { locale_ = value; }
  void SetCodePage(int32_t value) override { codePage_ = value; }
  void SetVersionInfoKeys(const std::string& lines) override;
  void SetIncludeCompileDate(bool value) override { includeCompileDate_ = value; }
  void SetLinkFileAndProductVersion(bool value) override { linkFileAndProductVersion_ = value; }
  void SetAutoUpdateFileVersionString(bool value) override { autoUpdateFileVersionString_ = value; }
  void SetAutoUpdateProductVersionString(bool value) override { autoUpdateProductVersionString_ = value; }
  void SetAutoIncBuild(bool value) override { autoIncBuild_ = value; }
  void SetIncludeVerInfo(bool value) override { includeVersionInfo_ = value; }
  // Both go through SetVersionInfoKey, so its rules hold here too: the name matches in any letter
  // case, and an empty value removes the entry.
  void SetProductVersionString(const std::string& value) override { SetVersionInfoKey("ProductVersion", value); }
  void SetFileVersionString(const std::string& value) override { SetVersionInfoKey("FileVersion", value); }
  void SetVersionInfoKey(const std::string& name, const std::string& value) override;
  void RemoveVersionInfoKey(const std::string& name) override;

  bool GetAutoIncBuild() const override { return autoIncBuild_; }
  bool GetIncludeVerInfo() const override { return includeVersionInfo_; }
  std::string GetCompileDate() const override;
  int32_t GetMajorVersion() const override { return majorVer_; }
  int32_t GetMinorVersion() const override { return minorVer_; }
  int32_t GetReleaseVersion() const override { return releaseVer_; }
  int32_t GetBuildVersion() const override { return buildVer_; }
  std::string GetProductVersion() const override;
  std::string GetFileVersion() const override;
  std::string GetProductVersionString() const override;
  std::string GetFileVersionString() const override;
  bool GetIsDebugFlag() const override { return isDebug_; }
  bool GetIsPrivateFlag() const override { return isPrivate_; }
  bool GetIsPreReleaseFlag() const override { return isPreRelease_; }
  bool GetIsSpecialFlag() const override { return isSpecial_; }
  bool GetIsDLLFileType() const override { return isDLL_; }
  bool GetIsDriverFileType() const override { return isDRV_; }
  bool GetIsVXDFileType() const override { return isVXD_; }
  int32_t GetFileSubType() const override { return fileSubType_; }
  int32_t GetLocale() const override { return locale_; }
  int32_t GetCodePage() const override { return codePage_; }
  std::string GetVersionInfoKeys() const override;
  bool GetIncludeCompileDate() const override { return includeCompileDate_; }
  bool GetLinkFileAndProductVersion() const override { return linkFileAndProductVersion_; }
  bool GetAutoUpdateFileVersionString() const override { return autoUpdateFileVersionString_; }
  bool GetAutoUpdateProductVersionString() const override { return autoUpdateProductVersionString_; }
  bool TryExpandExpression(const std::string& propertyName, const std::string& value, std::string& expanded,
                           bool flag) const override;

  std::string GetVersionInfoKey(const std::string& name) const { return keys_.Values(name); }
  // Refers to the live list, so later setter calls show through it, and it is valid only as long
  // as the container.
  const TStringList& VersionInfoKeys() const { return keys_; }

 private:
  // Anything the function captured by reference has to outlive this container, which may call it
  // at any time through TryExpandExpression.
  TVersionExpandProc expandProc_;
  bool autoIncBuild_ = true;
  int32_t majorVer_ = 0, minorVer_ = 0, releaseVer_ = 0, buildVer_ = 0;
  // Read only while linkFileAndProductVersion_ is false; when empty, GetProductVersion turns to
  // the "ProductVersion" entry.
  std::string productVersion_;
  bool isDebug_ = false, isPreRelease_ = false, isSpecial_ = false, isPrivate_ = false;
  // At most one of these is true, because each setter clears the other two when it sets its own.
  // All three false is a valid state.
  bool isDLL_ = false, isDRV_ = false, isVXD_ = false;
  int32_t fileSubType_ = 0;
  int32_t locale_ = 1033;
  int32_t codePage_ = 1252;
  // The string table. It also holds "FileVersion" and "ProductVersion", which the flags below can
  // override when the version strings are read.
  TStringList keys_;
  bool includeCompileDate_ = false;
  bool linkFileAndProductVersion_ = true;
  bool autoUpdateFileVersionString_ = true;
  // Unlike the file version string, the product version string comes from keys_ by default, so
  // changing the numbers does not change it.
  bool autoUpdateProductVersionString_ = false;
  bool includeVersionInfo_ = true;
};

}  // namespace quillon

/*
 * Implements the version container's methods that do more than store or return a field. The four
 * numbers live in integer fields and the named strings in one name=value list. Version texts are
 * worked out on each read: the link and auto-update flags decide whether a getter builds its
 * answer from the numbers or takes stored text.
 */
#include "core/versioninfo/version_information.h"

#include "core/base/datetime.h"
#include "core/base/format_settings.h"

namespace quillon {

TVersionInfoContainer::TVersionInfoContainer(TVersionExpandProc expandProc) : expandProc_(std::move(expandProc)) {
  keys_.SetLineBreak("\r\n");
}

void TVersionInfoContainer::SetIsDLLFileType(bool value) {
  // Clearing a type touches only its own flag, so setting DLL false on a driver leaves it a
  // driver.
  isDLL_ = value;
  if (value) isDRV_ = isVXD_ = false;
}

void TVersionInfoContainer::SetIsDriverFileType(bool value) {
  isDRV_ = value;
  if (value) isDLL_ = isVXD_ = false;
}

void TVersionInfoContainer::SetIsVXDFileType(bool value) {
  isVXD_ = value;
  if (value) isDLL_ = isDRV_ = false;
}

void TVersionInfoContainer::SetVersionInfoKeys(const std::string& lines) { keys_.SetText(lines); }

std::string TVersionInfoContainer::GetVersionInfoKeys() const { return keys_.Text(); }

void TVersionInfoContainer::SetVersionInfoKey(const std::string& name, const std::string& value) {
  keys_.SetValues(name, value);
}

void TVersionInfoContainer::RemoveVersionInfoKey(const std::string& name) {
  const int index = keys_.IndexOfName(name);
  // A negative index means the name has no entry, and removing it then changes nothing.
  if (index >= 0) keys_.Delete(index);
}

std::string TVersionInfoContainer::GetCompileDate() const {
  const FormatSettings& settings = DefaultFormatSettings();
  const TDateTime now = Now();
  return FormatDateTime(settings.LongDateFormat, now, settings) + " " +
         FormatDateTime(settings.ShortTimeFormat, now, settings);
}

std::string TVersionInfoContainer::GetFileVersion() const {
  return std::to_string(majorVer_) + "." + std::to_string(minorVer_) + "." + std::to_string(releaseVer_) + "." +
         std::to_string(buildVer_);
}

std::string TVersionInfoContainer::GetFileVersionString() const {
  return autoUpdateFileVersionString_ ? GetFileVersion() : keys_.Values("FileVersion");
}

std::string TVersionInfoContainer::GetProductVersion() const {
  std::string result = linkFileAndProductVersion_ ? GetFileVersion() : productVersion_;
  // Reached only while unlinked, since the joined numbers are never empty.
  if (result.empty()) result = keys_.Values("ProductVersion");
  return result;
}

std::string TVersionInfoContainer::GetProductVersionString() const {
  return autoUpdateProductVersionString_ ? GetProductVersion() : keys_.Values("ProductVersion");
}

bool TVersionInfoContainer::TryExpandExpression(const std::string& propertyName, const std::string& value,
                                                std::string& expanded, bool flag) const {
  // Without an expander the answer is false, as for a failed expansion, and expanded stays
  // untouched; calling an empty std::function would throw.
  if (!expandProc_) return false;
  return expandProc_(propertyName, value, expanded, flag);
}

}  // namespace quillon

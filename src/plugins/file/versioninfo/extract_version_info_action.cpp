#include "plugins/file/versioninfo/extract_version_info_action.h"

#include <sys/stat.h>

#include <exception>
#include <regex>

#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/variant.h"
#include "core/versioninfo/version_info.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWExtractFileVerInfoAction) {
  ActionSummary(c, "Reads the version information of a program file into variables.");
  using T = TKWExtractFileVerInfoAction;
  c.Property("FileName", &T::fileName_);
  c.Property("VerInfoList", &T::GetVerInfoList);
  c.Property("IgnoreIfNotFound", &T::ignoreIfNotFound_).Default(true);
  c.Property("IgnoreVerBlockMissing", &T::ignoreVerBlockMissing_).Default(false);
}

std::string VersionFieldValue(const std::string& file, const TVersionRec& record, const std::string& field) {
  const std::pair<const char*, const std::string*> fixed[] = {
      {"FileVersion", &record.FileVersion},         {"ProductVersion", &record.ProductVersion},
      {"CompanyName", &record.CompanyName},         {"ProductName", &record.ProductName},
      {"FileDescription", &record.FileDescription}, {"LegalCopyright", &record.LegalCopyright},
      {"LegalTrademarks", &record.LegalTrademarks}, {"InternalName", &record.InternalName},
      {"OriginalFilename", &record.OriginalFilename}, {"Comments", &record.Comments},
      {"Signature", &record.Signature}};
  for (const auto& [name, value] : fixed) {
    if (field == name) return *value;
  }
  static const std::regex fileVersion("file\\s*version", std::regex::icase);
  static const std::regex productVersion("product\\s*version", std::regex::icase);
  if (std::regex_search(field, fileVersion)) return record.FileVersion;
  if (std::regex_search(field, productVersion)) return record.ProductVersion;
  return TVersionInfo::GetCustomValue(file, field);
}

std::string TKWExtractFileVerInfoAction::GetFormattedDescription() {
  return InternalGetActionName() + " [" + fileName_ + "]";
}

bool TKWExtractFileVerInfoAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (!fileName_.empty()) return true;
  error->AddError("File Name", "Filename has not been set", nullptr);
  return false;
}

void TKWExtractFileVerInfoAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  list.Add("FileName=Filename");
  list.Add("VerInfoList=Version Info List");
  list.Add("IgnoreIfNotFound=Ignore If Not Found");
}

void TKWExtractFileVerInfoAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  list.Add("FileName=The name of the file to query for version information");
  list.Add("VerInfoList=Name=Value pairs of the information to retrieve and the variable to set");
  list.Add("IgnoreIfNotFound=Set to true to ignore any version information names that aren't found in the file.");
}

void TKWExtractFileVerInfoAction::RenameVariableReference(const TStringList& lines) {
  for (int i = 0; i < verInfoList_.Count(); ++i) {
    for (int j = 0; j < lines.Count(); ++j) {
      if (SameText(verInfoList_.ValueFromIndex(i), lines.Names(j))) {
        verInfoList_.SetValueFromIndex(i, lines.ValueFromIndex(j));
        break;
      }
    }
  }
}

bool TKWExtractFileVerInfoAction::Execute() {
  std::string file;
  if (!TryExpandExpression("Filename", fileName_, file, true)) return false;
  for (int i = 0; i < verInfoList_.Count(); ++i) {
    const std::string variable = verInfoList_.ValueFromIndex(i);
    if (!IsVariableDefined(variable)) {
      SendMessage("Variable : " + variable + " - is not defined", TStatusTag::Error);
      return false;
    }
  }
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    SendMessage("File " + ShownPath(*this, fileName_, file) + " does not exist", TStatusTag::Error);
    return false;
  }
  if (verInfoList_.Count() == 0) {
    SendMessage("No version info fields configured", TStatusTag::Error);
    return false;
  }
  SendMessage("Getting file version information for " + ShownPath(*this, fileName_, file), TStatusTag::Information);
  const TStatusTag blockLevel = ignoreVerBlockMissing_ ? TStatusTag::Warning : TStatusTag::Error;
  TVersionRec record;
  try {
    record = TVersionInfo::GetVersion(file, [&](const std::string& message) {
      SendMessage(ShownMessage(*this, message, fileName_, file), blockLevel);
    });
  } catch (const std::exception& e) {
    SendMessage("GetFileVersionInfo failed : " + ShownMessage(*this, ExceptionMessage(e), fileName_, file),
                TStatusTag::Error);
    record.Loaded = false;
  }
  std::vector<std::string> values(std::size_t(verInfoList_.Count()));
  if (!record.Loaded) {
    if (!ignoreVerBlockMissing_) {
      SendMessage("Getting file version information failed", TStatusTag::Error);
      return false;
    }
  } else if (!LookUpFields(file, record, values)) {
    SendMessage("Getting file version information failed", TStatusTag::Error);
    return false;
  }
  SetAllVariables(values);
  SendMessage("Version information successfully retrieved", TStatusTag::Success);
  return true;
}

bool TKWExtractFileVerInfoAction::LookUpFields(const std::string& file, const TVersionRec& record,
                                                std::vector<std::string>& values) {
  bool allFound = true;
  try {
    for (int i = 0; i < verInfoList_.Count(); ++i) {
      const std::string field = verInfoList_.Names(i);
      values[std::size_t(i)] = VersionFieldValue(file, record, field);
      if (!values[std::size_t(i)].empty()) {
        SendMessage(field + " is " + values[std::size_t(i)], TStatusTag::Information);
        continue;
      }
      SendMessage("Version Information " + field + " not found",
                  ignoreIfNotFound_ ? TStatusTag::Warning : TStatusTag::Error);
      if (!ignoreIfNotFound_) allFound = false;
    }
  } catch (const std::exception& e) {
    SendMessage("GetFileVersionStrings failed", TStatusTag::Error);
    SendMessage(ShownMessage(*this, ExceptionMessage(e), fileName_, file), TStatusTag::Error);
    return false;
  }
  return allFound;
}

void TKWExtractFileVerInfoAction::SetAllVariables(const std::vector<std::string>& values) {
  for (int i = 0; i < verInfoList_.Count(); ++i) {
    SetVariable(verInfoList_.ValueFromIndex(i), TVariant(values[std::size_t(i)]));
  }
}

}  // namespace quillon

#include "plugins/file/tools/xcopy_action.h"

#include <cstdio>
#include <stdexcept>
#include <exception>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/process/command_line_builder.h"
#include "core/utils/file_info.h"
#include "core/utils/path_utils.h"

namespace quillon {

namespace {

bool XCopyEndsWithDelimiter(const std::string& path) { return !path.empty() && (path.back() == '/' || path.back() == '\\'); }

// The folder part of a path, its delimiter kept; empty for a bare name.
std::string XCopyFolderOf(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// "m-d-yyyy", without leading zeros, as xcopy's /D: reads it.
std::string XCopyDate(TDateTime value) {
  int year = 0, month = 0, day = 0;
  DecodeDate(value, year, month, day);
  return std::to_string(month) + "-" + std::to_string(day) + "-" + std::to_string(year);
}

// The text with each character outside ASCII written as "?": xcopy reads its exclude file in
// the OEM code page, which a name beyond ASCII would not survive anyway.
std::string AsAscii(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      out += char(byte);
    } else if ((byte & 0xC0) != 0x80) {
      out += '?';
    }
  }
  return out;
}

const char* ModeText(TKWXCopyMode mode) {
  switch (mode) {
    case mdRecursive: return "Recursive copy ";
    case mdTest: return "Test copy ";
    case mdDirStructure: return "Create dir structure of ";
    case mdNormal: break;
  }
  return "Copy ";
}

}  // namespace

QUILLON_IMPLEMENT_CLASS(TKWXCopyAction) {
  ActionSummary(c, "Copies files and folders with the xcopy program, with options built from its properties.");
  using T = TKWXCopyAction;
  c.Property("Source", &T::Source);
  c.Property("Destination", &T::Destination);
  c.Property("ExcludeFiles", &T::ExcludeFilesLines);
  c.Property("XCopyMode", &T::XCopyMode);
  c.Property("XCopyLogMode", &T::XCopyLogMode);
  c.Property("OnlyArchiveFiles", &T::OnlyArchiveFiles);
  c.Property("TurnOffArchiveBit", &T::TurnOffArchiveBit);
  c.Property("CopyHiddenAndSys", &T::CopyHiddenAndSys);
  c.Property("OverwriteReadOnly", &T::OverwriteReadOnly);
  c.Property("CopyAttributes", &T::CopyAttributes);
  c.Property("OnlyFilesThatAlreadyExist", &T::OnlyFilesThatAlreadyExist);
  c.Property("CopyUsingShortNames", &T::CopyUsingShortNames);
  c.Property("CopyNetworkedFiles", &T::CopyNetworkedFiles);
  c.Property("CopyNewerFiles", &T::CopyNewerFiles);
  c.Property("CopyFilesChnagedAfter", &T::CopyFilesChnagedAfter);
  c.Property("Verify", &T::Verify);
  c.Property("IgnoreErrors", &T::IgnoreErrors);
  c.Property("ChangedAfterDate", &T::ChangedAfterDate).TypeName("TDate");
  c.Property("CopyOwnershipAndACL", &T::CopyOwnershipAndACL);
  c.Property("CopyFileAuditSettings", &T::CopyFileAuditSettings);
  c.Property("CopyEncryptedIfNotSupportedInDest", &T::CopyEncryptedIfNotSupportedInDest);
  c.Property("CopyEmptyDirectories", &T::CopyEmptyDirectories);
}

TKWXCopyAction::TKWXCopyAction() : ChangedAfterDate(Date()), excludeFiles_(std::make_unique<TStringList>()) {}

TKWXCopyAction::~TKWXCopyAction() { DeleteExcludeFile(); }

std::string TKWXCopyAction::GetFormattedDescription() {
  const std::string text = std::string(ModeText(XCopyMode)) + Source + (XCopyMode == mdDirStructure ? " in " : " to ") +
                           Destination;
  return GetActionName() + " [ " + text + " ]";
}

bool TKWXCopyAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool valid = TKWCommandToolAction::Validate(error);
  if (Source.empty()) {
    error->AddError("Source", "A source must be specified", nullptr);
    valid = false;
  }
  if (Destination.empty()) {
    error->AddError("Destination", "A destination must be specified", nullptr);
    valid = false;
  }
  return valid;
}

std::string TKWXCopyAction::GetExecutable() { return TPathUtils::GetSysDirectory() + "/xcopy.exe"; }

std::string TKWXCopyAction::GetStartingDir(const std::string& /*executable*/) {
  std::string source;
  if (!TryExpandExpression("Source", Source, source, false)) return {};
  return XCopyFolderOf(source);
}

bool TKWXCopyAction::Execute() {
  // The exclude file goes whatever ends the run: a program that never starts never
  // interprets its result.
  struct Tidy {
    TKWXCopyAction& self;
    ~Tidy() { self.DeleteExcludeFile(); }
  } tidy{*this};
  return TKWCommandToolAction::Execute();
}

bool TKWXCopyAction::InterpretResult(int32_t exitCode) {
  const bool result = TKWCommandToolAction::InterpretResult(exitCode);
  DeleteExcludeFile();
  return result;
}

void TKWXCopyAction::DeleteExcludeFile() {
  if (excludeFile_.empty()) return;
  std::error_code error;
  std::filesystem::remove(excludeFile_, error);
  excludeFile_.clear();
}

bool TKWXCopyAction::GetCommandLine(ICommandLineBuilder& builder) {
  builder.SetDefValueSep("");
  TToolText source, destination;
  if (!ExpandToolText("Source", Source, true, source)) return false;
  AddToolArgument(builder, "", source, TQuoted::qtDouble);
  if (!ExpandToolText("Destination", Destination, true, destination)) return false;
  if (!XCopyEndsWithDelimiter(destination.Value)) {
    destination.Value += '/';
    destination.Shown += '/';
  }
  AddToolArgument(builder, "", destination, TQuoted::qtDouble);
  builder.AddArgument("/Y", "", TQuoted::qtNone);
  builder.AddArgument("/I", "", TQuoted::qtNone);
  if (!AddExcludeList(builder)) return false;
  if (XCopyLogMode == logQuiet) builder.AddArgument("/Q", "", TQuoted::qtNone);
  if (XCopyLogMode == logVerbose) builder.AddArgument("/F", "", TQuoted::qtNone);
  if (XCopyMode == mdRecursive) builder.AddArgument("/S", "", TQuoted::qtNone);
  if (XCopyMode == mdTest) builder.AddArgument("/L", "", TQuoted::qtNone);
  if (XCopyMode == mdDirStructure) builder.AddArgument("/T", "", TQuoted::qtNone);
  if (CopyEmptyDirectories && (XCopyMode == mdRecursive || XCopyMode == mdDirStructure)) {
    builder.AddArgument("/E", "", TQuoted::qtNone);
  }
  if (OnlyArchiveFiles) builder.AddArgument(TurnOffArchiveBit ? "/M" : "/A", "", TQuoted::qtNone);
  const std::pair<bool, const char*> switches[] = {
      {CopyHiddenAndSys, "/H"}, {OverwriteReadOnly, "/R"},   {CopyAttributes, "/K"},
      {OnlyFilesThatAlreadyExist, "/U"}, {CopyNetworkedFiles, "/Z"}, {Verify, "/V"},
      {IgnoreErrors, "/C"},     {CopyNewerFiles, "/D"},
  };
  for (const auto& [set, text] : switches) {
    if (set) builder.AddArgument(text, "", TQuoted::qtNone);
  }
  if (CopyFilesChnagedAfter) builder.AddArgument("/D:", XCopyDate(ChangedAfterDate), TQuoted::qtNone);
  const std::pair<bool, const char*> lastSwitches[] = {
      {CopyUsingShortNames, "/N"}, {CopyFileAuditSettings, "/X"}, {CopyEncryptedIfNotSupportedInDest, "/G"},
      {CopyOwnershipAndACL, "/O"}};
  for (const auto& [set, text] : lastSwitches) {
    if (set) builder.AddArgument(text, "", TQuoted::qtNone);
  }
  SendMessage("Using command line: xcopy " + GetParametersStrToLog(builder), TStatusTag::Information);
  return true;
}

bool TKWXCopyAction::AddExcludeList(ICommandLineBuilder& builder) {
  DeleteExcludeFile();
  std::vector<std::string> entries;
  bool wildcards = false;
  for (int i = 0; i < excludeFiles_->Count(); ++i) {
    std::string entry;
    if (!TryExpandExpression("Excluded file " + std::to_string(i), (*excludeFiles_)[i], entry, false)) return false;
    if (entry.empty()) continue;
    wildcards = wildcards || entry.find_first_of("*?") != std::string::npos;
    entries.push_back(std::move(entry));
  }
  if (entries.empty()) return true;
  if (wildcards) {
    SendMessage("Warning: Excluded file list contains wildcard characters. XCopy exclude list does not support "
                "wildcards, substring matching only.",
                TStatusTag::Warning);
  }
  std::string file;
  try {
    file = TFileInfo::GetTemporaryFileName("xcp");
    if (file.empty()) throw std::runtime_error("no file could be made in the temporary folder");
    excludeFile_ = file;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const std::string& entry : entries) out << AsAscii(entry) << "\r\n";
    out.close();
    if (!out) throw std::runtime_error("writing " + file + " failed");
  } catch (const std::exception& e) {
    SendMessage(std::string("Could not create temporary file for exclude list. ") + e.what(), TStatusTag::Error);
    return false;
  }
  // One word for the tool: a path with a blank is quoted inside it.
  const std::string path = file.find(' ') == std::string::npos ? file : "\"" + file + "\"";
  builder.AddArgument("/EXCLUDE:" + path, "", TQuoted::qtNone);
  return true;
}

}  // namespace quillon

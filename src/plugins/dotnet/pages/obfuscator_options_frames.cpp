#include "plugins/dotnet/pages/obfuscator_options_frames.h"

#include "core/design/file_dialogs.h"
#include "core/design/ui_functions.h"
#include "core/utils/file_name_text.h"
#include "plugins/dotnet/obfuscators/obfuscator_options.h"

namespace quillon {

namespace {

// An open dialog for an existing file of the filter, starting in the folder of the current text.
void BrowseObfuscator(TControlState& location, const std::string& filter) {
  TFileDialogRequest request;
  // An empty edit gives no starting folder, so nothing is extracted from it.
  request.InitialDir = location.Text.empty() ? std::string() : ExtractFilePath(location.Text);
  request.Filter = filter;
  request.Options = kOpenOptionFileMustExist;
  const TFileDialogAnswer answer = ShowFileDialog(request);
  // Both conditions are needed: a cancelled dialog must leave the edit alone, and front() needs at
  // least one file.
  if (answer.Confirmed && !answer.Files.empty()) location.Text = answer.Files.front();
}

}  // namespace

void TDotfuscatorOptionsFrame::ReadOptions(IKWOptionsObject& option) {
  if (auto* dotfuscator = dynamic_cast<IKWDotfuscatorOptions*>(&option)) {
    Location.Text = dotfuscator->GetDotfuscatorExe();
  }
}

void TDotfuscatorOptionsFrame::WriteOptions(IKWOptionsObject& option) {
  if (auto* dotfuscator = dynamic_cast<IKWDotfuscatorOptions*>(&option)) dotfuscator->SetDotfuscatorExe(Location.Text);
}

void TDotfuscatorOptionsFrame::BrowseLocation() { BrowseObfuscator(Location, "Dotfuscator.Exe|Dotfuscator.Exe"); }

void TDemeanorOptionsFrame::ReadOptions(IKWOptionsObject& option) {
  if (auto* demeanor = dynamic_cast<IKWDemeanorOptions*>(&option)) Location.Text = demeanor->GetDemeanorExe();
}

void TDemeanorOptionsFrame::WriteOptions(IKWOptionsObject& option) {
  if (auto* demeanor = dynamic_cast<IKWDemeanorOptions*>(&option)) demeanor->SetDemeanorExe(Location.Text);
}

void TDemeanorOptionsFrame::BrowseLocation() { BrowseObfuscator(Location, "Demeanor.Exe|Demeanor.Exe"); }

// Derives both captions from the index, so entry 3 reads "XenoCode 2007 location" and "XenoCode
// 2007". The same index is cast to TXenoCodeVersion when reading and writing.
TXenoCodeOptionsFrame::TXenoCodeOptionsFrame() {
  for (int i = 0; i < 5; ++i) {
    const std::string year = std::to_string(2004 + i);
    Locations[i].Caption = "XenoCode " + year + " location";
    Versions[i].Caption = "XenoCode " + year;
  }
}

void TXenoCodeOptionsFrame::ReadOptions(IKWOptionsObject& option) {
  auto* xenocode = dynamic_cast<IKWXenoCodeOptions*>(&option);
  if (!xenocode) return;
  const TXenoCodeVersion version = xenocode->GetXenoCodeVersion();
  // Sets every button, so the previous choice is cleared too.
  for (int i = 0; i < 5; ++i) Versions[i].Checked = i == version;
  for (int i = 0; i < 5; ++i) Locations[i].Text = xenocode->GetXenoCodeExe(static_cast<TXenoCodeVersion>(i));
}

void TXenoCodeOptionsFrame::WriteOptions(IKWOptionsObject& option) {
  auto* xenocode = dynamic_cast<IKWXenoCodeOptions*>(&option);
  if (!xenocode) return;
  // All five paths are stored, whichever version is checked; an empty edit is written as an empty
  // path.
  for (int i = 0; i < 5; ++i) xenocode->SetXenoCodeExe(static_cast<TXenoCodeVersion>(i), Locations[i].Text);
  for (int i = 0; i < 5; ++i) {
    // With no button checked the stored version stays as it is.
    if (Versions[i].Checked) xenocode->SetXenoCodeVersion(static_cast<TXenoCodeVersion>(i));
  }
}

void TXenoCodeOptionsFrame::BrowseLocation(int release) {
  static constexpr const char* kFilters[] = {
      "XenoCode Executable(xc.exe)|xc.exe|All files|*.*",
      "XenoCode Command Line Exe(xcc.exe)|xcc.exe|All files|*.*",
      "XenoCode Command Line Exe(xbuild.exe)|xbuild.exe|All files|*.*",
      "XenoCode Command Line Exe(xbuild.exe)|xbuild.exe|All files|*.*",
      "XenoCode Command Line Exe(xbuild.exe)|xbuild.exe|All files|*.*",
  };
  // The number indexes both Locations and the filter table, so anything outside 0 to 4 is dropped
  // before either is touched.
  if (release < 0 || release >= 5) return;
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(nullptr, Locations[release].Text, 0, 0, 0, "",
                                        "Select the XenoCode executable", kFilters[release], chosen)) {
    Locations[release].Text = chosen;
  }
}

}  // namespace quillon

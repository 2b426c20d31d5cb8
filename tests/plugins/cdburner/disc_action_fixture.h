// What the disc action tests share: burner aliases in the machine options, one for a
// pseudo-drive file in a temporary folder reached through the recorder library and one for a
// scripted recorder; the master they choose from; a recording wait clock; and the log.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/actions/fake_action_context.h"
#include "core/base/fake_wait_clock.h"
#include "core/options/options_fixture.h"
#include "core/utils/temp_folder.h"
#include "plugins/cdburner/cd_options.h"
#include "plugins/cdburner/disc/burn_disc_master.h"
#include "plugins/cdburner/disc/fake_disc_master.h"
#include "plugins/cdburner/machine_recorders.h"

namespace quillon::testing {

// The product the recorder library gives every pseudo-drive.
inline constexpr const char* kPseudoDriveProduct = "WARP DRIVE";

// Runs the command and returns what it printed, with its error output mixed in. The exit status is
// dropped and a pipe that cannot be opened gives an empty string, so callers have to judge by the
// text.
inline std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

inline bool HaveXorriso() { return std::system("command -v xorriso >/dev/null 2>&1") == 0; }

// A file that cannot be opened reads as an empty string, just like an empty file. Binary mode
// keeps the bytes as they are, which comparisons of disc images need.
inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A test first picks a master with UseRecorderLibrary (alias "Test") or UseFakeRecorder (alias
// "Fake"), then calls Start, then runs the action itself. Log, Logged, LoggedStart and
// ProgressCount read context_, which is null until Start has been called.
class DiscActionFixture : public OptionsFixture {
 protected:
  void SetUp() override {
    cd_options::Register();
    TStringList aliases;
    TStringList burners;
    aliases.Add("Test");
    burners.Add("stdio:" + Disc() + " " + kPseudoDriveProduct);
    aliases.Add("Fake");
    burners.Add("/dev/sr9 Fake Writer");
    cd_options::CDOptions()->SetBurnerAliases(aliases);
    cd_options::CDOptions()->SetBurnerList(burners);
    // The device path and the product repeat those of the "Fake" burner entry above, so the two
    // have to be changed together.
    script_->Recorders = {{"fake-1", {"/dev/sr9"}, "Fake Writer", 1000, 0}};
    // Setting a factory returns the one it replaces; TearDown puts that one back so that other
    // suites in the process are not affected.
    previous_ = SetDiscMasterFactory(nullptr);
  }
  void TearDown() override {
    // The action is ended while the test's factory is still installed, before the earlier one
    // returns.
    if (action_) action_->EndAction(true);
    SetDiscMasterFactory(previous_);
  }

  // The recorder library's master, with the pseudo-drives of the aliases.
  void UseRecorderLibrary() {
    // The pseudo-drives are worked out when the factory is called, not here, so they follow the
    // aliases stored at that moment.
    SetDiscMasterFactory([] { return NewBurnDiscMaster(PseudoDrivesOfAliases()); });
  }
  TFakeRecorderScript& FakeRecorder() { return script_->Recorders.front(); }
  void UseFakeRecorder() { SetDiscMasterFactory(TFakeDiscMaster::Factory(script_, nullptr, log_)); }

  // Prepares and starts the action without executing it. The concrete type is returned so that a
  // test can reach members of its own subclass, while action_ keeps the action for ending it
  // later. An action from an earlier Start is ended first.
  template <typename TAction>
  std::shared_ptr<TAction> Start(std::shared_ptr<TAction> action, const std::string& alias) {
    if (action_) action_->EndAction(true);
    action->SetCDBurner(alias);
    action->SetWaitClock(&clock_);
    context_ = std::make_shared<TFakeActionContext>();
    action->StartAction(context_);
    action_ = action;
    return action;
  }

  std::string Disc() const { return folder_ / "disc.img"; }
  std::string Path(const std::string& relative) const { return folder_ / relative; }
  std::string File(const std::string& relative, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(Path(relative)).parent_path());
    folder_.Write(relative, text);
    return Path(relative);
  }
  std::string Log() const {
    std::string text;
    for (const auto& line : context_->Messages()) text += line + "\n";
    return text;
  }
  bool Logged(const std::string& line) const {
    const auto messages = context_->Messages();
    return std::find(messages.begin(), messages.end(), line) != messages.end();
  }
  bool LoggedStart(const std::string& start) const {
    for (const auto& line : context_->Messages()) {
      if (line.rfind(start, 0) == 0) return true;
    }
    return false;
  }
  int ProgressCount() const { return context_->Count(TFakeActionContext::Call::Progress); }

  TempFolder folder_;
  std::shared_ptr<TFakeDiscScript> script_ = std::make_shared<TFakeDiscScript>();
  std::shared_ptr<TFakeDiscLog> log_ = std::make_shared<TFakeDiscLog>();
  TDiscMasterFactory previous_;
  TFakeWaitClock clock_;
  std::shared_ptr<TKWAction> action_;
  std::shared_ptr<TFakeActionContext> context_;
};

}  // namespace quillon::testing

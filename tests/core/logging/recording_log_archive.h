// A log archive for tests: it opens any ".log5" name without a database, and records the
// file operations and the run writers it is asked for, one line each.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/logging/log_archive.h"

namespace quillon::testing {

// Answers from its own fields and never calls the base class, so nothing touches a disk. A test
// sets the public fields to make calls fail, then compares the recorded lines. The lock guards
// only those lines, so the other fields should be set before other threads use the archive.
class TRecordingLogArchive : public TKWLogArchive {
 public:
  // A refused open is recorded too, but leaves the earlier name and open state as they were.
  bool Open(const std::string& fileName, bool readOnly, const TDBProgressCallback&) override {
    Record(std::string("Open ") + fileName + (readOnly ? " read-only" : ""));
    if (FailOpen) return false;
    fileName_ = fileName;
    open_ = true;
    return true;
  }
  // Closing twice records one line. The file name is kept and can still be asked for.
  void Close() override {
    if (open_) Record("Close " + fileName_);
    open_ = false;
  }
  bool GetIsOpen() override { return open_; }
  std::string GetFileName() override { return fileName_; }
  std::string GetErrorMessage() override { return FailOpen ? "refused by the test" : ""; }
  bool SaveAs(const std::string& fileName, bool overwrite) override {
    Record("SaveAs " + fileName + (overwrite ? " overwrite" : ""));
    // Runs after the call is recorded but before the name changes, so the hook still sees the old
    // name.
    if (OnSaveAs) OnSaveAs();
    fileName_ = fileName;
    return true;
  }
  bool RecoverFromBrokenLogFile(const std::exception& error) override {
    Record(std::string("Recover ") + error.what());
    return true;
  }
  void Receiver_StartBuild(const std::string& text, TDateTime, bool, const std::string&, bool,
                           const std::string&) override {
    Record("StartBuild " + text);
  }
  void Receiver_EndBuild(bool result, TDateTime, bool, const std::string&, int32_t) override {
    Record(std::string("EndBuild ") + (result ? "ok" : "failed"));
  }
  void Receiver_StartAction(std::string_view actionID, std::string_view, std::string_view, std::string_view listID,
                            const std::string&, std::string_view, const std::string&, int32_t, int32_t, int32_t,
                            TKWActionStatus, TDateTime, bool) override {
    // Thrown before recording, so a failed start leaves no line.
    if (FailStartAction) throw EDatabaseError("disk full");
    Record(std::string("StartAction ").append(actionID).append(" in ").append(listID));
  }
  void Receiver_EndAction(std::string_view actionID, std::string_view, int32_t, int32_t, bool, TKWActionStatus,
                          TDateTime, bool) override {
    // Deliberately not an EDatabaseError, so a caller's handling of other exceptions can be
    // tested.
    if (FailEndAction) throw Exception("not a database error");
    Record(std::string("EndAction ").append(actionID));
  }
  void Receiver_LogMessage(std::string_view actionID, int32_t, const std::string& text, TStatusTag,
                           TDateTime) override {
    Record(std::string("LogMessage ").append(actionID).append(" ").append(text));
  }

  // Returns a copy made under the lock, so a test can walk through it while other threads go on
  // recording.
  std::vector<std::string> Calls() {
    std::lock_guard guard(lock_);
    return calls_;
  }
  void ClearCalls() {
    std::lock_guard guard(lock_);
    calls_.clear();
  }

  std::function<void()> OnSaveAs;
  bool FailOpen = false;
  bool FailStartAction = false;
  bool FailEndAction = false;

 private:
  // Takes the lock itself and must not be called with it held, as the mutex is not recursive.
  void Record(std::string call) {
    std::lock_guard guard(lock_);
    calls_.push_back(std::move(call));
  }

  std::mutex lock_;
  std::vector<std::string> calls_;
  std::string fileName_;
  bool open_ = false;
};

}  // namespace quillon::testing

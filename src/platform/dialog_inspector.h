// What the error-dialog monitor asks of the system about one process: whether it still runs,
// how busy it is, and which of its windows look like a dialog, with the means to close them.
// The Linux default reads the process's facts from /proc and sees no windows; other window
// systems, and tests, supply their own inspector.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quillon {

using TWindowHandle = std::uintptr_t;

struct TWindowFacts {
  bool Visible = false;
  bool Enabled = false;
  std::string ClassName;  // at most 1024 characters
  uint32_t Style = 0;
  uint32_t ExStyle = 0;
  intptr_t DialogProc = 0;  // the window data at the dialog procedure's slot
};

class IProcessInspector {
 public:
  virtual ~IProcessInspector() = default;

  // False once the process has ended, or when that cannot be told.
  virtual bool IsActive() = 0;
  // Kernel and user CPU time in any fixed unit; false when they cannot be read.
  virtual bool GetTimes(uint64_t& kernelTime, uint64_t& userTime) = 0;
  // Read, write and other I/O operation counts; false when they cannot be read.
  virtual bool GetIoCounts(uint64_t& reads, uint64_t& writes, uint64_t& others) = 0;
  // Whether any thread of the process waits on I/O it started.
  virtual bool AnyThreadIoPending() = 0;
  // The process's top-level windows in the system's enumeration order.
  virtual std::vector<TWindowHandle> TopLevelWindows() = 0;
  virtual TWindowFacts DescribeWindow(TWindowHandle window) = 0;
  // The texts of the window and all its descendants, depth first, windows without text left
  // out, each at most 1024 characters; a window that hangs is given up after 2000 ms.
  virtual std::vector<std::string> WindowTexts(TWindowHandle window) = 0;
  virtual void PostClose(TWindowHandle window) = 0;
  virtual void PostQuit(TWindowHandle window) = 0;
  // Ends the process, with that exit code where the system lets a code be chosen.
  virtual void Terminate(uint32_t exitCode) = 0;
};

class IDialogInspector {
 public:
  virtual ~IDialogInspector() = default;
  // Opens the process for querying; nullptr when it cannot be opened.
  virtual std::unique_ptr<IProcessInspector> OpenProcess(uint32_t processId) = 0;
};

// The system's inspector: process facts from /proc, no windows.
std::shared_ptr<IDialogInspector> DefaultDialogInspector();

}  // namespace quillon

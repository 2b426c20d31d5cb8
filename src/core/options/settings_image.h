// The process's in-memory image of one settings file, shared by every store of its option
// type. It remembers the changes made since the last commit, so a commit can apply them to
// what is on disk at that moment and keep what other processes wrote meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/options/options_store_interfaces.h"
#include "platform/file_mutex.h"

namespace quillon {

class TMemIniFile;

// How long the file lock is waited for, in milliseconds. Tests shorten them.
struct TSettingsLockTimeouts {
  uint32_t MachineLoad = 10000;
  uint32_t UserLoad = 40000;
  uint32_t Commit = 20000;
};

class TSettingsImage {
 public:
  // The image of the option type's file, loaded under the file lock on first use. Raises the
  // lock's exceptions; the next call then tries again.
  static std::shared_ptr<TSettingsImage> Of(TKWOptionType type);
  // Forgets both images without writing them, as at shut-down.
  static void ResetAll();
  static TSettingsLockTimeouts& LockTimeouts();

  TSettingsImage(std::string fileName, std::unique_ptr<TMemIniFile> ini, TLockScope lockScope = TLockScope::User);
  ~TSettingsImage();

  const std::string& FileName() const { return fileName_; }

  // Runs a read on the image under the image's own lock.
  template <class F>
  auto Read(F&& read) const {
    std::lock_guard guard(mutex_);
    return read(*ini_);
  }
  // Runs a write of one value and remembers the value's resulting text for the next commit.
  void Write(std::string_view section, std::string_view name, const std::function<void(TMemIniFile&)>& write);
  void EraseSection(std::string_view section);

  // Under the file lock: reads the file as it is now, applies this process's changes to it,
  // writes it back and takes it as the image. On failure nothing is lost: the changes stay
  // pending and the image keeps them.
  void Commit();

 private:
  struct TChange {
    bool Erase;
    std::string Section;
    std::string Name;
    std::string Value;
  };

  std::string fileName_;
  TLockScope lockScope_;
  mutable std::mutex mutex_;
  std::unique_ptr<TMemIniFile> ini_;
  std::vector<TChange> pending_;
};

}  // namespace quillon

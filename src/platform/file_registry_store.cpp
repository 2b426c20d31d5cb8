// The registry kept in files: one text file per root, in the user's registry folder for the
// current user's keys and in the machine's for the others. A change locks the root's lock file
// (flock), reads the file, changes it and writes it anew beside the old one, then renames it
// over; readers need no lock, since a rename is atomic.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <mutex>

#include "core/base/errno_text.h"
#include "platform/atomic_file.h"
#include "platform/make_folders.h"
#include "platform/registry_hive.h"
#include "platform/registry_store.h"
#include "platform/special_folders.h"

namespace quillon {

namespace {

[[noreturn]] void Fail(std::string_view what, const std::string& path, int error) {
  ThrowFileError<ERegistryStoreError>(what, path, error, ": ");
}

struct TDefaultStop {
  std::mutex Lock;
  TRegistryStopCheck Check;
};

TDefaultStop& DefaultStop() {
  static TDefaultStop stop;
  return stop;
}

bool DefaultStopped() {
  TDefaultStop& stop = DefaultStop();
  std::lock_guard guard(stop.Lock);
  return stop.Check && stop.Check();
}

// Holds the exclusive lock of one root's file while a change is made.
class RootLock {
 public:
  RootLock(const std::string& path, mode_t mode) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd_ < 0) Fail("Cannot open the registry lock", path, errno);
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(fd_);
      Fail("Cannot lock the registry", path, error);
    }
  }
  ~RootLock() { ::close(fd_); }  // closing releases the lock
  RootLock(const RootLock&) = delete;
  RootLock& operator=(const RootLock&) = delete;

 private:
  int fd_ = -1;
};

class TFileRegistryStore final : public IRegistryStore {
 public:
  TFileRegistryStore(std::string userFolder, std::string machineFolder, TRegistryStopCheck stopped)
      : userFolder_(std::move(userFolder)), machineFolder_(std::move(machineFolder)), stopped_(std::move(stopped)) {}

  bool KeyExists(TRegistryRoot root, std::string_view key) override {
    return Read(root, key, [](TRegistryKey&) { return true; });
  }

  bool CreateKey(TRegistryRoot root, std::string_view key) override {
    return Change(root, key, [root](TRegistryHive& hive, const std::vector<std::string_view>& names, bool& changed) {
      CheckRegistryKeyLimits(RegistryRootName(root), names);
      if (hive.Find(names) != nullptr) return true;
      hive.Create(names);
      changed = true;
      return true;
    });
  }

  bool DeleteKey(TRegistryRoot root, std::string_view key, bool recursive) override {
    return Change(root, key, [recursive](TRegistryHive& hive, const std::vector<std::string_view>& names, bool& changed) {
      if (names.empty()) return false;
      TRegistryKey* target = hive.Find(names);
      if (target == nullptr || (target->HasSubKeys() && !recursive)) return false;
      std::vector<std::string_view> parentNames(names.begin(), names.end() - 1);
      changed = hive.Find(parentNames)->RemoveSubKey(names.back());
      return changed;
    });
  }

  bool ReadValue(TRegistryRoot root, std::string_view key, std::string_view name, TRegistryValue& value) override {
    return Read(root, key, [&](TRegistryKey& found) {
      const TRegistryValue* stored = found.Value(name);
      if (stored == nullptr) return false;
      value = *stored;
      return true;
    });
  }

  bool WriteValue(TRegistryRoot root, std::string_view key, std::string_view name,
                  const TRegistryValue& value) override {
    return Change(root, key, [&](TRegistryHive& hive, const std::vector<std::string_view>& names, bool& changed) {
      CheckRegistryKeyLimits(RegistryRootName(root), names);
      CheckRegistryValueNameLimit(name);
      TRegistryKey& target = hive.Create(names);
      const TRegistryValue* stored = target.Value(name);
      if (stored == nullptr || !(*stored == value)) {
        target.SetValue(name, value);
        changed = true;
      }
      return true;
    });
  }

  bool DeleteValue(TRegistryRoot root, std::string_view key, std::string_view name) override {
    return Change(root, key, [&](TRegistryHive& hive, const std::vector<std::string_view>& names, bool& changed) {
      TRegistryKey* target = hive.Find(names);
      changed = target != nullptr && target->RemoveValue(name);
      return changed;
    });
  }

  bool ValueNames(TRegistryRoot root, std::string_view key, std::vector<std::string>& names) override {
    names.clear();
    return Read(root, key, [&](TRegistryKey& found) {
      names = found.ValueNames();
      return true;
    });
  }

  bool SubKeyNames(TRegistryRoot root, std::string_view key, std::vector<std::string>& names) override {
    names.clear();
    return Read(root, key, [&](TRegistryKey& found) {
      names = found.SubKeyNames();
      return true;
    });
  }

 private:
  using Reader = std::function<bool(TRegistryKey&)>;
  using Changer = std::function<bool(TRegistryHive&, const std::vector<std::string_view>&, bool& changed)>;

  // The folder and file of a root; false for roots without a store.
  bool Locate(TRegistryRoot root, std::string& folder, std::string& file) const {
    std::string_view name = RegistryRootName(root);
    if (name.empty() || root == TRegistryRoot::PerformanceData || root == TRegistryRoot::DynData) return false;
    folder = root == TRegistryRoot::CurrentUser ? userFolder_ : machineFolder_;
    file = folder + "/" + std::string(name) + ".store";
    return true;
  }

  static bool IsUserRoot(TRegistryRoot root) { return root == TRegistryRoot::CurrentUser; }

  // False when the file is missing. A stop is asked before the file is opened (opening a pipe
  // waits for its writer) and before each block.
  bool LoadText(const std::string& file, std::string& text) const {
    const auto checkStop = [this, &file] {
      if (stopped_ && stopped_()) {
        throw ERegistryStoreError("Stopped while reading the registry store \"" + file + "\"");
      }
    };
    checkStop();
    try {
      return ReadFileIfExists(file, text, checkStop);
    } catch (const EStreamError& error) {
      throw ERegistryStoreError(error.Message());
    }
  }

  TRegistryHive Load(const std::string& file) const {
    std::string text;
    if (!LoadText(file, text)) return TRegistryHive();
    return TRegistryHive::Parse(text, file, stopped_);
  }

  // Only the key asked for is taken from the file: a read costs one pass over its text.
  bool Read(TRegistryRoot root, std::string_view key, const Reader& read) {
    std::string folder, file;
    std::vector<std::string_view> names;
    if (!Locate(root, folder, file) || !SplitRegistryKeyPath(key, names)) return false;
    std::string text;
    if (!LoadText(file, text)) {
      TRegistryKey emptyRoot("");
      return names.empty() && read(emptyRoot);
    }
    std::optional<TRegistryKey> found = TRegistryHive::ParseKey(text, file, names, stopped_);
    return found && read(*found);
  }

  bool Change(TRegistryRoot root, std::string_view key, const Changer& change) {
    std::string folder, file;
    std::vector<std::string_view> names;
    if (!Locate(root, folder, file) || !SplitRegistryKeyPath(key, names)) return false;
    // The current user's keys are private to the user; the machine's are readable by all.
    mode_t fileMode = IsUserRoot(root) ? 0600 : 0644;
    if (!MakeFolders(folder, IsUserRoot(root) ? 0700 : 0755)) Fail("Cannot create the registry folder", folder, errno);
    RootLock lock(file + ".lock", fileMode);
    TRegistryHive hive = Load(file);
    bool changed = false;
    bool result = change(hive, names, changed);
    if (changed) {
      try {
        WriteFileAtomically(file, hive.Serialize(), fileMode);
      } catch (const EStreamError& error) {
        throw ERegistryStoreError(error.Message());
      }
    }
    return result;
  }

  std::string userFolder_;
  std::string machineFolder_;
  TRegistryStopCheck stopped_;
};

}  // namespace

std::string_view RegistryRootName(TRegistryRoot root) {
  switch (root) {
    case TRegistryRoot::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case TRegistryRoot::CurrentUser: return "HKEY_CURRENT_USER";
    case TRegistryRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case TRegistryRoot::Users: return "HKEY_USERS";
    case TRegistryRoot::PerformanceData: return "HKEY_PERFORMANCE_DATA";
    case TRegistryRoot::CurrentConfig: return "HKEY_CURRENT_CONFIG";
    case TRegistryRoot::DynData: return "HKEY_DYN_DATA";
  }
  return {};
}

std::shared_ptr<IRegistryStore> NewFileRegistryStore(std::string userFolder, std::string machineFolder,
                                                     TRegistryStopCheck stopped) {
  if (!stopped) stopped = &DefaultStopped;
  return std::make_shared<TFileRegistryStore>(std::move(userFolder), std::move(machineFolder), std::move(stopped));
}

void SetDefaultRegistryStopCheck(TRegistryStopCheck stopped) {
  TDefaultStop& stop = DefaultStop();
  std::lock_guard guard(stop.Lock);
  stop.Check = std::move(stopped);
}

std::shared_ptr<IRegistryStore> NewRegistryStore(TRegistryStopCheck stopped) {
  return NewFileRegistryStore(SpecialFolderPath(TSpecialFolder::UserRegistry),
                              SpecialFolderPath(TSpecialFolder::MachineRegistry), std::move(stopped));
}

}  // namespace quillon

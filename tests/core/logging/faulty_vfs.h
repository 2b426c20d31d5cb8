// A SQLite file layer for tests that passes everything to the system's layer except one chosen
// write, sync or read, which fails as a full disk, a short write or a device error would. While
// installed it is every connection's default.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace quillon::testing {

enum class TFaultOp { Write, Sync, Read };
enum class TFaultKind {
  ShortWrite,  // half the bytes reach the file, then the disk is full
  NoSpace,     // ENOSPC
  IoError,     // EIO
};

// SQLite keeps the address of this object and every open file points back to it, so connections
// opened while it is installed must be closed before it is destroyed.
class TFaultyVfs {
 public:
  TFaultyVfs() {
    real_ = sqlite3_vfs_find(nullptr);
    // The copy keeps the system's own functions for whatever is not replaced below, such as
    // deleting files or checking that they exist.
    vfs_ = *real_;
    vfs_.zName = "quillon-faulty";
    // The callbacks are static; this pointer is how they find the object again.
    vfs_.pAppData = this;
    // SQLite allocates this many bytes per open file: room for the wrapper and, right behind it,
    // the system's own file object.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.xOpen = &Open;
    vfs_.xGetLastError = &GetLastError;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~TFaultyVfs() {
    // The system's layer becomes the default again first; unregistering the default would leave
    // SQLite to pick any other.
    sqlite3_vfs_register(real_, 1);
    sqlite3_vfs_unregister(&vfs_);
  }
  // A copy would hold a pAppData that points at the first object and a vfs_ that SQLite does not
  // know.
  TFaultyVfs(const TFaultyVfs&) = delete;
  TFaultyVfs& operator=(const TFaultyVfs&) = delete;

  // The next operation of that kind fails, once.
  void Arm(TFaultOp op, TFaultKind kind) {
    kind_ = kind;
    op_ = op;
    fired_ = false;
    // Set last: a thread that sees armed_ true in Trips then also sees the new kind and operation.
    armed_ = true;
  }
  // Leaves fired_ alone, so a test can still ask afterwards whether the fault happened.
  void Disarm() { armed_ = false; }
  bool Fired() const { return fired_; }

 private:
  struct File {
    // Must stay the first member, because SQLite's sqlite3_file pointer is cast to File and back.
    sqlite3_file base;
    TFaultyVfs* owner;
    sqlite3_file* real;
  };

  static TFaultyVfs& Owner(sqlite3_file* file) { return *reinterpret_cast<File*>(file)->owner; }
  static sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

  // True when this operation is the chosen one; it fails with errno set as the system sets it.
  bool Trips(TFaultOp op) {
    if (!armed_ || op_ != op) return false;
    // Disarmed before failing, so a retry of the same operation goes through.
    armed_ = false;
    fired_ = true;
    // A short write leaves 0 here, since the system reports no error for it.
    lastErrno_ = kind_ == TFaultKind::IoError ? EIO : kind_ == TFaultKind::NoSpace ? ENOSPC : 0;
    errno = lastErrno_;
    return true;
  }

  static int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    TFaultyVfs& self = Owner(file);
    if (!self.Trips(TFaultOp::Write)) return Real(file)->pMethods->xWrite(Real(file), data, amount, offset);
    switch (self.kind_) {
      case TFaultKind::ShortWrite:
        // Of a 4096-byte page the first 2048 bytes reach the file, so the page on disk is half new
        // and half old.
        Real(file)->pMethods->xWrite(Real(file), data, amount / 2, offset);
        // Clears whatever the real write may have left behind.
        errno = 0;
        return SQLITE_FULL;
      case TFaultKind::NoSpace: return SQLITE_FULL;
      case TFaultKind::IoError: return SQLITE_IOERR_WRITE;
    }
    return SQLITE_IOERR_WRITE;
  }
  static int Sync(sqlite3_file* file, int flags) {
    // The real sync is not called. The result code is the same for every kind of fault; only errno
    // differs.
    if (Owner(file).Trips(TFaultOp::Sync)) return SQLITE_IOERR_FSYNC;
    return Real(file)->pMethods->xSync(Real(file), flags);
  }
  static int Read(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
    // The buffer is left unfilled when the read fails.
    if (Owner(file).Trips(TFaultOp::Read)) return SQLITE_IOERR_READ;
    return Real(file)->pMethods->xRead(Real(file), data, amount, offset);
  }

  static int Close(sqlite3_file* file) {
    // A file whose real open gave it no methods has nothing to close. Clearing the pointer
    // afterwards marks the wrapper as closed for SQLite.
    const int rc = Real(file)->pMethods ? Real(file)->pMethods->xClose(Real(file)) : SQLITE_OK;
    file->pMethods = nullptr;
    return rc;
  }
  // From here on calls pass straight through, always with the inner file, since the system's layer
  // expects its own structure and not the wrapper.
  static int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
  static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
  static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
  static int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
  static int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
  static int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
  static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
  static int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
  static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
  }
  static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
  }
  static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
  static int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
  // Memory-mapped pages do not pass through Read, so an armed read fault waits for an ordinary
  // read.
  static int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
  }
  static int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
  }

  static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    // Version 3 tells SQLite that the shared-memory and the fetch entries are present; write-ahead
    // logging needs the former.
    static const sqlite3_io_methods kMethods = {
        3,        &Close,    &Read,      &Write,       &Truncate, &Sync,     &FileSize,
        &Lock,    &Unlock,   &CheckReservedLock,       &FileControl,         &SectorSize,
        &DeviceCharacteristics,         &ShmMap,      &ShmLock,  &ShmBarrier, &ShmUnmap,
        &Fetch,   &Unfetch,
    };
    auto& self = *static_cast<TFaultyVfs*>(vfs->pAppData);
    File* wrapper = reinterpret_cast<File*>(file);
    std::memset(wrapper, 0, sizeof(File));
    wrapper->owner = &self;
    // The inner file starts directly behind the wrapper, in the space szOsFile reserved for it.
    wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
    const int rc = self.real_->xOpen(self.real_, name, wrapper->real, flags, outFlags);
    // SQLite calls close on any file with methods, even after a failed open, so the wrapper gets
    // them only if the inner file did.
    file->pMethods = wrapper->real->pMethods ? &kMethods : nullptr;
    return rc;
  }
  static int GetLastError(sqlite3_vfs* vfs, int size, char* text) {
    auto& self = *static_cast<TFaultyVfs*>(vfs->pAppData);
    // The saved errno is reported from the fault until the next Arm, as later calls may have
    // overwritten the real one. A short write saved 0 and falls through to the system's answer.
    if (self.fired_ && self.lastErrno_ != 0) return self.lastErrno_;
    return self.real_->xGetLastError(self.real_, size, text);
  }

  sqlite3_vfs* real_;
  // Registered by address, so it has to live as long as the registration.
  sqlite3_vfs vfs_;
  std::atomic<bool> armed_{false};
  std::atomic<bool> fired_{false};
  TFaultOp op_ = TFaultOp::Write;
  TFaultKind kind_ = TFaultKind::IoError;
  int lastErrno_ = 0;
};

}  // namespace quillon::testing

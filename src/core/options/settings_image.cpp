/*
 * Keeps one shared image per settings file and merges this process's changes into the file on
 * commit. Of loads an image once and then hands the same object to each caller. Write and
 * EraseSection change that image and also log the change in order; Commit replays the log on a
 * freshly read copy, which then becomes the image. A mutex orders the threads of this process and
 * a file lock orders the processes, and the mutex is taken first.
 */
#include "core/options/settings_image.h"

#include "core/utils/encodings.h"
#include "core/utils/ini/mem_ini_file.h"
#include "core/utils/product_files.h"
#include "platform/file_mutex.h"
#include "platform/make_folders.h"

namespace quillon {

namespace {

struct TImages {
  std::mutex Mutex;  // guards only the making and forgetting of the images
  std::shared_ptr<TSettingsImage> User;
  std::shared_ptr<TSettingsImage> Machine;
  TSettingsLockTimeouts Timeouts;
};

TImages& Images() {
  static TImages* images = new TImages;  // stores released by static objects may still commit
  return *images;
}

std::unique_ptr<TMemIniFile> LoadIni(const std::string& fileName) {
  auto ini = std::make_unique<TMemIniFile>(fileName, &TEncoding::Utf8());
  ini->SetAutoSave(false);
  return ini;
}

}  // namespace

std::shared_ptr<TSettingsImage> TSettingsImage::Of(TKWOptionType type) {
  TImages& images = Images();
  std::lock_guard guard(images.Mutex);
  std::shared_ptr<TSettingsImage>& slot = type == ktMachine ? images.Machine : images.User;
  if (slot) return slot;

  const std::string fileName = type == ktMachine ? GetProductIniFileName() : GetProductUserIniFileName();
  // The machine's file is shared by every user, so its lock is too.
  const TLockScope scope = type == ktMachine ? TLockScope::Machine : TLockScope::User;
  TFileMutex lock;
  lock.SetTimeout(type == ktMachine ? images.Timeouts.MachineLoad : images.Timeouts.UserLoad);
  lock.SetScope(scope);
  lock.Acquire(fileName);
  // A folder that cannot be made shows when the file is committed; reading finds no file.
  MakeFolders(fileName.substr(0, fileName.rfind('/')));
  // Assigned last: an exception from the lock or the load leaves the slot empty, which is what
  // lets a later call try again.
  slot = std::make_shared<TSettingsImage>(fileName, LoadIni(fileName), scope);
  return slot;
}

// Drops only the shared references. A store that still holds an image keeps it alive and can
// commit it, while the next Of loads a new one.
void TSettingsImage::ResetAll() {
  TImages& images = Images();
  std::lock_guard guard(images.Mutex);
  images.User.reset();
  images.Machine.reset();
}

TSettingsLockTimeouts& TSettingsImage::LockTimeouts() { return Images().Timeouts; }

TSettingsImage::TSettingsImage(std::string fileName, std::unique_ptr<TMemIniFile> ini, TLockScope lockScope)
    : fileName_(std::move(fileName)), lockScope_(lockScope), ini_(std::move(ini)) {}

TSettingsImage::~TSettingsImage() = default;

void TSettingsImage::Write(std::string_view section, std::string_view name,
                           const std::function<void(TMemIniFile&)>& write) {
  std::lock_guard guard(mutex_);
  write(*ini_);
  // Read back after the write, so the log holds the stored text whatever type was written, and
  // Commit can replay it with WriteString alone.
  pending_.push_back(TChange{false, std::string(section), std::string(name), ini_->ReadString(section, name, "")});
}

void TSettingsImage::EraseSection(std::string_view section) {
  std::lock_guard guard(mutex_);
  ini_->EraseSection(section);
  // Logged in order with the writes: on replay a value written after the erase survives, one
  // written before it goes.
  pending_.push_back(TChange{true, std::string(section), {}, {}});
}

void TSettingsImage::Commit() {
  std::lock_guard guard(mutex_);
  TFileMutex lock;
  lock.SetTimeout(LockTimeouts().Commit);
  lock.SetScope(lockScope_);
  lock.Acquire(fileName_);
  std::unique_ptr<TMemIniFile> current = LoadIni(fileName_);
  for (const TChange& change : pending_) {
    if (change.Erase) {
      current->EraseSection(change.Section);
    } else {
      current->WriteString(change.Section, change.Name, change.Value);
    }
  }
  current->UpdateFile();
  // Image and log change only once the file is written, so an exception from a step above leaves
  // both as they were.
  ini_ = std::move(current);
  pending_.clear();
}

}  // namespace quillon

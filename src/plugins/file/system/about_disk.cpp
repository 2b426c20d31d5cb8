#include "plugins/file/system/about_disk.h"

#include <mntent.h>
#include <stdio.h>
#include <sys/statvfs.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "core/utils/ini/ini_file.h"
#include "core/utils/product_files.h"

namespace quillon {

namespace {

bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }

TDriveType TypeOfFileSystem(std::string_view type) {
  static constexpr std::array<std::string_view, 9> kNetwork = {"nfs", "nfs4", "cifs", "smb3", "smbfs",
                                                               "fuse.sshfs", "9p", "afs", "ncpfs"};
  static constexpr std::array<std::string_view, 2> kDisc = {"iso9660", "udf"};
  static constexpr std::array<std::string_view, 2> kMemory = {"tmpfs", "ramfs"};
  for (std::string_view name : kNetwork) {
    if (type == name) return dtNetwork;
  }
  for (std::string_view name : kDisc) {
    if (type == name) return dtCDROM;
  }
  for (std::string_view name : kMemory) {
    if (type == name) return dtRAM;
  }
  return dtFixed;
}

// The type of the mount that holds path: the longest mount point that is path or a folder above it.
std::string MountTypeOf(const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> table(::setmntent("/proc/self/mounts", "r"), ::endmntent);
  if (!table) return {};
  std::string best;
  std::string type;
  mntent entry{};
  std::array<char, 4096> buffer{};
  while (::getmntent_r(table.get(), &entry, buffer.data(), int(buffer.size())) != nullptr) {
    const std::string point = entry.mnt_dir;
    const bool holds = point == "/" || path == point ||
                       (path.compare(0, point.size(), point) == 0 && path.size() > point.size() && path[point.size()] == '/');
    if (holds && point.size() >= best.size()) {
      best = point;
      type = entry.mnt_type;
    }
  }
  return type;
}

}  // namespace

std::string DriveFolder(char letter) {
  TIniFile ini(GetProductIniFileName());
  return ini.ReadString("Drives", std::string(1, letter), letter == 'C' ? "/" : "");
}

TAboutDisk::TAboutDisk() { SetDisk('C'); }

void TAboutDisk::SetDisk(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
  if (!IsLetter(letter)) return;
  disk_ = letter;
  serialNumber_ = 0;
  volumeLabel_.clear();
  fileSystem_.clear();
  driveType_ = dtNoDrive;
  diskSize_ = -1;
  diskFree_ = -1;
  const std::string folder = DriveFolder(letter);
  if (!folder.empty()) Read(folder);
}

std::string TAboutDisk::SerialNumberStr() const {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (int shift = 28; shift >= 0; shift -= 4) {
    text += kDigits[(serialNumber_ >> shift) & 0xF];
    if (shift == 16) text += '-';
  }
  return text;
}

void TAboutDisk::Read(const std::string& folder) {
  struct statvfs info {};
  if (::statvfs(folder.c_str(), &info) != 0) return;
  diskSize_ = int64_t(info.f_blocks) * int64_t(info.f_frsize);
  diskFree_ = int64_t(info.f_bavail) * int64_t(info.f_frsize);
  serialNumber_ = uint32_t(info.f_fsid);
  char resolved[PATH_MAX];
  fileSystem_ = MountTypeOf(::realpath(folder.c_str(), resolved) ? std::string(resolved) : folder);
  driveType_ = TypeOfFileSystem(fileSystem_);
}

}  // namespace quillon

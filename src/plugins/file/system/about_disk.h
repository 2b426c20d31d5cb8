// What a drive letter stands for here: a folder the machine settings map it to (C is "/" by
// default), read with statvfs and the mount table. Assigning the letter reads everything.
#pragma once

#include <cstdint>
#include <string>

#include "core/base/reflection/enum_info.h"

namespace quillon {

QUILLON_ENUM(TDriveType, dtUnknown, dtNoDrive, dtFloppy, dtFixed, dtNetwork, dtCDROM, dtRAM)

// The folder the machine settings map a drive letter to: section "Drives" of the machine's
// settings file, a letter per key ("D=/srv/data"); C is "/" unless set. Empty when unmapped.
std::string DriveFolder(char letter);

class TAboutDisk {
 public:
  // Reads drive C.
  TAboutDisk();

  char Disk() const { return disk_; }
  // Upper-cased first; a character outside A to Z changes nothing.
  void SetDisk(char letter);

  // The file-system ID's low 32 bits.
  uint32_t SerialNumber() const { return serialNumber_; }
  // "1A2B-3C4D": the high 16 bits first.
  std::string SerialNumberStr() const;
  // There is no volume label here: always empty.
  std::string VolumeLabel() const { return volumeLabel_; }
  // The mount table's type of the file system that holds the folder ("ext4", "tmpfs", ...).
  std::string FileSystem() const { return fileSystem_; }
  TDriveType DriveType() const { return driveType_; }
  // Bytes; -1 when the drive cannot be read.
  int64_t DiskSize() const { return diskSize_; }
  int64_t DiskFree() const { return diskFree_; }

 private:
  void Read(const std::string& folder);

  char disk_ = 0;
  uint32_t serialNumber_ = 0;
  std::string volumeLabel_;
  std::string fileSystem_;
  TDriveType driveType_ = dtNoDrive;
  int64_t diskSize_ = -1;
  int64_t diskFree_ = -1;
};

}  // namespace quillon

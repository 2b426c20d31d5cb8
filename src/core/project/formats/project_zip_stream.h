// The zip container of compressed projects: one deflated entry holding the project's text,
// protected with the archive password when the project has an edit password.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/exception.h"
#include "core/base/interface.h"

namespace quillon {

class TStream;

// An archive that cannot be opened or unpacked: not a zip archive, cut short, a wrong
// password, an entry past the size limit. The message names the file.
QUILLON_DECLARE_EXCEPTION(EProjectArchiveError, Exception);

// The entry every new archive holds.
inline constexpr std::string_view kProjectArchiveEntry = "project.kwp8";

class IKWProjectZipStream : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{7D637D86-3139-4DA1-842C-3D07C7585D82}";
  // Packs the whole source as kProjectArchiveEntry into a new archive beside the file, then
  // renames it over the file. False, with the file untouched, when packing fails.
  virtual bool WriteArchive(const std::string& archiveFileName, TStream& source, bool protect) = 0;
  // Unpacks the named entry (any case), or the archive's first entry when there is no such
  // entry or it is empty, into the destination from its start. False for an archive without
  // entries; EProjectArchiveError for a broken one.
  virtual bool ReadArchive(const std::string& archiveFileName, std::string_view entryName, TStream& destination) = 0;
};

class TKWProjectZipToStream : public IKWProjectZipStream {
 public:
  bool WriteArchive(const std::string& archiveFileName, TStream& source, bool protect) override;
  bool ReadArchive(const std::string& archiveFileName, std::string_view entryName, TStream& destination) override;
};

std::shared_ptr<IKWProjectZipStream> NewProjectZipStream();

// The entry ReadArchive would unpack, as a stream that inflates it as it is read, so a reader
// that refuses an entry from its first bytes never unpacks the rest. It reads forward only (a
// seek may only name the position it stands at) and is empty for an archive without entries.
std::unique_ptr<TStream> OpenProjectArchiveEntry(const std::string& archiveFileName, std::string_view entryName);

}  // namespace quillon

/*
 * Loads projects by handing the stream to the parser of each format. File loading opens a stream
 * and passes it to the virtual LoadFromStream, so a format only has to supply the latter. The zip
 * reader differs in that it takes its stream from an archive entry.
 */
#include "core/project/formats/project_readers.h"

#include "core/base/exception.h"
#include "core/base/stream.h"
#include "core/contracts/project_interface.h"
#include "core/project/formats/dsl_reader.h"
#include "core/project/formats/project_file_version.h"
#include "core/project/formats/project_zip_stream.h"
#include "core/project/formats/xml_reader.h"

namespace quillon {

// Relies on the version enumerators being declared from oldest to newest.
bool TVersionedProjectReader::GetIsModified() const {
  return static_cast<int>(version_) < static_cast<int>(cCurrentProjectFileVersion);
}

std::shared_ptr<IKWProject> TVersionedProjectReader::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead);
  return LoadFromStream(stream);
}

std::shared_ptr<IKWProject> TDSLProjectReader::LoadFromStream(TStream& stream) {
  return TDSLReaderFactory::CreateReader()->LoadFromStream(stream);
}

std::shared_ptr<IKWProject> TXMLProjectReader::LoadFromStream(TStream& stream) {
  TXMLReader reader;
  if (!reader.LoadFromStream(stream)) throw Exception("Error reading the project file: " + reader.GetErrorString());
  // Null when the root object read is not a project.
  return std::dynamic_pointer_cast<IKWProject>(reader.Deserialize(nullptr));
}

std::shared_ptr<IKWProject> TZipProjectReader::LoadFromFile(const std::string& fileName) {
  const auto entry = OpenProjectArchiveEntry(fileName, ProjectArchiveEntryName(inner_->GetProjectVersion()));
  return LoadFromStream(*entry);
}

// Expects content that is already unpacked; only LoadFromFile opens an archive.
std::shared_ptr<IKWProject> TZipProjectReader::LoadFromStream(TStream& stream) { return inner_->LoadFromStream(stream); }

}  // namespace quillon

/*
 * Picks a reader or writer from the lower-cased extension alone, without opening the file. Reading
 * goes through the version first, because older versions share one reader, while writing matches
 * the extension directly. Compressed formats are built by wrapping a plain reader or writer in a
 * zip one.
 */
#include "core/project/formats/project_file_factories.h"

#include "core/base/exception.h"
#include "core/project/formats/project_file_version.h"
#include "core/project/formats/project_readers.h"
#include "core/project/formats/project_writers.h"
#include "core/project/formats/qlxml_project_writer.h"

namespace quillon {

std::shared_ptr<IProjectReader> TProjectReaderFactory::CreateReader(const std::string& fileName) {
  const std::string extension = ProjectFileExtension(fileName);
  bool compressed = false;
  TProjectFileType fileType = TProjectFileType::dsl;
  const TProjectFileVersion version = GetProjectVersion(extension, compressed, fileType);
  if (version != TProjectFileVersion::tq5) {
    std::shared_ptr<IProjectReader> reader = std::make_shared<TQLXMLProjectReader>(version);
    // The wrapper keeps the version of the reader inside: ".tqz3" gives a zip reader around a
    // compact-XML reader of version 3.
    if (compressed) reader = std::make_shared<TZipProjectReader>(reader);
    return reader;
  }
  if (extension == ".tqp5") return std::make_shared<TDSLProjectReader>(version);
  if (extension == ".tqx5") return std::make_shared<TXMLProjectReader>(version);
  if (extension == ".tqz5") return std::make_shared<TZipProjectReader>(std::make_shared<TDSLProjectReader>(version));
  // Reached by extensions that count as version 5 but have no reader, such as ".tqp7".
  throw Exception("Invalid project file format");
}

std::shared_ptr<IProjectWriter> TProjectWriterFactory::CreateWriter(const std::string& fileName) {
  const std::string extension = ProjectFileExtension(fileName);
  if (extension == ".tqz5") return std::make_shared<TCompressedProjectWriter>(std::make_shared<TDSLProjectWriter>());
  if (extension == ".tqx5") return std::make_shared<TXMLProjectWriter>();
  if (extension == ".tqp5") return std::make_shared<TDSLProjectWriter>();
  if (extension == ".qlxml") return std::make_shared<TQLXMLProjectWriter>();
  throw Exception("Invalid project file format");
}

}  // namespace quillon

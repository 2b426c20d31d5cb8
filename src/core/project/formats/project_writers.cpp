/*
 * Sends a project through the text or XML writer to a file or stream, and builds archives by first
 * writing the inner format into memory. The text writer's methods report true whenever they
 * return, whereas the XML and zip writers pass failures on as false.
 */
#include "core/project/formats/project_writers.h"

#include "core/base/exception.h"
#include "core/base/stream.h"
#include "core/contracts/project_interface.h"
#include "core/project/formats/dsl_writer.h"
#include "core/project/formats/project_zip_stream.h"
#include "core/project/formats/xml_writer.h"

namespace quillon {

// A dot counts only after the last slash: "a/b.tqp5" with ".tqx5" gives "a/b.tqx5", but
// "v1.2/build" keeps its folder name whole and becomes "v1.2/build.tqx5".
std::string ChangeProjectFileExtension(const std::string& fileName, std::string_view extension) {
  const std::size_t slash = fileName.find_last_of("/\\");
  const std::size_t dot = fileName.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? fileName.substr(0, dot) : fileName) + std::string(extension);
}

bool TDSLProjectWriter::WriteToFile(const std::shared_ptr<IKWProject>& project, const std::string& fileName,
                                    TEncodingType encoding) {
  // The result is not looked at here, so a failure reaches the caller only as an exception.
  TDSLWriterFactory::CreateWriter()->WriteToFile(project, fileName, encoding);
  return true;
}

bool TDSLProjectWriter::WriteToStream(const std::shared_ptr<IKWProject>& project, TStream& stream, bool,
                                      TEncodingType encoding) {
  TDSLWriterFactory::CreateWriter()->WriteToStream(project, stream, encoding);
  return true;
}

bool TXMLProjectWriter::WriteToFile(const std::shared_ptr<IKWProject>& project, const std::string& fileName,
                                    TEncodingType encoding) {
  TXMLWriter writer;
  // A document cut short by a failure is never written over the file.
  if (!writer.WriteProject(project)) return false;
  writer.SetPrettyFormat(true);
  return writer.WriteToFile(ChangeProjectFileExtension(fileName, ".tqx5"), encoding);
}

bool TXMLProjectWriter::WriteToStream(const std::shared_ptr<IKWProject>& project, TStream& stream, bool prettyFormat,
                                      TEncodingType encoding) {
  TXMLWriter writer;
  if (!writer.WriteProject(project)) return false;
  writer.SetPrettyFormat(prettyFormat);
  // Output starts at the beginning of the stream, wherever the caller left its position; the text
  // writer above does not move it.
  stream.SetPosition(0);
  return writer.WriteToStream(stream, encoding);
}

bool TCompressedProjectWriter::WriteToFile(const std::shared_ptr<IKWProject>& project, const std::string& fileName,
                                           TEncodingType encoding) {
  TMemoryStream packed;
  // The content is complete in memory before the archive is touched, so a failure here leaves the
  // target file alone.
  if (!inner_->WriteToStream(project, packed, false, encoding)) return false;
  // Writing left the position at the end; without this rewind the archive would be given nothing
  // to read from there.
  packed.SetPosition(0);
  return NewProjectZipStream()->WriteArchive(fileName, packed, !project->GetEditPassword().empty());
}

}  // namespace quillon

#include "core/project/formats/qlxml_project_writer.h"

#include "core/base/stream.h"
#include "core/contracts/project_interface.h"
#include "core/serialization/qlxml_writer.h"

namespace quillon {
namespace {

// The document of the whole project, or false when an object could not be written.
bool WriteProject(TQLXMLWriter& writer, const std::shared_ptr<IKWProject>& project) {
  // A file must never hold a secret in the clear.
  writer.SetSecretsAlgorithm(project->GetCryptoAlgorithm());
  return writer.WriteRootObject(std::dynamic_pointer_cast<ISerializable>(project));
}

}  // namespace

bool TQLXMLProjectWriter::WriteToFile(const std::shared_ptr<IKWProject>& project, const std::string& fileName,
                                      TEncodingType) {
  TQLXMLWriter writer;
  if (!WriteProject(writer, project)) return false;
  writer.SetPrettyFormat(true);
  return writer.SaveFile(fileName);
}

bool TQLXMLProjectWriter::WriteToStream(const std::shared_ptr<IKWProject>& project, TStream& stream, bool prettyFormat,
                                        TEncodingType) {
  TQLXMLWriter writer;
  if (!WriteProject(writer, project)) return false;
  writer.SetPrettyFormat(prettyFormat);
  stream.SetPosition(0);
  return writer.SaveToStream(stream);
}

}  // namespace quillon

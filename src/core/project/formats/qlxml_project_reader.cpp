// The reader of projects of versions 1 to 4 (declared with the other readers).
#include "core/project/formats/legacy_document.h"
#include "core/project/formats/project_readers.h"
#include "core/project/formats/project_upgrade.h"

#include "core/base/exception.h"
#include "core/contracts/project_interface.h"
#include "core/serialization/qlxml_reader.h"
#include "core/xml/xml_document.h"

namespace quillon {

std::shared_ptr<IKWProject> TQLXMLProjectReader::LoadFromStream(TStream& stream) {
  std::shared_ptr<TXmlDocument> document;
  switch (GetProjectVersion()) {
    case TProjectFileVersion::tq1:
    case TProjectFileVersion::tq2:
      document = LoadLegacyDocument(stream);
      RenameVariableTypeProperties(*document);
      ConvertGlobalScripts(*document);
      break;
    case TProjectFileVersion::tq3:
      document = LoadLegacyDocument(stream);
      RenameVariableTypeProperties(*document);
      break;
    case TProjectFileVersion::tq4:
      document = LoadLegacyDocument(stream);
      break;
    default:
      throw Exception("Cannot load TQ5 project using TQLXMLProjectReader");
  }

  TQLXMLReader reader;
  reader.LoadFromXMLDoc(document);
  std::shared_ptr<ISerializable> read;
  reader.ReadRootObject(nullptr, nullptr, read);
  auto project = std::dynamic_pointer_cast<IKWProject>(read);
  if (!project) throw Exception("The project file holds no project object");
  return UpgradeTo8(project);
}

std::shared_ptr<IKWProject> TQLXMLProjectReader::UpgradeTo8(const std::shared_ptr<IKWProject>& project) {
  return quillon::UpgradeTo8(project);
}

}  // namespace quillon

#include "core/project/formats/project_file_writer_install.h"

#include "core/actions/ide/project_file_writer.h"
#include "core/project/formats/project_file_factories.h"
#include "core/project/formats/project_writer.h"
#include "core/serialization/serialization_registry.h"

namespace quillon {

void InstallProjectFileWriter() {
  SetProjectFileWriter([](const std::shared_ptr<IKWProject>& project, const std::string& fileName) {
    return TProjectWriterFactory::CreateWriter(fileName)->WriteToFile(project, fileName, GetDefaultFileEncoding());
  });
}

}  // namespace quillon

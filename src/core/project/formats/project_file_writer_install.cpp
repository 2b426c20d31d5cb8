#include "core/project/formats/project_file_writer_install.h"

#include "core/actions/ide/project_file_writer.h"
#include "core/project/formats/project_file_factories.h"
#include "core/project/formats/project_writer.h"
#include "core/project/project_proxy.h"
#include "core/serialization/serialization_registry.h"

namespace quillon {

void InstallProjectFileWriter() {
  SetProjectFileWriter([](const std::shared_ptr<IKWProject>& running, const std::string& fileName) {
    // A proxy stands in for its project during a part of a run; the file holds the project.
    auto project = running;
    while (auto proxy = std::dynamic_pointer_cast<IKWProjectProxy>(project)) project = proxy->RootProject();
    return TProjectWriterFactory::CreateWriter(fileName)->WriteToFile(project, fileName, GetDefaultFileEncoding());
  });
}

}  // namespace quillon

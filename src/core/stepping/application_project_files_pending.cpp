// Loading and saving the project file need the project readers and writers by extension;
// until they are part of the engine, both say so.
#include <filesystem>

#include "core/stepping/application.h"

namespace quillon {

bool TKWApplication::LoadProject(const std::string& fileName, TProjectLogMode, const std::shared_ptr<IKWApplicationInstance>&,
                                 bool, const TDBProgressCallback&) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(fileName, error)) {
    throw Exception("File : " + fileName + " - does not exist!");
  }
  throw EKWProjectLoadException("Project files cannot be read in this build: " + fileName);
}

bool TKWApplication::SaveProject(const std::string& fileName, bool) {
  throw Exception("Project files cannot be written in this build: " + fileName);
}

}  // namespace quillon

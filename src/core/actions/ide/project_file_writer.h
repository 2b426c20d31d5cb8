// How Save Project writes a project file without knowing the file formats: the project model
// installs the writer at start-up.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace quillon {

class IKWProject;

// Writes the project to fileName in the format its extension names; true when written.
// Raises when the extension names no format it writes.
using TProjectFileWriter = std::function<bool(const std::shared_ptr<IKWProject>& project, const std::string& fileName)>;

void SetProjectFileWriter(TProjectFileWriter writer);
// Empty until the project model installed one.
TProjectFileWriter GetProjectFileWriter();

}  // namespace quillon

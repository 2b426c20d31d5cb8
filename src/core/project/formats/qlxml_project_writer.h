// Writes a project in the compact XML format of older versions, on request (".qlxml"), with
// its secrets enciphered under the project's own algorithm.
#pragma once

#include <memory>
#include <string>

#include "core/project/formats/project_writer.h"

namespace quillon {

// False, with nothing written, when the project cannot be written or the file not saved.
// The document declares the process-wide file encoding; the encoding argument is not used.
class TQLXMLProjectWriter : public IProjectWriter {
 public:
  bool WriteToFile(const std::shared_ptr<IKWProject>& project, const std::string& fileName,
                   TEncodingType encoding) override;
  bool WriteToStream(const std::shared_ptr<IKWProject>& project, TStream& stream, bool prettyFormat,
                     TEncodingType encoding) override;
};

}  // namespace quillon

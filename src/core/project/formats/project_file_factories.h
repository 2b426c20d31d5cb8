// Hand out the reader or the writer of a project file by its extension (any case).
#pragma once

#include <memory>
#include <string>

namespace quillon {

class IProjectReader;
class IProjectWriter;

struct TProjectReaderFactory {
  // Versions 1 to 4 (and names without a known extension) are compact XML; of version 5 only
  // ".tqp5", ".tqx5" and ".tqz5"; others raise "Invalid project file format".
  static std::shared_ptr<IProjectReader> CreateReader(const std::string& fileName);
};

struct TProjectWriterFactory {
  // ".tqp5", ".tqx5", ".tqz5" and ".qlxml"; any other name raises "Invalid project file
  // format", so a project is never saved under a name that would read back in another format.
  static std::shared_ptr<IProjectWriter> CreateWriter(const std::string& fileName);
};

}  // namespace quillon

// The interface every project reader offers: the version it reads and whether what it read
// counts as modified, and the load from a file or a stream.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"
#include "core/types/project_types.h"

namespace quillon {

class IKWProject;
class TStream;

class IProjectReader : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{E68DCAE2-1738-4FB4-9C20-5276735DC2C5}";
  // True when the project came from a format older than the current one.
  virtual bool GetIsModified() const = 0;
  virtual TProjectFileVersion GetProjectVersion() const = 0;
  virtual std::shared_ptr<IKWProject> LoadFromFile(const std::string& fileName) = 0;
  virtual std::shared_ptr<IKWProject> LoadFromStream(TStream& stream) = 0;
};

}  // namespace quillon

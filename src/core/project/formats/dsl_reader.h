// Reads a text-format project from a stream or a file into a new project object, turning the
// parser's errors into one exception.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/interface.h"
#include "core/project/formats/dropped_value.h"
#include "core/project/formats/ignored_property.h"
#include "core/project/formats/read_object.h"

namespace quillon {

class IKWProject;
class TStream;

class IDSLReader : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{D2B4B21A-B401-45D0-A02F-9B4C492AB291}";
  // From the stream's position to its end, decoded as DecodeProjectText says.
  virtual std::shared_ptr<IKWProject> LoadFromStream(TStream& stream) = 0;
  virtual std::shared_ptr<IKWProject> LoadFromFile(const std::string& fileName) = 0;
};

// Raises "Error parsing project. Errors Reported: " with every error found, and passes on
// what the objects or the registry raise.
class TDSLReader : public IDSLReader {
 public:
  std::shared_ptr<IKWProject> LoadFromStream(TStream& stream) override;
  std::shared_ptr<IKWProject> LoadFromFile(const std::string& fileName) override;
  // Told of each member the reads ignore because its object has no property of that name.
  void SetOnIgnoredProperty(TIgnoredPropertyProc value) {
    onIgnoredProperty_ = std::move(value);
  }
  // Told of each object below the project once it is read, with its header's line.
  void SetOnObjectRead(TObjectReadProc value) { onObjectRead_ = std::move(value); }
  // Told of each value dropped because its property cannot take it; without one, the
  // process's listener (SetDroppedValueListener) is told.
  void SetOnDroppedValue(TDroppedValueProc value) { onDroppedValue_ = std::move(value); }

 private:
  TIgnoredPropertyProc onIgnoredProperty_;
  TObjectReadProc onObjectRead_;
  TDroppedValueProc onDroppedValue_;
};

struct TDSLReaderFactory {
  static std::shared_ptr<IDSLReader> CreateReader();
};

}  // namespace quillon

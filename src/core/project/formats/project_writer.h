// The interface every project writer offers: a whole project into a file or a stream.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/encoding_type.h"
#include "core/base/interface.h"

namespace quillon {

class IKWProject;
class TStream;

class IProjectWriter : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{62188C83-656F-4032-A58B-CEA2200FDC7F}";
  // True when the file was written; a failure leaves an existing file as it was.
  virtual bool WriteToFile(const std::shared_ptr<IKWProject>& project, const std::string& fileName,
                           TEncodingType encoding) = 0;
  virtual bool WriteToStream(const std::shared_ptr<IKWProject>& project, TStream& stream, bool prettyFormat,
                             TEncodingType encoding) = 0;
};

}  // namespace quillon

// A memory stream holding a copy of another stream's whole content.
#pragma once

#include "core/base/stream.h"

namespace quillon {

class TQuillonMemoryStream : public TMemoryStream {
 public:
  // Copies source from its start; source's position is the same afterwards, and the copy's
  // position is at its start.
  explicit TQuillonMemoryStream(TStream& source);
};

}  // namespace quillon

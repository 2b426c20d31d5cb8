#include "core/utils/quillon_memory_stream.h"

namespace quillon {

TQuillonMemoryStream::TQuillonMemoryStream(TStream& source) {
  const int64_t position = source.Position();
  try {
    CopyFrom(source, 0);
  } catch (...) {
    source.SetPosition(position);
    throw;
  }
  source.SetPosition(position);
  SetPosition(0);
}

}  // namespace quillon

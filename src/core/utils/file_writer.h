// Writes whole text files in an encoding, replacing the old file only once the new one is
// complete.
#pragma once

#include <string>
#include <string_view>

#include "core/base/stream.h"

namespace quillon {

class TEncoding;

// Without an encoding, text is written in UTF-16 LE. With writeBOM set, the encoding's
// byte-order mark (if it has one) comes first. The bytes go to a temporary file beside the
// target, which then replaces it (see TAtomicFile); a failure leaves the old file as it was
// and raises EStreamError naming the file.
//
// fmCreate creates or replaces the file; fmOpenWrite and fmOpenReadWrite replace a file that
// must exist; fmOpenRead refuses to write.
class TFileWriter {
 public:
  TFileWriter() = delete;

  static void SaveToFile(const std::string& fileName, std::string_view text, bool writeBOM,
                         const TEncoding* encoding);
  static void SaveToFile(const std::string& fileName, std::string_view text, TFileMode mode, bool writeBOM,
                         const TEncoding* encoding);

  // The whole content of source, from its start, copied byte for byte after the mark: it is
  // not re-encoded; the encoding only selects the mark.
  static void SaveToFile(const std::string& fileName, TStream& source, bool writeBOM, const TEncoding* encoding);
  static void SaveToFile(const std::string& fileName, TStream& source, TFileMode mode, bool writeBOM,
                         const TEncoding* encoding);
};

}  // namespace quillon

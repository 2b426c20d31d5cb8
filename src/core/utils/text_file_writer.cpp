/*
 * Builds the complete content in memory before the single write, so an exception while encoding
 * leaves the target file untouched.
 */
#include "core/utils/text_file_writer.h"

#include "core/utils/encodings.h"
#include "platform/atomic_file.h"

namespace quillon {

void WriteTextFile(const std::string& fileName, std::string_view utf8, const TEncoding& encoding, bool writeBOM) {
  std::string bytes(writeBOM ? encoding.Preamble() : std::string_view());
  encoding.Encode(utf8, bytes);
  WriteFileAtomically(fileName, bytes, 0666, TLinkAtPath::Follow);
}

}  // namespace quillon

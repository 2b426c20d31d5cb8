/*
 * Saves text or a stream's bytes as a whole file by building the replacement under a temporary
 * name and swapping it in as the last step. The public overloads differ only in the default mode
 * and in the callable that writes the content. One shared routine checks the mode, picks the
 * encoding, writes the optional mark and then the content, and commits; an exception before the
 * commit skips it.
 */
#include "core/utils/file_writer.h"

#include <sys/stat.h>

#include <cerrno>

#include "core/base/errno_text.h"
#include "core/base/exception.h"
#include "core/utils/encodings.h"
#include "platform/atomic_file.h"

namespace quillon {

namespace {

// Refuses the modes that may not write, or that need an existing file which is missing.
void CheckMode(const std::string& fileName, TFileMode mode) {
  if (mode == fmCreate) return;
  if (mode == fmOpenRead) throw EStreamError("Stream write error");
  struct stat info;
  // stat follows links, so a link whose target is gone counts as missing here too.
  if (::stat(fileName.c_str(), &info) != 0) {
    ThrowFileError<EStreamError>("Cannot open file", fileName, errno);
  }
}

template <class WriteContent>
void Replace(const std::string& fileName, TFileMode mode, bool writeBOM, const TEncoding* encoding,
             WriteContent writeContent) {
  CheckMode(fileName, mode);
  const TEncoding& chosen = encoding != nullptr ? *encoding : TEncoding::Utf16();
  TAtomicFile replacement(fileName, TLinkAtPath::Follow);
  try {
    // The stream lives only inside the try block, so it is closed before Commit puts the file in
    // place.
    TFileStream stream(replacement.TemporaryName(), fmOpenWrite);
    if (writeBOM) stream.WriteBuffer(chosen.Preamble().data(), chosen.Preamble().size());
    writeContent(stream, chosen);
  } catch (EStreamError& e) {
    // The user knows the file, not the temporary name beside it.
    std::string message = e.Message();
    const std::size_t at = message.find(replacement.TemporaryName());
    if (at != std::string::npos) message.replace(at, replacement.TemporaryName().size(), fileName);
    e.SetMessage(std::move(message));
    // Rethrows the same object, so the edited message travels with the exception's own type.
    throw;
  }
  replacement.Commit();
}

}  // namespace

void TFileWriter::SaveToFile(const std::string& fileName, std::string_view text, bool writeBOM,
                             const TEncoding* encoding) {
  SaveToFile(fileName, text, fmCreate, writeBOM, encoding);
}

void TFileWriter::SaveToFile(const std::string& fileName, std::string_view text, TFileMode mode, bool writeBOM,
                             const TEncoding* encoding) {
  Replace(fileName, mode, writeBOM, encoding, [text](TStream& stream, const TEncoding& chosen) {
    const std::string bytes = chosen.Encode(text);
    stream.WriteBuffer(bytes.data(), bytes.size());
  });
}

void TFileWriter::SaveToFile(const std::string& fileName, TStream& source, bool writeBOM,
                             const TEncoding* encoding) {
  SaveToFile(fileName, source, fmCreate, writeBOM, encoding);
}

void TFileWriter::SaveToFile(const std::string& fileName, TStream& source, TFileMode mode, bool writeBOM,
                             const TEncoding* encoding) {
  // The 0 asks CopyFrom for everything from the start, whatever position the source is at.
  Replace(fileName, mode, writeBOM, encoding,
          [&source](TStream& stream, const TEncoding&) { stream.CopyFrom(source, 0); });
}

}  // namespace quillon

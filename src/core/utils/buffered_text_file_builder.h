// Writes a large text file piece by piece in one encoding through a big write window, as the
// log exports do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"
#include "core/base/stream.h"

namespace quillon {

class TEncoding;

class IBufferedTextFileBuilder : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{A68FE488-7056-47F3-9638-FCFFDD86AF51}";

  // The text's bytes in the builder's encoding; WriteLine adds a line break (LF).
  virtual void Write(std::string_view text) = 0;
  virtual void WriteLine(std::string_view text) = 0;
  // One Unicode character.
  virtual void WriteChar(char32_t character) = 0;
  // Nothing written after the byte-order mark.
  virtual bool IsEmpty() = 0;
  virtual std::string GetFileName() = 0;
  // The size while open; after Close, the size at closing.
  virtual int64_t GetFileSize() = 0;
  virtual int64_t GetPosition() = 0;
  virtual void SetPosition(int64_t position) = 0;
  // Writes pending bytes to the file and records the size; nothing after Close.
  virtual void Flush() = 0;
  // Flushes, records the size and closes the file; nothing when already closed.
  virtual void Close() = 0;
};

// Creates the builder over fileName and writes the encoding's byte-order mark, if it has one and
// writePreamble is set. Without an encoding the ANSI code page is used. The file is written under
// a temporary name beside it and takes its name at Close (see TAtomicFile), so an existing file
// stays whole until the new one is complete, and a builder released unclosed (an export that
// failed or was stopped) leaves neither; fmCreate creates or replaces, other modes need an
// existing file. IsEmpty, GetPosition, SetPosition and the writes raise EStreamError "File is
// Closed!" after Close. With deleteOnClose, releasing the last reference deletes the file.
std::shared_ptr<IBufferedTextFileBuilder> CreateBufferedTextFileBuilder(const std::string& fileName, TFileMode mode,
                                                                         std::size_t bufferSize, bool deleteOnClose,
                                                                         const TEncoding* encoding,
                                                                         bool writePreamble = true);

}  // namespace quillon

// Failures of the disc layer: each carries the 32-bit result code that the disc actions compare
// with and turn into text, as the recorder interfaces report their errors.
#pragma once

#include <cstdint>
#include <string>

#include "core/base/exception.h"

namespace quillon {

// A name already present in a folder of an image (compared without case).
inline constexpr uint32_t kDiscErrorDuplicateName = 0xC0AAB112;
// Some other rule of the image was broken: a bad name, a missing folder, an image too big.
inline constexpr uint32_t kDiscErrorInvalidParameter = 0x80070057;
// The image writer failed or was cancelled.
inline constexpr uint32_t kDiscErrorImageWrite = 0xC0AAB101;
inline constexpr uint32_t kDiscErrorCanceled = 0xC0AA0002;
// The recorder's own failures, with the texts the disc actions show for them.
inline constexpr uint32_t kDiscErrorNoMedia = 0xC0AA0202;
inline constexpr uint32_t kDiscErrorNotErasable = 0x80AA0904;
inline constexpr uint32_t kDiscErrorImageTooLarge = 0xC0AA0404;
// Any other failure of a recorder; the message is the recorder library's own.
inline constexpr uint32_t kDiscErrorRecorder = 0x80004005;

class EDiscError : public Exception {
 public:
  EDiscError(uint32_t code, const std::string& message) : Exception(message), code_(code) {}
  uint32_t Code() const { return code_; }

 private:
  uint32_t code_;
};

// Raises the code with its text, as the disc actions show it.
[[noreturn]] void RaiseDiscError(uint32_t code);
// The code's text; the recorder library's own message for a failure without a code of its own.
std::string DiscErrorText(const EDiscError& error);

}  // namespace quillon

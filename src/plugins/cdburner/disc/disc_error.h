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

class EDiscError : public Exception {
 public:
  EDiscError(uint32_t code, const std::string& message) : Exception(message), code_(code) {}
  uint32_t Code() const { return code_; }

 private:
  uint32_t code_;
};

}  // namespace quillon

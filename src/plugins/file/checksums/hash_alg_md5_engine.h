// MD5 through the routines callers know (init, update, final over one context), computed by
// the system's cryptography library, whose code is tuned for the processor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace quillon {

struct TMD5Context;

// One digest in progress; the library's context is owned here.
struct MD5_CTX {
  MD5_CTX();
  ~MD5_CTX();
  MD5_CTX(const MD5_CTX&) = delete;
  MD5_CTX& operator=(const MD5_CTX&) = delete;

  std::unique_ptr<TMD5Context> state;
};

class THashAlgMD5Engine {
 public:
  // Starts (or restarts) a digest.
  void MD5Init(MD5_CTX& context);
  void MD5Update(MD5_CTX& context, const uint8_t* input, std::size_t length);
  // Writes the 16 bytes of the digest and leaves the context to be started again.
  void MD5Final(uint8_t digest[16], MD5_CTX& context);
};

}  // namespace quillon

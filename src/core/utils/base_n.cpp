/*
 * Turns bytes into symbols of a few bits each and back. TEncoder and TDecoder hold the bit state,
 * the memory and stream routines drive them, and the text and file routines build on those.
 * Encoding has a fixed order: Encode for each chunk, Finish for the leftover bits, then Padding,
 * which depends on the symbols emitted so far. Output buffers are sized beforehand and not checked
 * while writing, so the size formulas have to agree with the emitting code.
 */
#include "core/utils/base_n.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <vector>

#include "core/base/stream.h"

namespace quillon {

namespace {

constexpr int kOriginalBufferSize = 65536;
// A stream routine reads this once at its start, so a change affects later runs only.
std::atomic<int> gBufferSize{kOriginalBufferSize};

// The coders index the alphabet and divide by bits without checks, so the general routines call
// this first. For example, 6 bits need at least 64 symbols.
bool Usable(std::string_view alphabet, int bits) {
  return bits >= 1 && bits <= 8 && alphabet.size() >= (std::size_t{1} << bits);
}

// Bit packer shared by every encoder; its state carries across the chunks of a stream.
class TEncoder {
 public:
  // The alphabet is viewed, not copied, and must outlive the encoder. The mask keeps one symbol's
  // bits: 6 bits give 63.
  TEncoder(std::string_view alphabet, int bits, int fullQuantum, int mimeLine)
      : alphabet_(alphabet), bits_(bits), mask_((1u << bits) - 1), fullQuantum_(fullQuantum), mimeLine_(mimeLine) {}

  // Most characters that n more bytes (and Finish) can add, padding aside.
  std::size_t Bound(std::size_t n) const { return ((n * 8) / bits_ + 2) * 3; }

  // Appends each byte below the bits still waiting and emits from the top while a whole symbol is
  // there. With 6 bits, "A" (01000001) emits 010000, "Q", and leaves 01 pending. Fewer than bits_
  // bits remain on return, and the next call continues from them.
  char* Encode(const unsigned char* p, std::size_t n, char* out) {
    for (std::size_t i = 0; i < n; ++i) {
      acc_ = (acc_ << 8) | p[i];
      pending_ += 8;
      while (pending_ >= bits_) {
        pending_ -= bits_;
        out = Emit(out, (acc_ >> pending_) & mask_);
        acc_ &= (1u << pending_) - 1;
      }
    }
    return out;
  }

  // The last symbol from the bits left over; padding goes through Padding().
  char* Finish(char* out) {
    // Leftover bits move to the top of the last symbol and zeros fill the rest: the pending 01 of
    // "A" becomes 010000, a second "Q". Clearing pending_ makes a repeated call add nothing.
    if (pending_ > 0) {
      out = Emit(out, (acc_ << (bits_ - pending_)) & mask_);
      pending_ = 0;
      acc_ = 0;
    }
    return out;
  }

  // Valid only after Finish, since the last partial symbol counts too: the two symbols of "A" need
  // two "=" for a quantum of 4.
  int64_t Padding() const { return CalcRequiredPaddingKeys(symbols_, fullQuantum_); }

 private:
  // Writes up to three characters, CR LF and the symbol, which is why Bound multiplies by 3.
  char* Emit(char* out, uint32_t value) {
    // A break goes before a symbol that follows a full line, so the output never ends in one.
    if (mimeLine_ > 0 && onLine_ == mimeLine_) {
      *out++ = '\r';
      *out++ = '\n';
      onLine_ = 0;
    }
    *out++ = alphabet_[value];
    ++onLine_;
    ++symbols_;
    return out;
  }

  std::string_view alphabet_;
  int bits_;
  uint32_t mask_;
  int fullQuantum_;
  int mimeLine_;
  // Only the low pending_ bits count; at most 7 wait when a byte is added, so 15 bits are the most
  // held.
  uint32_t acc_ = 0;
  int pending_ = 0;
  // Counts symbols without line breaks, over all chunks, because padding depends on the total.
  int64_t symbols_ = 0;
  int onLine_ = 0;
};

// The shared decoder; its state carries across the chunks of a stream.
class TDecoder {
 public:
  // Reads 2^bits symbols from the alphabet, so Usable must have accepted it. Characters start as
  // stops and the alphabet then overwrites its own entries; case is not folded, so lower-case hex
  // stops a Base16 decode.
  TDecoder(std::string_view alphabet, int bits) : bits_(bits) {
    values_.fill(kStop);
    values_['\r'] = kSkip;
    values_['\n'] = kSkip;
    for (std::size_t i = 0; i < (std::size_t{1} << bits); ++i) {
      const auto c = static_cast<unsigned char>(alphabet[i]);
      // An alphabet symbol outside ASCII gets no value, and decoding stops at it.
      if (c < 128) values_[c] = static_cast<int16_t>(i);
    }
  }

  bool Stopped() const { return stopped_; }

  // Decodes up to n characters into out (room for bits * n / 8 bytes); answers the bytes.
  std::size_t Decode(const char* p, std::size_t n, unsigned char* out) {
    unsigned char* start = out;
    // stopped_ outlives the call, so later chunks decode to nothing once a stop character was met.
    for (std::size_t i = 0; i < n && !stopped_; ++i) {
      const int16_t value = values_[static_cast<unsigned char>(p[i])];
      if (value >= 0) {
        acc_ = (acc_ << bits_) | static_cast<uint32_t>(value);
        pending_ += bits_;
        // One test is enough: at most 7 bits were waiting and a symbol adds at most 8, so no
        // symbol completes two bytes.
        if (pending_ >= 8) {
          pending_ -= 8;
          *out++ = static_cast<unsigned char>(acc_ >> pending_);
          acc_ &= (1u << pending_) - 1;
        }
      } else if (value == kStop) {
        stopped_ = true;
      }
    }
    return static_cast<std::size_t>(out - start);
  }

 private:
  static constexpr int16_t kSkip = -1;
  static constexpr int16_t kStop = -2;
  std::array<int16_t, 256> values_;
  int bits_;
  uint32_t acc_ = 0;
  int pending_ = 0;
  bool stopped_ = false;
};

}  // namespace

int64_t CalcRequiredPaddingKeys(int64_t symbols, int fullQuantum) {
  // The first test also keeps a quantum of 0, which means no padding, away from the modulo.
  if (fullQuantum <= 0 || symbols < 0 || symbols % fullQuantum == 0) return 0;
  return fullQuantum - symbols % fullQuantum;
}

int64_t CalcRequireOutputMemory(int64_t size, int bits, int fullQuantum, int mimeLine) {
  if (size <= 0 || bits <= 0) return 0;
  // Rounds up to count the partial last symbol. For 10 bytes, 6 bits, quantum 4 and lines of 4: 85
  // / 6 gives 14 symbols, 13 / 4 gives 3 breaks or 6 characters, and 2 "=" are added, 22 in all.
  int64_t n = (size * 8 + bits - 1) / bits;
  // Taken before padding is added, because "=" signs never start a new line; n - 1 leaves out a
  // break after a full last line.
  const int64_t breaks = mimeLine >= 1 ? 2 * ((n - 1) / mimeLine) : 0;
  n += CalcRequiredPaddingKeys(n, fullQuantum);
  return n + breaks;
}

std::size_t EncodeBaseXMemory(const void* source, char* output, std::size_t size, std::string_view alphabet,
                              int bits, int fullQuantum, int mimeLine) {
  if (!Usable(alphabet, bits)) return 0;
  TEncoder encoder(alphabet, bits, fullQuantum, mimeLine);
  char* out = encoder.Encode(static_cast<const unsigned char*>(source), size, output);
  out = encoder.Finish(out);
  // Padding bypasses Emit, so it can run past mimeLine.
  out = std::fill_n(out, encoder.Padding(), '=');
  return static_cast<std::size_t>(out - output);
}

std::size_t DecodeBaseXMemory(const char* source, void* output, std::size_t count, std::string_view alphabet,
                              int bits) {
  if (!Usable(alphabet, bits)) return 0;
  TDecoder decoder(alphabet, bits);
  return decoder.Decode(source, count, static_cast<unsigned char*>(output));
}

std::string EncodeBaseXString(std::string_view text, std::string_view alphabet, int bits, int fullQuantum,
                              int mimeLine) {
  if (!Usable(alphabet, bits)) return {};
  std::string out(static_cast<std::size_t>(CalcRequireOutputMemory(int64_t(text.size()), bits, fullQuantum, mimeLine)),
                  '\0');
  out.resize(EncodeBaseXMemory(text.data(), out.data(), text.size(), alphabet, bits, fullQuantum, mimeLine));
  return out;
}

std::string DecodeBaseXString(std::string_view text, std::string_view alphabet, int bits) {
  if (!Usable(alphabet, bits)) return {};
  // An upper bound that the resize trims: "QUI=" reserves 4 * 6 / 8 = 3 bytes but decodes to the 2
  // bytes "AB", as "=" stops it and 2 bits are dropped.
  std::string out(text.size() * static_cast<std::size_t>(bits) / 8, '\0');
  out.resize(DecodeBaseXMemory(text.data(), out.data(), text.size(), alphabet, bits));
  return out;
}

int64_t EncodeBaseXStream(TStream& source, TStream& output, int64_t size, std::string_view alphabet, int bits,
                          int fullQuantum, int mimeLine) {
  if (!Usable(alphabet, bits) || size == 0) return 0;
  const std::size_t chunk = static_cast<std::size_t>(CodeBaseXBufferSize());
  TEncoder encoder(alphabet, bits, fullQuantum, mimeLine);
  std::vector<unsigned char> in(chunk);
  std::vector<char> out(encoder.Bound(chunk));
  int64_t written = 0;
  int64_t remaining = size;  // negative: up to the end
  while (remaining != 0) {
    // A negative remaining is never reduced, so such a run ends only when Read gives nothing.
    const std::size_t want = remaining < 0 ? chunk : static_cast<std::size_t>(std::min<int64_t>(remaining, int64_t(chunk)));
    const std::size_t got = source.Read(in.data(), want);
    // A source that ends before size bytes raises no error here; what was read is finished and
    // padded as usual.
    if (got == 0) break;
    if (remaining > 0) remaining -= static_cast<int64_t>(got);
    const std::size_t n = static_cast<std::size_t>(encoder.Encode(in.data(), got, out.data()) - out.data());
    output.WriteBuffer(out.data(), n);
    written += static_cast<int64_t>(n);
  }
  // Finish adds at most CR LF and one symbol, so 4 characters are enough; the tail is then cut to
  // what was written before the padding is appended.
  std::string tail(4, '\0');
  tail.resize(static_cast<std::size_t>(encoder.Finish(tail.data()) - tail.data()));
  tail.append(static_cast<std::size_t>(encoder.Padding()), '=');
  output.WriteBuffer(tail.data(), tail.size());
  return written + static_cast<int64_t>(tail.size());
}

int64_t DecodeBaseXStream(TStream& source, TStream& output, std::string_view alphabet, int bits) {
  if (!Usable(alphabet, bits)) return 0;
  const std::size_t chunk = static_cast<std::size_t>(CodeBaseXBufferSize());
  TDecoder decoder(alphabet, bits);
  std::vector<char> in(chunk);
  // A symbol yields at most one byte, so the output needs no more room than the input, even with
  // bits carried over from the last chunk.
  std::vector<unsigned char> out(chunk);
  int64_t written = 0;
  while (!decoder.Stopped()) {
    // Reads whole chunks, so the source may end up well past the character that stopped the
    // decoding.
    const std::size_t got = source.Read(in.data(), chunk);
    if (got == 0) break;
    const std::size_t n = decoder.Decode(in.data(), got, out.data());
    output.WriteBuffer(out.data(), n);
    written += static_cast<int64_t>(n);
  }
  return written;
}

int64_t EncodeBaseXFile(const std::string& fileName, TStream& output, std::string_view alphabet, int bits,
                        int fullQuantum, int mimeLine) {
  TFileStream file(fileName, fmOpenRead);
  return EncodeBaseXStream(file, output, -1, alphabet, bits, fullQuantum, mimeLine);
}

void CodeBaseXSetBufferSize(int size) {
  // The lower limit matters: a chunk of 0 would read nothing and end every stream run at once, and
  // a negative one would turn into a huge size.
  gBufferSize = std::clamp(size, 1, kOriginalBufferSize);
}

void CodeBaseXSetOrigBufferSize() { gBufferSize = kOriginalBufferSize; }

int CodeBaseXBufferSize() { return gBufferSize; }

std::string FullEncodeOnlyBase64(std::string_view text, int) {
  return EncodeBaseXString(text, kBase64Alphabet, 6, 4, 0);
}

std::string FullEncodeOnlyBase64_6(std::string_view text, int) {
  return EncodeBaseXString(text, kBase64Alphabet, 6, 4, 0);
}

// Defines the four overloads of one named encoder, which differ only in where the bytes come from
// and go. The header undefines its macros of the same names, so these can take more parameters.
#define QUILLON_BASEX_ENCODER(Name, alphabet, bits, quantum)                                       \
  std::size_t Name(const void* source, char* output, std::size_t size, int mimeLine) {             \
    return EncodeBaseXMemory(source, output, size, alphabet, bits, quantum, mimeLine);             \
  }                                                                                                \
  int64_t Name(TStream& source, TStream& output, int64_t size, int mimeLine) {                     \
    return EncodeBaseXStream(source, output, size, alphabet, bits, quantum, mimeLine);             \
  }                                                                                                \
  std::string Name(std::string_view text, int mimeLine) {                                          \
    return EncodeBaseXString(text, alphabet, bits, quantum, mimeLine);                             \
  }                                                                                                \
  int64_t Name(const std::string& fileName, TStream& output, int mimeLine) {                       \
    return EncodeBaseXFile(fileName, output, alphabet, bits, quantum, mimeLine);                   \
  }
// Takes no quantum: "=" stops the decoder, so one decoder reads both padded and unpadded text.
#define QUILLON_BASEX_DECODER(Name, alphabet, bits)                                                \
  std::size_t Name(const char* source, void* output, std::size_t count) {                          \
    return DecodeBaseXMemory(source, output, count, alphabet, bits);                               \
  }                                                                                                \
  int64_t Name(TStream& source, TStream& output) { return DecodeBaseXStream(source, output, alphabet, bits); } \
  std::string Name(std::string_view text) { return DecodeBaseXString(text, alphabet, bits); }

// The last argument is the padding quantum: 8 Base32 symbols hold exactly 5 bytes and 4 Base64
// symbols exactly 3. Base16 needs none, as a byte is always two symbols.
QUILLON_BASEX_ENCODER(EncodeBase16, kBase16Alphabet, 4, 0)
QUILLON_BASEX_ENCODER(EncodeBase32, kBase32Alphabet, 5, 0)
QUILLON_BASEX_ENCODER(FullEncodeBase32, kBase32Alphabet, 5, 8)
QUILLON_BASEX_ENCODER(EncodeBase64, kBase64Alphabet, 6, 0)
QUILLON_BASEX_ENCODER(FullEncodeBase64, kBase64Alphabet, 6, 4)
QUILLON_BASEX_ENCODER(EncodeBase64URL, kBase64URLAlphabet, 6, 0)
QUILLON_BASEX_ENCODER(FullEncodeBase64URL, kBase64URLAlphabet, 6, 4)
QUILLON_BASEX_DECODER(DecodeBase16, kBase16Alphabet, 4)
QUILLON_BASEX_DECODER(DecodeBase32, kBase32Alphabet, 5)
QUILLON_BASEX_DECODER(DecodeBase64, kBase64Alphabet, 6)
QUILLON_BASEX_DECODER(DecodeBase64URL, kBase64URLAlphabet, 6)

int64_t CalcRequiredOutputMemoryForEncodeBase16(int64_t size, int mimeLine) {
  // Bits and quantum here and below must match those given to the encoders above, or a buffer
  // sized this way may be too small.
  return CalcRequireOutputMemory(size, 4, 0, mimeLine);
}
int64_t CalcRequiredOutputMemoryForEncodeBase32(int64_t size, int mimeLine) {
  return CalcRequireOutputMemory(size, 5, 0, mimeLine);
}
int64_t CalcRequiredOutputMemoryForFullEncodeBase32(int64_t size, int mimeLine) {
  // One byte gives 2 symbols and 6 "=", 8 characters on one line.
  return CalcRequireOutputMemory(size, 5, 8, mimeLine);
}
int64_t CalcRequiredOutputMemoryForEncodeBase64(int64_t size, int mimeLine) {
  // The URL-safe encoders use the same bits and quanta, so the Base64 sizes fit them too.
  return CalcRequireOutputMemory(size, 6, 0, mimeLine);
}
int64_t CalcRequiredOutputMemoryForFullEncodeBase64(int64_t size, int mimeLine) {
  return CalcRequireOutputMemory(size, 6, 4, mimeLine);
}

}  // namespace quillon

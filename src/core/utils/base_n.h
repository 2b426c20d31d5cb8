// Base16, Base32, Base64 and URL-safe Base64 encoders and decoders (RFC 4648 alphabets), with
// optional "=" padding to a full quantum and CR LF line breaks every few symbols; for memory
// blocks, streams, texts and files. Texts are byte strings: each byte is one source byte, and
// decoded texts hold the decoded bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

class TStream;

inline constexpr std::string_view kBase16Alphabet = "0123456789ABCDEF";
inline constexpr std::string_view kBase32Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
inline constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr std::string_view kBase64URLAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The general routines. bits: bits per symbol (the alphabet holds 2^bits symbols); fullQuantum
// above 0 pads with "=" to a multiple of that many symbols; mimeLine above 0 puts CR LF after
// every mimeLine symbols but the last. Nothing is validated beyond keeping memory safe: bits
// outside 1..8 or a short alphabet give an empty result. Decoding skips CR and LF and stops at
// the first other character outside the alphabet ("=" included); leftover bits are dropped.
// The memory forms write into output, sized by CalcRequireOutputMemory (encoding) or
// bits * count / 8 (decoding), and answer the characters or bytes written.
std::size_t EncodeBaseXMemory(const void* source, char* output, std::size_t size, std::string_view alphabet,
                              int bits, int fullQuantum, int mimeLine);
std::size_t DecodeBaseXMemory(const char* source, void* output, std::size_t count, std::string_view alphabet,
                              int bits);
std::string EncodeBaseXString(std::string_view text, std::string_view alphabet, int bits, int fullQuantum,
                              int mimeLine);
std::string DecodeBaseXString(std::string_view text, std::string_view alphabet, int bits);
// Encodes size bytes from the source's position (the rest of it when size is negative) in
// chunks; answers the characters written to output.
int64_t EncodeBaseXStream(TStream& source, TStream& output, int64_t size, std::string_view alphabet, int bits,
                          int fullQuantum, int mimeLine);
// Decodes from the source's position to its end; answers the bytes written to output.
int64_t DecodeBaseXStream(TStream& source, TStream& output, std::string_view alphabet, int bits);
// Encodes a whole file; a file that cannot be opened raises EStreamError.
int64_t EncodeBaseXFile(const std::string& fileName, TStream& output, std::string_view alphabet, int bits,
                        int fullQuantum, int mimeLine);

// Number of "=" that make symbols a multiple of quantum.
int64_t CalcRequiredPaddingKeys(int64_t symbols, int fullQuantum);
// Characters an encoding of size bytes produces, padding and line breaks included.
int64_t CalcRequireOutputMemory(int64_t size, int bits, int fullQuantum, int mimeLine);

// The chunk size of the stream codecs for the whole process: 65536 at start and at most.
void CodeBaseXSetBufferSize(int size);
void CodeBaseXSetOrigBufferSize();
int CodeBaseXBufferSize();

// Padded Base64 of a text on one line; the integer is not used.
std::string FullEncodeOnlyBase64(std::string_view text, int unused = 0);
std::string FullEncodeOnlyBase64_6(std::string_view text, int unused = 0);

// The named codecs, each in its memory, stream, text and file forms.
#define QUILLON_BASEX_ENCODER(Name)                                                                     \
  std::size_t Name(const void* source, char* output, std::size_t size, int mimeLine);                  \
  int64_t Name(TStream& source, TStream& output, int64_t size, int mimeLine);                           \
  std::string Name(std::string_view text, int mimeLine = 0);                                            \
  int64_t Name(const std::string& fileName, TStream& output, int mimeLine);
#define QUILLON_BASEX_DECODER(Name)                                        \
  std::size_t Name(const char* source, void* output, std::size_t count);   \
  int64_t Name(TStream& source, TStream& output);                          \
  std::string Name(std::string_view text);

QUILLON_BASEX_ENCODER(EncodeBase16)
QUILLON_BASEX_ENCODER(EncodeBase32)
QUILLON_BASEX_ENCODER(FullEncodeBase32)
QUILLON_BASEX_ENCODER(EncodeBase64)
QUILLON_BASEX_ENCODER(FullEncodeBase64)
QUILLON_BASEX_ENCODER(EncodeBase64URL)
QUILLON_BASEX_ENCODER(FullEncodeBase64URL)
QUILLON_BASEX_DECODER(DecodeBase16)
QUILLON_BASEX_DECODER(DecodeBase32)
QUILLON_BASEX_DECODER(DecodeBase64)
QUILLON_BASEX_DECODER(DecodeBase64URL)

#undef QUILLON_BASEX_ENCODER
#undef QUILLON_BASEX_DECODER

int64_t CalcRequiredOutputMemoryForEncodeBase16(int64_t size, int mimeLine);
int64_t CalcRequiredOutputMemoryForEncodeBase32(int64_t size, int mimeLine);
int64_t CalcRequiredOutputMemoryForFullEncodeBase32(int64_t size, int mimeLine);
int64_t CalcRequiredOutputMemoryForEncodeBase64(int64_t size, int mimeLine);
int64_t CalcRequiredOutputMemoryForFullEncodeBase64(int64_t size, int mimeLine);

}  // namespace quillon

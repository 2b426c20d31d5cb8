// The encodings text files are read and written in (ASCII, the ANSI and OEM code pages, UTF-8,
// UTF-16 in both byte orders), their byte-order marks, and conversion to and from UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/encoding_type.h"
#include "core/base/exception.h"

namespace quillon {

QUILLON_DECLARE_EXCEPTION(EEncodingError, Exception);

// Which character sets the ANSI and OEM code pages stand for, as iconv names them. ANSI is
// "WINDOWS-1252" and OEM "UTF-8" until changed. Safe to read and change from any thread.
class TEncodingSettings {
 public:
  static std::string AnsiCharset();
  static std::string OemCharset();
  // Raise EEncodingError "Unknown character set: <name>" when iconv does not know the name.
  static void SetAnsiCharset(std::string_view name);
  static void SetOemCharset(std::string_view name);
  // Back to the defaults above.
  static void Reset();
};

// One of the fixed encodings. Instances are process-wide; compare them by address, and hold a
// `const TEncoding*` where an encoding may be absent.
//
// Decoding never fails: a byte sequence the encoding does not define becomes U+FFFD (one per
// maximal ill-formed sequence in UTF-8, per unit in UTF-16), except that a byte 80-9F a single
// byte code page leaves undefined becomes the control character of the same number, so reading
// and writing back keeps it. Encoding replaces a character the code page cannot hold with "?".
class TEncoding {
 public:
  static const TEncoding& Ascii();
  static const TEncoding& Ansi();
  static const TEncoding& Oem();
  static const TEncoding& Utf8();
  static const TEncoding& Utf16();    // little endian
  static const TEncoding& Utf16BE();
  static const TEncoding& FromType(TEncodingType type);
  // The encoding of a Windows code page number: 0 ANSI, 1 OEM, 20127 ASCII, 65001 UTF-8,
  // 1200 and 1201 UTF-16 (LE, BE); any other number is iconv's "CP<number>" (named so).
  // Raises EEncodingError "Unknown code page: <number>" when iconv does not know it.
  static const TEncoding& FromCodePage(int32_t codePage);

  // The encoding whose byte-order mark begins bytes (UTF-8, UTF-16 LE or BE) and the mark's
  // length; nullptr and 0 without a mark.
  static const TEncoding* DetectPreamble(std::string_view bytes, std::size_t& markLength);

  // "ASCII", "ANSI", "OEM", "UTF-8", "UTF-16", "UTF-16BE".
  std::string_view Name() const { return name_; }
  // The byte-order mark: EF BB BF, FF FE, FE FF; empty for the code pages.
  std::string_view Preamble() const { return preamble_; }
  // The iconv name of the character set; ANSI and OEM follow TEncodingSettings.
  std::string Charset() const;

  std::string Decode(std::string_view bytes) const;  // to UTF-8
  std::string Encode(std::string_view utf8) const;   // from UTF-8
  // Appends the bytes of utf8 in this encoding to out.
  void Encode(std::string_view utf8, std::string& out) const;

  TEncoding(const TEncoding&) = delete;
  TEncoding& operator=(const TEncoding&) = delete;

 private:
  enum class Kind { Ascii, Ansi, Oem, Utf8, Utf16, Utf16BE, CodePage };
  TEncoding(Kind kind, std::string_view name, std::string_view preamble)
      : kind_(kind), name_(name), preamble_(preamble) {}
  friend class TTextDecoder;

  Kind kind_;
  std::string_view name_;
  std::string_view preamble_;
};

// Decodes a byte stream that arrives in pieces: a character cut off at the end of one piece
// is completed by the next, so no character is ever split or replaced at a block boundary.
class TTextDecoder {
 public:
  explicit TTextDecoder(const TEncoding& encoding);
  ~TTextDecoder();
  TTextDecoder(const TTextDecoder&) = delete;
  TTextDecoder& operator=(const TTextDecoder&) = delete;

  // Appends the UTF-8 text of bytes to out. Unless last is set, the bytes of an incomplete
  // character at the end are kept back for the next call; with last they become U+FFFD.
  void Decode(std::string_view bytes, std::string& out, bool last = false);
  // Bytes kept back from the previous call.
  std::size_t Pending() const { return pending_.size(); }
  // Forgets the kept-back bytes and any shift state.
  void Reset();
  const TEncoding& Encoding() const { return *encoding_; }

 private:
  class Converter;
  const TEncoding* encoding_;
  std::string pending_;
  std::unique_ptr<Converter> converter_;  // null for UTF-8
};

}  // namespace quillon

/*
 * Converts text between UTF-8 and other character sets through iconv, replacing what cannot be
 * converted instead of failing. A TEncoding holds just a kind, a name and a mark; each conversion
 * asks InfoOf for a CharsetInfo, whose flags choose between copying bytes with UTF-8 repair and
 * running iconv. Whole texts use a small per-thread converter cache, while a TTextDecoder owns its
 * converter because state must last between pieces. The ANSI and OEM choices and the code pages
 * are shared by the process, each pair of maps or pointers under its own mutex.
 */
#include "core/utils/encodings.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/base/errno_text.h"
#include "core/base/names.h"

namespace quillon {

namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kUtf8Charset = "UTF-8";
constexpr std::string_view kDefaultAnsi = "WINDOWS-1252";
constexpr std::string_view kDefaultOem = "UTF-8";
const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);
// Output room added per conversion step; large texts grow geometrically in these steps.
constexpr std::size_t kChunk = 1 << 20;

}  // namespace

// What the converters need to know of a character set besides its name. Outside the unnamed
// namespace because TTextDecoder::Converter, a member of an exported class, holds one.
struct CharsetInfo {
  std::string name;
  bool utf8 = false;             // no conversion needed
  bool asciiCompatible = false;  // bytes 00-7F stand for themselves both ways
  // Needed together with asciiCompatible before ASCII input may be copied unconverted: in a
  // multi-byte or stateful set, bytes below 80 can mean something else after a shift sequence.
  bool singleByte = false;       // every character is one byte
  std::size_t unit = 1;          // bytes skipped over an undefined sequence
};

namespace {

bool IsUtf8Name(std::string_view name) { return SameText(name, "UTF-8") || SameText(name, "UTF8"); }

// ---------------------------------------------------------------------------------------------
// UTF-8 scanning

struct Utf8Step {
  unsigned length;  // of the character, or of the maximal ill-formed prefix (at least 1)
  bool valid;
  bool truncated;   // well-formed so far, but the bytes ran out
};

// Needs n of at least 1. The lead byte fixes the number of trail bytes, and low and high narrow
// the second byte alone: E0 and F0 exclude overlong forms, ED excludes surrogates, F4 excludes
// values above U+10FFFF. For E2 82 41 the third byte fails, giving length 2, so the pair counts as
// one ill-formed sequence and 41 is read afresh.
inline Utf8Step StepUtf8(const unsigned char* p, std::size_t n) {
  const unsigned char lead = p[0];
  if (lead < 0x80) return {1, true, false};
  unsigned trail;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail = 2;
    if (lead == 0xE0) low = 0xA0;
    else if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail = 3;
    if (lead == 0xF0) low = 0x90;
    else if (lead == 0xF4) high = 0x8F;
  } else {
    return {1, false, false};
  }
  for (unsigned i = 1; i <= trail; ++i) {
    if (i >= n) return {i, false, true};
    if (p[i] < low || p[i] > high) return {i, false, false};
    low = 0x80;
    high = 0xBF;
  }
  return {trail + 1, true, false};
}

inline bool AllAscii8(const unsigned char* p) {
  uint64_t word;
  // memcpy allows p to have any alignment. The mask tests the top bit of all eight bytes, so byte
  // order does not matter.
  std::memcpy(&word, p, sizeof word);
  return (word & 0x8080808080808080ull) == 0;
}

bool IsAscii(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    if (!AllAscii8(p + i)) return false;
  }
  for (; i < n; ++i) {
    if (p[i] >= 0x80) return false;
  }
  return true;
}

// Appends bytes to out with every ill-formed sequence replaced by U+FFFD. Unless last, an
// incomplete character at the end is not consumed. Answers the number of bytes consumed.
std::size_t AppendUtf8(std::string_view bytes, std::string& out, bool last) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  // First byte not yet copied. Valid bytes gather into a run that is appended in one go when an
  // ill-formed sequence or the end is reached.
  std::size_t start = 0;
  while (i < n) {
    while (i + 8 <= n && AllAscii8(p + i)) i += 8;
    // The eight-byte steps can land exactly on the end, where p[i] must not be read.
    if (i >= n) break;
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    const Utf8Step step = StepUtf8(p + i, n - i);
    if (step.valid) {
      i += step.length;
      continue;
    }
    out.append(bytes.data() + start, i - start);
    // The valid run before i is already in out, so the caller must offer the bytes from i again,
    // and no earlier ones.
    if (step.truncated && !last) return i;
    out += kReplacementUtf8;
    i += step.length;
    start = i;
  }
  out.append(bytes.data() + start, n - start);
  return n;
}

// For example, 85 becomes C2 85: 85 shifted right by 6 is 2, and its low six bits are 5.
void AppendCodePoint(std::string& out, unsigned cp) {
  // Only the C1 controls and U+FFFD are ever appended here.
  if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// ---------------------------------------------------------------------------------------------
// iconv

iconv_t OpenIconv(const std::string& to, const std::string& from) {
  // The caller owns the descriptor and must close it.
  const iconv_t cd = ::iconv_open(to.c_str(), from.c_str());
  if (cd == kNoIconv) {
    throw EEncodingError("Cannot convert from " + from + " to " + to + ": " + ErrnoText(errno));
  }
  return cd;
}

// A few converters per thread, so that converting many short texts does not open one each time.
class IconvCache {
 public:
  ~IconvCache() {
    for (auto& entry : entries_) ::iconv_close(entry.cd);
  }

  // The cache keeps ownership: the descriptor must not be closed by the caller, and a later Get
  // may close it by eviction. A reused one is first put back to its initial shift state, so
  // nothing carries over from a text that ended midway.
  iconv_t Get(const std::string& to, const std::string& from) {
    for (auto& entry : entries_) {
      if (entry.to == to && entry.from == from) {
        ::iconv(entry.cd, nullptr, nullptr, nullptr, nullptr);
        return entry.cd;
      }
    }
    // Opened before anything is evicted, so a failure leaves the cache as it was.
    const iconv_t cd = OpenIconv(to, from);
    if (entries_.size() >= kCapacity) {
      ::iconv_close(entries_.front().cd);
      // The entry opened longest ago goes, however recently it was used, because hits do not
      // reorder the list.
      entries_.erase(entries_.begin());
    }
    entries_.push_back({to, from, cd});
    return cd;
  }

 private:
  static constexpr std::size_t kCapacity = 8;
  struct Entry {
    std::string to;
    std::string from;
    iconv_t cd;
  };
  std::vector<Entry> entries_;
};

IconvCache& ThreadIconvCache() {
  // One per thread because a descriptor carries conversion state and cannot serve two threads at
  // once; the destructor closes them when the thread ends.
  thread_local IconvCache cache;
  return cache;
}

// Converts bytes in the character set to UTF-8 with cd. Unless last, an incomplete character
// at the end is not consumed. Answers the number of bytes consumed.
std::size_t DecodeWith(iconv_t cd, const CharsetInfo& charset, std::string_view bytes, std::string& out,
                       bool last) {
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  while (inLeft > 0) {
    const std::size_t used = out.size();
    // A guess at the room needed, not a limit: 10 input bytes get 46 bytes. If it falls short,
    // iconv reports E2BIG and the loop goes round with fresh room.
    out.resize(used + std::min<std::size_t>(inLeft * 3 + 16, kChunk));
    char* outPtr = out.data() + used;
    std::size_t outLeft = out.size() - used;
    const std::size_t result = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    // Saved at once, since the resize below may change errno.
    const int error = errno;
    out.resize(static_cast<std::size_t>(outPtr - out.data()));
    // iconv has moved in and inLeft past what it converted, so going round again neither repeats
    // nor loses input.
    if (result != static_cast<std::size_t>(-1) || error == E2BIG) continue;
    if (error == EINVAL) {  // the bytes end inside a character
      // The unread tail stays counted in inLeft, which keeps it out of the number of bytes
      // answered.
      if (!last) break;
      out += kReplacementUtf8;
      inLeft = 0;
    } else {  // EILSEQ, or anything else: skip what cannot be read and go on
      const auto byte = static_cast<unsigned char>(*in);
      // Keeps an undefined byte recoverable: 81, when iconv rejects it, becomes U+0081 (C2 81),
      // which EncodeWith can turn back into 81.
      if (charset.singleByte && charset.asciiCompatible && byte >= 0x80 && byte <= 0x9F) {
        AppendCodePoint(out, byte);
      } else {
        out += kReplacementUtf8;
      }
      // Skipping a whole unit keeps UTF-16 input aligned on two-byte boundaries; min guards
      // against fewer bytes being left. Since at least one byte is consumed, the loop must end.
      const std::size_t skip = std::min(charset.unit, inLeft);
      in += skip;
      inLeft -= skip;
    }
  }
  return bytes.size() - inLeft;
}

// What stands for a character the character set cannot hold.
std::string QuestionMark(const CharsetInfo& charset) {
  if (charset.asciiCompatible) return "?";
  // A descriptor of its own, so the state of the conversion that needs the mark is left alone.
  const iconv_t cd = OpenIconv(charset.name, std::string(kUtf8Charset));
  char question = '?';
  char* in = &question;
  std::size_t inLeft = 1;
  char out[16];
  char* outPtr = out;
  std::size_t outLeft = sizeof out;
  ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  ::iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  ::iconv_close(cd);
  return std::string(out, static_cast<std::size_t>(outPtr - out));
}

// Converts valid UTF-8 to the character set with cd.
void EncodeWith(iconv_t cd, const CharsetInfo& charset, std::string_view utf8, std::string& out) {
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  for (;;) {
    const std::size_t used = out.size();
    // As in DecodeWith, an estimate that E2BIG extends: 10 input bytes get 36 bytes.
    out.resize(used + std::min<std::size_t>(inLeft * 2 + 16, kChunk));
    char* outPtr = out.data() + used;
    std::size_t outLeft = out.size() - used;
    // The final call with no input writes what returns a stateful encoding to its initial state.
    const std::size_t result = inLeft > 0 ? ::iconv(cd, &in, &inLeft, &outPtr, &outLeft)
                                          : ::iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    const int error = errno;
    out.resize(static_cast<std::size_t>(outPtr - out.data()));
    if (result != static_cast<std::size_t>(-1)) {
      if (inLeft == 0) return;
      continue;
    }
    if (error == E2BIG) continue;
    // A character the character set cannot hold (the input is valid UTF-8).
    const auto* p = reinterpret_cast<const unsigned char*>(in);
    // Relies on valid input, where the step is the whole character; one replacement is therefore
    // written per character, not per byte.
    const Utf8Step step = StepUtf8(p, inLeft);
    // Only two-byte sequences matter, as U+0080 to U+009F all have that length. C2 81 gives 2
    // shifted left by 6, plus 1, which is 81; other lengths give 0 and so fail the range test
    // below.
    const unsigned cp = step.length == 2 ? ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu) : 0;
    if (charset.singleByte && charset.asciiCompatible && cp >= 0x80 && cp <= 0x9F) {
      out += static_cast<char>(cp);
    } else {
      out += QuestionMark(charset);
    }
    in += step.length;
    inLeft -= step.length;
  }
}

// Probes a character set: does iconv know it, does it keep ASCII, is every character one byte.
CharsetInfo ProbeCharset(std::string_view name) {
  // Bytes are tried one at a time, each from the initial state, and the flags start true until a
  // byte disproves them. unit keeps its default of 1. Throws when iconv does not know the name.
  CharsetInfo info;
  info.name = std::string(name);
  if (IsUtf8Name(name)) {
    info.name = kUtf8Charset;
    info.utf8 = true;
    info.asciiCompatible = true;
    return info;
  }
  const iconv_t toUtf8 = ::iconv_open(std::string(kUtf8Charset).c_str(), info.name.c_str());
  if (toUtf8 == kNoIconv) throw EEncodingError("Unknown character set: " + info.name);
  info.asciiCompatible = true;
  info.singleByte = true;
  for (int b = 0; b < 256; ++b) {
    char byte = static_cast<char>(b);
    char decoded[16];
    char* in = &byte;
    std::size_t inLeft = 1;
    char* out = decoded;
    std::size_t outLeft = sizeof decoded;
    ::iconv(toUtf8, nullptr, nullptr, nullptr, nullptr);
    const std::size_t result = ::iconv(toUtf8, &in, &inLeft, &out, &outLeft);
    // EINVAL means the byte only begins a longer character. A byte that is merely undefined gives
    // EILSEQ and does not count against singleByte, so code pages with gaps still qualify.
    if (result == static_cast<std::size_t>(-1) && errno == EINVAL) info.singleByte = false;
    // ASCII compatibility needs each byte below 80 to decode to exactly one byte, itself.
    if (b < 0x80 && (result == static_cast<std::size_t>(-1) || out - decoded != 1 || decoded[0] != byte)) {
      info.asciiCompatible = false;
    }
  }
  ::iconv_close(toUtf8);
  return info;
}

// The character sets ANSI and OEM stand for. Readers copy the pointer under the lock, so a
// change never disturbs a conversion under way.
struct Settings {
  std::mutex lock;
  std::shared_ptr<const CharsetInfo> ansi;
  std::shared_ptr<const CharsetInfo> oem;
};

Settings& TheSettings() {
  static Settings settings;
  return settings;
}

// Probes the default on first use, under the lock so that it happens once. The returned pointer
// keeps the information alive even if the setting is replaced meanwhile.
std::shared_ptr<const CharsetInfo> AnsiInfo() {
  Settings& settings = TheSettings();
  std::lock_guard guard(settings.lock);
  if (!settings.ansi) settings.ansi = std::make_shared<CharsetInfo>(ProbeCharset(kDefaultAnsi));
  return settings.ansi;
}

std::shared_ptr<const CharsetInfo> OemInfo() {
  Settings& settings = TheSettings();
  std::lock_guard guard(settings.lock);
  if (!settings.oem) settings.oem = std::make_shared<CharsetInfo>(ProbeCharset(kDefaultOem));
  return settings.oem;
}

std::shared_ptr<const CharsetInfo> FixedInfo(std::string_view name, bool utf8, bool ascii, bool single,
                                             std::size_t unit) {
  auto info = std::make_shared<CharsetInfo>();
  info->name = std::string(name);
  info->utf8 = utf8;
  info->asciiCompatible = ascii;
  info->singleByte = single;
  info->unit = unit;
  return info;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TEncodingSettings

std::string TEncodingSettings::AnsiCharset() { return AnsiInfo()->name; }
std::string TEncodingSettings::OemCharset() { return OemInfo()->name; }

void TEncodingSettings::SetAnsiCharset(std::string_view name) {
  // Probed before the lock is taken: an unknown name throws with the old setting intact, and other
  // threads do not wait for the probe.
  auto info = std::make_shared<const CharsetInfo>(ProbeCharset(name));
  Settings& settings = TheSettings();
  std::lock_guard guard(settings.lock);
  settings.ansi = std::move(info);
}

void TEncodingSettings::SetOemCharset(std::string_view name) {
  auto info = std::make_shared<const CharsetInfo>(ProbeCharset(name));
  Settings& settings = TheSettings();
  std::lock_guard guard(settings.lock);
  settings.oem = std::move(info);
}

// Only clears the pointers; the next AnsiInfo or OemInfo call probes the default again.
void TEncodingSettings::Reset() {
  Settings& settings = TheSettings();
  std::lock_guard guard(settings.lock);
  settings.ansi.reset();
  settings.oem.reset();
}

// ---------------------------------------------------------------------------------------------
// TEncoding

namespace {

// The code pages asked for so far, by iconv name; each probed once. The encodings themselves
// live as long as the process, as the fixed ones do.
struct CodePages {
  std::mutex lock;
  std::map<std::string, std::shared_ptr<const CharsetInfo>, std::less<>> infos;
  std::map<int32_t, std::unique_ptr<const TEncoding>> encodings;
};

CodePages& TheCodePages() {
  // Never destroyed, so references from FromCodePage stay valid even during static destruction.
  static CodePages* pages = new CodePages;
  return *pages;
}

std::shared_ptr<const CharsetInfo> CodePageInfo(std::string_view name) {
  CodePages& pages = TheCodePages();
  // Takes the mutex that FromCodePage holds while it works, so it must not be called from inside
  // that locked section.
  std::lock_guard guard(pages.lock);
  const auto found = pages.infos.find(name);
  return found == pages.infos.end() ? nullptr : found->second;
}

// The numbers are the positions in TEncoding::Kind, from 0 for Ascii to 6 for CodePage, so
// reordering that enum means changing this too. Kinds 1 and 2 are looked up anew on each call,
// which is how a changed setting reaches the existing Ansi and Oem objects.
std::shared_ptr<const CharsetInfo> InfoOf(int kind, std::string_view name = {}) {
  if (kind == 6) return CodePageInfo(name);
  static const auto ascii = FixedInfo("ASCII", false, true, true, 1);
  static const auto utf8 = FixedInfo(kUtf8Charset, true, true, false, 1);
  // Naming the byte order keeps iconv from writing a mark of its own, as plain "UTF-16" may.
  static const auto utf16 = FixedInfo("UTF-16LE", false, false, false, 2);
  static const auto utf16be = FixedInfo("UTF-16BE", false, false, false, 2);
  switch (kind) {
    case 0: return ascii;
    case 1: return AnsiInfo();
    case 2: return OemInfo();
    case 3: return utf8;
    case 4: return utf16;
    default: return utf16be;
  }
}

}  // namespace

const TEncoding& TEncoding::Ascii() {
  static const TEncoding encoding(Kind::Ascii, "ASCII", "");
  return encoding;
}

const TEncoding& TEncoding::Ansi() {
  static const TEncoding encoding(Kind::Ansi, "ANSI", "");
  return encoding;
}

const TEncoding& TEncoding::Oem() {
  static const TEncoding encoding(Kind::Oem, "OEM", "");
  return encoding;
}

const TEncoding& TEncoding::Utf8() {
  static const TEncoding encoding(Kind::Utf8, "UTF-8", "\xEF\xBB\xBF");
  return encoding;
}

const TEncoding& TEncoding::Utf16() {
  static const TEncoding encoding(Kind::Utf16, "UTF-16", "\xFF\xFE");
  return encoding;
}

const TEncoding& TEncoding::Utf16BE() {
  static const TEncoding encoding(Kind::Utf16BE, "UTF-16BE", "\xFE\xFF");
  return encoding;
}

const TEncoding& TEncoding::FromType(TEncodingType type) {
  switch (type) {
    case TEncodingType::UTF8: return Utf8();
    case TEncodingType::UTF16: return Utf16();
    case TEncodingType::UFT16BE: return Utf16BE();
    case TEncodingType::ANSI: break;
  }
  // Also the answer for a value outside the enumerators.
  return Ansi();
}

// Numbers with a fixed encoding return that shared object, so comparing addresses works. Others
// are made once per number: 1252 probes "CP1252" and yields an object distinct from Ansi(),
// whatever ANSI stands for.
const TEncoding& TEncoding::FromCodePage(int32_t codePage) {
  switch (codePage) {
    case 0: return Ansi();
    case 1: return Oem();
    case 1200: return Utf16();
    case 1201: return Utf16BE();
    case 20127: return Ascii();
    case 65001: return Utf8();
    default: break;
  }
  CodePages& pages = TheCodePages();
  // Held through the probe, so two threads asking for the same new page cannot both create it.
  std::lock_guard guard(pages.lock);
  const auto known = pages.encodings.find(codePage);
  if (known != pages.encodings.end()) return *known->second;
  const std::string name = "CP" + std::to_string(codePage);
  std::shared_ptr<const CharsetInfo> info;
  try {
    info = std::make_shared<const CharsetInfo>(ProbeCharset(name));
  } catch (const EEncodingError&) {
    throw EEncodingError("Unknown code page: " + std::to_string(codePage));
  }
  // The encoding's name views the map's key, which stays where it is.
  const auto entry = pages.infos.emplace(name, std::move(info)).first;
  // The information is stored first, so CodePageInfo finds it for any encoding handed out. Plain
  // new is used because make_unique cannot reach the private constructor.
  auto encoding = std::unique_ptr<const TEncoding>(new TEncoding(Kind::CodePage, entry->first, ""));
  return *pages.encodings.emplace(codePage, std::move(encoding)).first->second;
}

// No mark is a prefix of another, so the order of the tests does not matter. For EF BB BF 41 it
// answers Utf8() and 3; the caller skips those bytes itself, as Decode does not look at the
// preamble.
const TEncoding* TEncoding::DetectPreamble(std::string_view bytes, std::size_t& markLength) {
  for (const TEncoding* encoding : {&Utf8(), &Utf16(), &Utf16BE()}) {
    if (bytes.starts_with(encoding->Preamble())) {
      markLength = encoding->Preamble().size();
      return encoding;
    }
  }
  markLength = 0;
  return nullptr;
}

std::string TEncoding::Charset() const { return InfoOf(static_cast<int>(kind_), name_)->name; }

std::string TEncoding::Decode(std::string_view bytes) const {
  // Holding the pointer for the whole call means a change of the ANSI or OEM setting affects later
  // calls only.
  const auto info = InfoOf(static_cast<int>(kind_), name_);
  std::string out;
  if (info->utf8 || (info->asciiCompatible && info->singleByte && IsAscii(bytes))) {
    out.reserve(bytes.size());
    AppendUtf8(bytes, out, true);
    return out;
  }
  out.reserve(bytes.size() + bytes.size() / 2);
  // last is true because the text is complete: a character cut off at the end becomes U+FFFD.
  DecodeWith(ThreadIconvCache().Get(std::string(kUtf8Charset), info->name), *info, bytes, out, true);
  return out;
}

std::string TEncoding::Encode(std::string_view utf8) const {
  std::string out;
  Encode(utf8, out);
  return out;
}

void TEncoding::Encode(std::string_view utf8, std::string& out) const {
  const auto info = InfoOf(static_cast<int>(kind_), name_);
  const bool ascii = IsAscii(utf8);
  if (info->utf8 || (ascii && info->asciiCompatible && info->singleByte)) {
    AppendUtf8(utf8, out, true);  // repairs ill-formed input
    return;
  }
  std::string valid;
  // EncodeWith measures characters on the assumption of valid UTF-8, so ill-formed input is
  // repaired first. ASCII is valid already and skips the copy.
  if (!ascii) {
    valid.reserve(utf8.size());
    AppendUtf8(utf8, valid, true);
    // The view now points into valid, which must therefore outlive the EncodeWith call.
    utf8 = valid;
  }
  EncodeWith(ThreadIconvCache().Get(info->name, std::string(kUtf8Charset)), *info, utf8, out);
}

// ---------------------------------------------------------------------------------------------
// TTextDecoder

class TTextDecoder::Converter {
 public:
  // Opens its own descriptor instead of using the thread's cache, whose Get would reset the shift
  // state between pieces. info_ must stay declared before cd_, because cd_ is initialised from its
  // name.
  explicit Converter(std::shared_ptr<const CharsetInfo> info)
      : info_(std::move(info)), cd_(OpenIconv(std::string(kUtf8Charset), info_->name)) {}
  ~Converter() { ::iconv_close(cd_); }

  std::size_t Decode(std::string_view bytes, std::string& out, bool last) {
    // Bypassing iconv is possible here because a single-byte set has no state that these bytes
    // could change.
    if (info_->asciiCompatible && info_->singleByte && IsAscii(bytes)) {
      out.append(bytes);
      return bytes.size();
    }
    return DecodeWith(cd_, *info_, bytes, out, last);
  }
  void Reset() { ::iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

 private:
  std::shared_ptr<const CharsetInfo> info_;
  iconv_t cd_;
};

// The character set is fixed here: a later change of the ANSI or OEM setting does not affect this
// decoder. An ANSI or OEM set that is UTF-8 also gets no converter.
TTextDecoder::TTextDecoder(const TEncoding& encoding) : encoding_(&encoding) {
  auto info = InfoOf(static_cast<int>(encoding.kind_), encoding.name_);
  if (!info->utf8) converter_ = std::make_unique<Converter>(std::move(info));
}

// Defined here, where Converter is complete, as the unique_ptr needs to delete it.
TTextDecoder::~TTextDecoder() = default;

void TTextDecoder::Decode(std::string_view bytes, std::string& out, bool last) {
  std::string joined;
  // Kept-back bytes go in front of the new piece. In UTF-8, E2 82 leaves both bytes pending; a
  // following AC makes E2 82 AC, which is decoded whole.
  if (!pending_.empty()) {
    joined = std::move(pending_);
    joined.append(bytes);
    bytes = joined;
  }
  const std::size_t used = converter_ ? converter_->Decode(bytes, out, last) : AppendUtf8(bytes, out, last);
  // bytes may view joined, which is still alive here. With last set everything is consumed and
  // nothing stays pending, so a stream should end with such a call, even an empty one, or its
  // cut-off tail is not reported.
  pending_.assign(bytes.substr(used));
}

// Call before reusing the decoder for another stream; Decode with last empties the pending bytes
// but does not reset the converter's shift state.
void TTextDecoder::Reset() {
  pending_.clear();
  if (converter_) converter_->Reset();
}

}  // namespace quillon

#include "core/utils/ini/ini_file.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/names.h"
#include "core/base/shown_name.h"
#include "core/base/string_list.h"
#include "core/base/unicode.h"
#include "core/utils/encodings.h"
#include "platform/atomic_file.h"
#include "platform/file_update_lock.h"

namespace quillon {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The file as lines, with the encoding, byte-order mark and line breaks it is written back in,
// so that the lines an update leaves alone keep their bytes: each line keeps the break it ends
// with (a last line without one keeps having none), and a new line takes the file's first
// break. A file without a mark is UTF-8 when its bytes are, else the ANSI code page. Links at
// the path are followed.
struct TProfileText {
  const TEncoding* Encoding = &TEncoding::Utf8();
  bool Marked = false;
  TStringList Lines;  // changed only through the operations below, which keep Breaks beside it
  std::vector<std::string> Breaks;
  std::string Break = "\r\n";

  static TProfileText Load(const std::string& fileName) {
    TProfileText text;
    std::string bytes;
    if (!ReadFileIfExists(FileLinksEndAt(fileName), bytes)) return text;
    std::size_t markLength = 0;
    if (const TEncoding* marked = TEncoding::DetectPreamble(bytes, markLength)) {
      text.Encoding = marked;
      text.Marked = true;
    } else if (!IsValidUtf8(bytes)) {
      text.Encoding = &TEncoding::Ansi();
    }
    const std::string decoded = text.Encoding->Decode(std::string_view(bytes).substr(markLength));
    bool breakFound = false;
    for (std::size_t at = 0; at < decoded.size();) {
      const std::size_t cut = decoded.find_first_of("\r\n", at);
      if (cut == std::string::npos) {
        text.Lines.Add(decoded.substr(at));
        text.Breaks.emplace_back();
        break;
      }
      const std::size_t length = decoded[cut] == '\r' && cut + 1 < decoded.size() && decoded[cut + 1] == '\n' ? 2 : 1;
      text.Lines.Add(decoded.substr(at, cut - at));
      text.Breaks.push_back(decoded.substr(cut, length));
      if (!breakFound) text.Break = text.Breaks.back();
      breakFound = true;
      at = cut + length;
    }
    return text;
  }

  void Insert(int index, const std::string& line) {
    // A line added after a last line without a break gives that line the break and goes
    // without one itself.
    std::string lineBreak = Break;
    if (index == Lines.Count() && index > 0 && Breaks.back().empty()) std::swap(lineBreak, Breaks.back());
    Lines.Insert(index, line);
    Breaks.insert(Breaks.begin() + index, std::move(lineBreak));
  }
  void Add(const std::string& line) { Insert(Lines.Count(), line); }
  void Delete(int index) {
    if (index == Lines.Count() - 1 && index > 0 && Breaks.back().empty()) Breaks[std::size_t(index) - 1].clear();
    Lines.Delete(index);
    Breaks.erase(Breaks.begin() + index);
  }
  void Set(int index, const std::string& line) { Lines.SetString(index, line); }

  std::string Text() const {
    std::string result;
    for (int i = 0; i < Lines.Count(); ++i) result += Lines[i] + Breaks[std::size_t(i)];
    return result;
  }

  // Raises EEncodingError naming the first character the file's encoding cannot hold rather
  // than writing it as "?".
  void Save(const std::string& fileName) const {
    const std::string lines = Text();
    std::string bytes = Marked ? std::string(Encoding->Preamble()) : std::string();
    Encoding->Encode(lines, bytes);
    if (Encoding == &TEncoding::Ansi() && Encoding->Decode(bytes) != lines) RefuseCharacter(lines);
    WriteFileAtomically(fileName, bytes, 0666, TLinkAtPath::Follow);
  }

  [[noreturn]] void RefuseCharacter(std::string_view lines) const {
    std::size_t at = 0;
    while (at < lines.size()) {
      const std::size_t length =
          DecodeUtf8(reinterpret_cast<const unsigned char*>(lines.data()) + at, lines.size() - at).length;
      const std::string_view character = lines.substr(at, length);
      if (Encoding->Decode(Encoding->Encode(character)) != character) {
        throw EEncodingError("the character \"" + std::string(character) + "\" cannot be stored in the file's " +
                             std::string(Encoding->Name()) + " encoding (" + Encoding->Charset() + ")");
      }
      at += length;
    }
    throw EEncodingError("the text cannot be stored in the file's " + std::string(Encoding->Name()) + " encoding (" +
                         Encoding->Charset() + ")");
  }

  // The section name of a header line.
  static std::optional<std::string_view> Header(std::string_view line) {
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[') return std::nullopt;
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(line.substr(1, close - 1));
  }

  // Name and value of a key line; nothing for comments and lines without "=".
  static bool KeyLine(std::string_view line, std::string_view& name, std::string_view& value) {
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';') return false;
    const std::size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos) return false;
    name = Trim(trimmed.substr(0, equals));
    value = Trim(trimmed.substr(equals + 1));
    return true;
  }

  // The lines [begin, end) of the first section of that name after its header; begin is the
  // header's index.
  bool FindSection(std::string_view section, int& begin, int& end) const {
    for (int i = 0; i < Lines.Count(); ++i) {
      auto header = Header(Lines[i]);
      if (!header || !SameText(*header, Trim(section))) continue;
      begin = i;
      end = i + 1;
      while (end < Lines.Count() && !Header(Lines[end])) ++end;
      return true;
    }
    return false;
  }

  std::optional<int> FindKey(int begin, int end, std::string_view key) const {
    for (int i = begin + 1; i < end; ++i) {
      std::string_view name, value;
      if (KeyLine(Lines[i], name, value) && SameText(name, Trim(key))) return i;
    }
    return std::nullopt;
  }

  // The end of the section's entries: past its last line that is not blank, so the blank
  // lines before the next section stay where they are.
  int EndOfEntries(int begin, int end) const {
    while (end > begin + 1 && Trim(Lines[end - 1]).empty()) --end;
    return end;
  }
};

// A line break would end the value and start a line of its own: another key or section.
void RefuseLineBreak(const std::string& fileName, std::string_view part) {
  if (part.find_first_of("\r\n") != std::string_view::npos) {
    throw EIniFileException("Unable to write to " + ShownName(fileName) +
                            ": a line break cannot be stored in an ini value");
  }
}

void RefuseLineBreaks(const std::string& fileName, std::string_view section, const TStringList& lines) {
  RefuseLineBreak(fileName, section);
  for (const std::string& line : lines) RefuseLineBreak(fileName, line);
}

// Reads the file, lets edit change its lines and writes it back when edit answers true, all
// under the file's update lock so that no update made meanwhile is lost; a file that cannot be
// read or written raises EIniFileException "Unable to write to <file>: " followed by the reason
// (the system's, or the file's encoding that cannot hold the new text).
template <class Edit>
void RewriteProfile(const std::string& fileName, Edit edit) {
  try {
    const TFileUpdateLock lock(fileName);
    TProfileText text = TProfileText::Load(lock.FileName());
    if (edit(text)) text.Save(lock.FileName());
  } catch (const Exception& e) {
    throw EIniFileException("Unable to write to " + ShownName(fileName) + ": " + e.Message());
  }
}

// The value as the profile functions give it: one pair of enclosing quotes removed.
std::string Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

}  // namespace

TIniFile::~TIniFile() = default;

std::string TIniFile::ReadString(std::string_view section, std::string_view name, std::string_view fallback) {
  const TProfileText text = TProfileText::Load(FileName());
  int begin = 0, end = 0;
  std::string result(fallback);
  if (text.FindSection(section, begin, end)) {
    if (auto line = text.FindKey(begin, end, name)) {
      std::string_view key, value;
      TProfileText::KeyLine(text.Lines[*line], key, value);
      result = Unquote(value);
    }
  }
  if (ValueLimit() != 0 && Utf16Length(result) > ValueLimit()) {
    result.resize(Utf16IndexToByteOffset(result, ValueLimit()));
  }
  return result;
}

void TIniFile::WriteString(std::string_view section, std::string_view name, std::string_view value) {
  for (std::string_view part : {section, name, value}) RefuseLineBreak(FileName(), part);
  RewriteProfile(FileName(), [&](TProfileText& text) {
    const std::string line = std::string(Trim(name)) + "=" + std::string(value);
    int begin = 0, end = 0;
    if (!text.FindSection(section, begin, end)) {
      text.Add("[" + std::string(Trim(section)) + "]");
      text.Add(line);
    } else if (auto at = text.FindKey(begin, end, name)) {
      text.Set(*at, line);
    } else {
      text.Insert(text.EndOfEntries(begin, end), line);
    }
    return true;
  });
}

void TIniFile::WriteStrings(std::string_view section, const TStringList& lines) {
  RefuseLineBreaks(FileName(), section, lines);
  RewriteProfile(FileName(), [&](TProfileText& text) {
    int begin = 0, end = 0;
    if (!text.FindSection(section, begin, end)) {
      text.Add("[" + std::string(Trim(section)) + "]");
      begin = text.Lines.Count() - 1;
      end = text.Lines.Count();
    }
    int insert = text.EndOfEntries(begin, end);
    for (const std::string& entry : lines) {
      const std::size_t equals = entry.find('=');
      const std::string_view name = Trim(std::string_view(entry).substr(0, equals));
      const std::string line = std::string(name) + "=" + (equals == std::string::npos ? std::string() : entry.substr(equals + 1));
      if (auto at = text.FindKey(begin, insert, name)) {
        text.Set(*at, line);
      } else {
        text.Insert(insert++, line);
      }
    }
    return true;
  });
}

void TIniFile::ReadSection(std::string_view section, TStringList& names) {
  names.Clear();
  const TProfileText text = TProfileText::Load(FileName());
  int begin = 0, end = 0;
  if (!text.FindSection(section, begin, end)) return;
  for (int i = begin + 1; i < end; ++i) {
    std::string_view name, value;
    if (TProfileText::KeyLine(text.Lines[i], name, value)) names.Add(std::string(name));
  }
}

void TIniFile::ReadSections(TStringList& sections) {
  sections.Clear();
  for (const std::string& line : TProfileText::Load(FileName()).Lines) {
    if (auto header = TProfileText::Header(line)) sections.Add(std::string(*header));
  }
}

void TIniFile::ReadSectionValues(std::string_view section, TStringList& lines) {
  TStringList names;
  ReadSection(section, names);
  lines.Clear();
  for (const std::string& name : names) lines.Add(name + "=" + ReadString(section, name, ""));
}

void TIniFile::EraseSection(std::string_view section) {
  RewriteProfile(FileName(), [&](TProfileText& text) {
    int begin = 0, end = 0;
    if (!text.FindSection(section, begin, end)) return false;
    for (int i = begin; i < end; ++i) text.Delete(begin);
    return true;
  });
}

void TIniFile::WriteSection(std::string_view section, const TStringList& lines) {
  RefuseLineBreaks(FileName(), section, lines);
  RewriteProfile(FileName(), [&](TProfileText& text) {
    int begin = 0, end = 0;
    if (text.FindSection(section, begin, end)) {
      end = text.EndOfEntries(begin, end);
      for (int i = begin + 1; i < end; ++i) text.Delete(begin + 1);
      for (int i = 0; i < lines.Count(); ++i) text.Insert(begin + 1 + i, lines[i]);
    } else {
      text.Add("[" + std::string(Trim(section)) + "]");
      for (const std::string& line : lines) text.Add(line);
    }
    return true;
  });
}

void TIniFile::DeleteKey(std::string_view section, std::string_view name) {
  try {
    RewriteProfile(FileName(), [&](TProfileText& text) {
      int begin = 0, end = 0;
      if (!text.FindSection(section, begin, end)) return false;
      const auto at = text.FindKey(begin, end, name);
      if (at) text.Delete(*at);
      return at.has_value();
    });
  } catch (const Exception&) {
    // Removing a value that cannot be removed is not reported.
  }
}

}  // namespace quillon

/*
 * Parses ini text into a vector of sections, each with its lines in file order, and answers reads
 * and edits from memory until UpdateFile encodes the whole image again. Loading by file or stream
 * ends in LoadFromText, which settles the encoding and hands decoded text to AddLines. Names are
 * looked up in two levels of dictionaries, one for sections and one inside each section, both
 * keyed by Prepare and holding positions in the vectors. An edit that moves entries must therefore
 * renumber or rebuild these dictionaries. Edits set the modified flag, which the destructor
 * consults when automatic saving is on.
 */
#include "core/utils/ini/mem_ini_file.h"

#include "core/base/names.h"
#include "core/base/stream.h"
#include "core/base/string_list.h"
#include "core/utils/encodings.h"
#include "platform/atomic_file.h"

namespace quillon {

namespace {

// Control characters such as tabs count as blanks too. The cast keeps bytes from 0x80 up, which
// occur in UTF-8 letters, from comparing as negative and being trimmed.
bool IsIniBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && IsIniBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && IsIniBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view TrimIni(std::string_view text) { return TrimRight(TrimLeft(text)); }

// Removes entry `removed` from an index of positions and moves the positions behind it down.
void Renumber(std::unordered_map<std::string, std::size_t>& index, std::size_t removed) {
  // Positions behind the erased entry are now one too high: removing 1 from {A:0, B:1, C:2} leaves
  // {A:0, C:1}. The cost is one pass over the whole index.
  for (auto it = index.begin(); it != index.end();) {
    if (it->second == removed) {
      it = index.erase(it);
      continue;
    }
    if (it->second > removed) --it->second;
    ++it;
  }
}

}  // namespace

// The lines of one section in file order, with a dictionary from prepared name to the last
// line of that name, built on the first look-up so that loading a large file hashes nothing.
class TMemIniFile::TSection {
 public:
  explicit TSection(std::string name) : Name(std::move(name)) {}

  std::string Name;
  std::vector<TLine> Lines;

  // The pointer goes into Lines, so it holds only until a line is added or removed.
  const TLine* Find(const TMemIniFile& owner, std::string_view name) const {
    BuildIndex(owner);
    auto it = index_.find(owner.Prepare(name));
    return it == index_.end() ? nullptr : &Lines[it->second];
  }

  TLine* FindLine(const TMemIniFile& owner, std::string_view name) {
    BuildIndex(owner);
    auto it = index_.find(owner.Prepare(name));
    return it == index_.end() ? nullptr : &Lines[it->second];
  }

  void Append(const TMemIniFile& owner, TLine line) {
    Lines.push_back(std::move(line));
    // Before the first look-up there is nothing to maintain, as BuildIndex will see this line
    // anyway. Afterwards the new line takes over its name, matching the rule that the last one
    // wins.
    if (indexed_) index_[owner.Prepare(Lines.back().Name)] = Lines.size() - 1;
  }

  bool Remove(const TMemIniFile& owner, std::string_view name) {
    BuildIndex(owner);
    const std::string key = owner.Prepare(name);
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    const std::size_t removed = it->second;
    Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(removed));
    // Must run before the search below, which may put the same key back at an earlier position.
    // With a=1, b=2, A=3 and case ignored, removing "a" erases position 2, and the search then
    // points the key at position 0, so a reads as 1.
    Renumber(index_, removed);
    // An earlier line of the same name becomes the one look-ups find.
    for (std::size_t i = removed; i-- > 0;) {
      if (owner.Prepare(Lines[i].Name) == key) {
        index_[key] = i;
        break;
      }
    }
    return true;
  }

  // Needed whenever Prepare starts to give other keys; the next look-up builds the index afresh.
  void InvalidateIndex() {
    index_.clear();
    indexed_ = false;
  }

 private:
  void BuildIndex(const TMemIniFile& owner) const {
    if (indexed_) return;
    index_.reserve(Lines.size());
    // Going forwards lets a later duplicate overwrite the position of an earlier one.
    for (std::size_t i = 0; i < Lines.size(); ++i) index_[owner.Prepare(Lines[i].Name)] = i;
    indexed_ = true;
  }

  mutable std::unordered_map<std::string, std::size_t> index_;
  mutable bool indexed_ = false;
};

TMemIniFile::TMemIniFile(std::string fileName, const TEncoding* encoding, bool caseSensitive)
    : TCustomIniFile(std::move(fileName)), encoding_(encoding), caseSensitive_(caseSensitive) {
  LoadFromFile();
}

// The stream is kept by pointer and not owned, so it must outlive every later UpdateFile,
// including one made by the destructor.
TMemIniFile::TMemIniFile(TStream& stream, const TEncoding* encoding, bool caseSensitive)
    : TCustomIniFile(""), encoding_(encoding), stream_(&stream), caseSensitive_(caseSensitive) {
  stream.SetPosition(0);
  std::string bytes(static_cast<std::size_t>(stream.Size()), '\0');
  // Keeps just the bytes that Read reports, should it deliver fewer than the size promised.
  if (!bytes.empty()) bytes.resize(stream.Read(bytes.data(), bytes.size()));
  LoadFromText(bytes);
}

TMemIniFile::~TMemIniFile() {
  if (autoSave_ && modified_) {
    try {
      UpdateFile();
    } catch (...) {
      // A destructor never throws; the caller who wanted to know saves explicitly.
    }
  }
}

std::string TMemIniFile::Prepare(std::string_view name) const {
  return caseSensitive_ ? std::string(name) : UpperAscii(name);
}

void TMemIniFile::LoadFromFile() {
  std::string bytes;
  if (!FileName().empty() && ReadFileIfExists(FileName(), bytes)) {
    LoadFromText(bytes);
  } else {
    // An empty image still needs an encoding, because SaveToBytes and Encoding() dereference the
    // pointer.
    sections_.clear();
    sectionIndex_.clear();
    if (encoding_ == nullptr) encoding_ = &TEncoding::Utf8();
    modified_ = false;
  }
}

void TMemIniFile::LoadFromText(std::string_view bytes) {
  std::size_t markLength = 0;
  const TEncoding* marked = TEncoding::DetectPreamble(bytes, markLength);
  // The choice sticks: a later reload through Rename finds encoding_ set and no longer lets the
  // mark decide.
  if (encoding_ == nullptr) encoding_ = marked != nullptr ? marked : &TEncoding::Utf8();
  // The mark is skipped only when it is the mark of the encoding the image is read in.
  if (marked == encoding_) bytes.remove_prefix(markLength);
  sections_.clear();
  sectionIndex_.clear();
  AddLines(encoding_->Decode(bytes));
  modified_ = false;
}

// Adds to the sections already there and leaves the modified flag alone; both callers empty the
// image first.
void TMemIniFile::AddLines(std::string_view text) {
  TSection* current = nullptr;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = TrimIni(text.substr(pos, end - pos));
    pos = end;
    if (pos < text.size()) pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;

    if (line.empty() || line.front() == ';') continue;
    // The length test keeps a lone "[" from serving as both brackets. "[]" passes and opens a
    // section with an empty name.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      const std::string_view name = TrimIni(line.substr(1, line.size() - 2));
      // A repeated header continues the earlier section, so its lines land behind those already
      // read there.
      current = FindSection(name);
      if (current == nullptr) current = &AddSection(std::string(name));
      continue;
    }
    if (current == nullptr) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      current->Append(*this, TLine{std::string(line), {}, false});
    } else {
      // The line is already trimmed at both ends, so only the sides next to the "=" remain. "key =
      // a=b" gives the name "key" and the value "a=b".
      current->Append(*this, TLine{std::string(TrimRight(line.substr(0, equals))),
                                   std::string(TrimLeft(line.substr(equals + 1))), true});
    }
  }
}

// Sections are held by unique_ptr, so the returned pointer survives growth of the vector and lasts
// until that section is erased or the image is cleared.
TMemIniFile::TSection* TMemIniFile::FindSection(std::string_view name) const {
  auto it = sectionIndex_.find(Prepare(name));
  return it == sectionIndex_.end() ? nullptr : sections_[it->second].get();
}

TMemIniFile::TSection& TMemIniFile::AddSection(std::string name) {
  // Takes the size before the push as the new position, and the key before the name is moved away.
  // Callers look the name up first; adding an existing name would redirect its entry to the new
  // section.
  sectionIndex_[Prepare(name)] = sections_.size();
  sections_.push_back(std::make_unique<TSection>(std::move(name)));
  return *sections_.back();
}

void TMemIniFile::RebuildSectionIndex() {
  sectionIndex_.clear();
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    // Unlike an assignment, emplace keeps the first entry. If "Main" and "MAIN" were separate
    // sections and case stops mattering, look-ups find whichever comes first.
    sectionIndex_.emplace(Prepare(sections_[i]->Name), i);
    sections_[i]->InvalidateIndex();
  }
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view name, std::string_view fallback) {
  const TSection* found = FindSection(section);
  const TLine* line = found != nullptr ? found->Find(*this, name) : nullptr;
  // A name without "=" yields the fallback, although ValueExists reports it as present. "name="
  // has a value, so it yields an empty string and not the fallback.
  if (line == nullptr || !line->HasValue) return std::string(fallback);
  return line->Value;
}

void TMemIniFile::WriteString(std::string_view section, std::string_view name, std::string_view value) {
  TSection* found = FindSection(section);
  if (found == nullptr) found = &AddSection(std::string(section));
  // An existing entry keeps its place and the spelling of its name; of several duplicates the last
  // is changed, the one ReadString finds. The image counts as modified even when the value is the
  // same.
  if (TLine* line = found->FindLine(*this, name)) {
    line->Value.assign(value);
    line->HasValue = true;
  } else {
    found->Append(*this, TLine{std::string(name), std::string(value), true});
  }
  modified_ = true;
}

bool TMemIniFile::SectionExists(std::string_view section) { return FindSection(section) != nullptr; }

bool TMemIniFile::ValueExists(std::string_view section, std::string_view name) {
  const TSection* found = FindSection(section);
  return found != nullptr && found->Find(*this, name) != nullptr;
}

void TMemIniFile::ReadSection(std::string_view section, TStringList& names) {
  names.Clear();
  if (const TSection* found = FindSection(section)) {
    // Walks the lines and not the index, so the names come in file order and a duplicate is listed
    // each time it occurs.
    for (const TLine& line : found->Lines) names.Add(line.Name);
  }
}

void TMemIniFile::ReadSections(TStringList& sections) {
  sections.Clear();
  for (const auto& section : sections_) sections.Add(section->Name);
}

void TMemIniFile::ReadSectionValues(std::string_view section, TStringList& lines) {
  lines.Clear();
  if (const TSection* found = FindSection(section)) {
    for (const TLine& line : found->Lines) lines.Add(line.HasValue ? line.Name + "=" + line.Value : line.Name);
  }
}

void TMemIniFile::EraseSection(std::string_view section) {
  auto it = sectionIndex_.find(Prepare(section));
  if (it == sectionIndex_.end()) return;
  const std::size_t removed = it->second;
  sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(removed));
  // Without this, sections behind the erased one would be looked up one position too far.
  Renumber(sectionIndex_, removed);
  modified_ = true;
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view name) {
  TSection* found = FindSection(section);
  if (found != nullptr && found->Remove(*this, name)) modified_ = true;
}

void TMemIniFile::Clear() {
  // Clearing an image that has no sections is no change, but an earlier unsaved change stays
  // recorded.
  modified_ = modified_ || !sections_.empty();
  sections_.clear();
  sectionIndex_.clear();
}

void TMemIniFile::SetCaseSensitive(bool value) {
  if (value == caseSensitive_) return;
  caseSensitive_ = value;
  // Keys in both levels were made under the old case rule, so all of them have to go.
  RebuildSectionIndex();
}

void TMemIniFile::Rename(std::string fileName, bool reload) {
  // Compared before the name is moved away. Without a reload the image is now due to be written
  // under the new name; with one, LoadFromFile clears the flag again.
  if (fileName != FileName()) modified_ = true;
  SetFileName(std::move(fileName));
  if (reload) LoadFromFile();
}

void TMemIniFile::GetStrings(TStringList& lines) const {
  lines.Clear();
  for (const auto& section : sections_) {
    lines.Add("[" + section->Name + "]");
    for (const TLine& line : section->Lines) lines.Add(line.HasValue ? line.Name + "=" + line.Value : line.Name);
    // Stands for the blank line after each section; AddLines skips it when the lines are read
    // back.
    lines.Add("");
  }
}

void TMemIniFile::SetStrings(const TStringList& lines) {
  std::string text;
  // Goes through the same parser as a file, so comments are dropped and an item holding a line
  // break counts as several lines.
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  sections_.clear();
  sectionIndex_.clear();
  AddLines(text);
}

std::string TMemIniFile::SaveToBytes() const {
  std::string text;
  for (const auto& section : sections_) {
    text += '[';
    text += section->Name;
    text += "]\r\n";
    for (const TLine& line : section->Lines) {
      text += line.Name;
      if (line.HasValue) {
        text += '=';
        text += line.Value;
      }
      text += "\r\n";
    }
    text += "\r\n";
  }
  std::string bytes(encoding_->Preamble());
  encoding_->Encode(text, bytes);
  return bytes;
}

void TMemIniFile::UpdateFile() {
  // The bytes are complete before the target is touched, so an exception while encoding leaves the
  // old content in place.
  const std::string bytes = SaveToBytes();
  if (stream_ != nullptr) {
    stream_->SetPosition(0);
    if (!bytes.empty()) stream_->WriteBuffer(bytes.data(), bytes.size());
    // Cuts off the tail of a longer old image, which would otherwise stay behind the new text.
    stream_->SetSize(stream_->Position());
  } else {
    WriteFileAtomically(FileName(), bytes, 0666, TLinkAtPath::Follow);
  }
  // Reached only when the write did not throw, so a failed save leaves the image marked as
  // modified.
  modified_ = false;
}

}  // namespace quillon

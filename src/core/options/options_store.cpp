/*
 * Reads and writes the values of one settings file through a shared in-memory image, in a current
 * section that SetKey, PushKey and PopKey select. Reading or writing a value needs a section first
 * and raises an exception without one. Value writes change the image and mark the store modified;
 * Commit, or the destructor when writes are pending, then has the image commit them. Line breaks
 * in strings are stored as a mark and restored on reading.
 */
#include "core/options/options_store.h"

#include "core/base/names.h"
#include "core/base/string_list.h"
#include "core/options/settings_image.h"
#include "core/utils/ini/mem_ini_file.h"

namespace quillon {

namespace {

constexpr std::string_view kLineBreakMark = "{[CRLF]}";

// Every line break of a value, CR LF or a lone CR or LF, becomes the mark, so no value can
// start a line of its own in the file (a lone break would split the value into a new key).
std::string EscapeLineBreaks(std::string_view value) {
  std::string result;
  result.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\r' || value[i] == '\n') {
      // Steps over the LF of a CR LF pair so that the pair yields one mark; CR LF CR gives two.
      if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
      result += kLineBreakMark;
    } else {
      result += value[i];
    }
  }
  return result;
}

// Each mark, in any letter case, becomes CR LF, so a lone break changes in a round trip: a, LF, b
// is stored as a{[CRLF]}b and comes back as a, CR, LF, b.
std::string UnescapeLineBreaks(std::string_view value) {
  std::string result;
  result.reserve(value.size());
  for (std::size_t i = 0; i < value.size();) {
    // The mark has 8 characters, so in a value of 10 the last position where it can start is 2;
    // the length test keeps shorter tails out of the comparison.
    if (value[i] == '{' && i + kLineBreakMark.size() <= value.size() &&
        SameText(value.substr(i, kLineBreakMark.size()), kLineBreakMark)) {
      result += "\r\n";
      i += kLineBreakMark.size();
    } else {
      result += value[i++];
    }
  }
  return result;
}

}  // namespace

TKWOptionsStore::TKWOptionsStore(TKWOptionType optionType)
    : image_(TSettingsImage::Of(optionType)), optionType_(optionType) {}

TKWOptionsStore::~TKWOptionsStore() {
  if (!modified_) return;
  // An exception leaving a destructor would end the program, so a caller that must know of a
  // failure has to call Commit itself.
  try {
    Commit();
  } catch (...) {
    // The writes stay in the shared image; the next commit of this file takes them along.
  }
}

// Emptiness is the only sign that no section is set, so a SetKey with an empty name also makes
// later value calls throw.
const std::string& TKWOptionsStore::Section() const {
  if (section_.empty()) throw Exception("Key Name not set!");
  return section_;
}

// Replaces the current section but leaves the stack alone, so a later PopKey still returns to a
// section pushed earlier.
void TKWOptionsStore::SetKey(std::string_view name, bool erase) {
  section_.assign(name);
  if (erase) image_->EraseSection(section_);
}

// Nested sections are flat names joined by an underscore: with Editor current, pushing Fonts saves
// Editor and selects Editor_Fonts, and PopKey brings Editor back. With no current section the name
// is set directly and nothing is pushed, so with an empty stack the matching PopKey clears the
// section.
void TKWOptionsStore::PushKey(std::string_view name, bool erase) {
  if (section_.empty()) {
    SetKey(name, erase);
    return;
  }
  keyStack_.push_back(section_);
  section_ += '_';
  section_ += name;
  if (erase) image_->EraseSection(section_);
}

void TKWOptionsStore::PopKey() {
  if (keyStack_.empty()) {
    section_.clear();
    return;
  }
  section_ = std::move(keyStack_.back());
  keyStack_.pop_back();
}

// The name is a full section name, not relative to the current section, so a nested one is asked
// for as Editor_Fonts.
bool TKWOptionsStore::HasKey(std::string_view name) {
  return image_->Read([&](TMemIniFile& ini) { return ini.SectionExists(name); });
}

void TKWOptionsStore::Commit() {
  image_->Commit();
  // Reached only when the image's commit returns; after an exception the store still counts as
  // modified and the destructor tries again.
  modified_ = false;
}

bool TKWOptionsStore::ReadBool(std::string_view name, bool fallback) {
  // Called before Read, so a missing section raises its exception before the image is used; the
  // other value reads keep this order.
  const std::string& section = Section();
  return image_->Read([&](TMemIniFile& ini) { return ini.ReadBool(section, name, fallback); });
}

TDateTime TKWOptionsStore::ReadDate(std::string_view name, TDateTime fallback) {
  const std::string& section = Section();
  return image_->Read([&](TMemIniFile& ini) { return ini.ReadDate(section, name, fallback); });
}

TDateTime TKWOptionsStore::ReadDateTime(std::string_view name, TDateTime fallback) {
  const std::string& section = Section();
  return image_->Read([&](TMemIniFile& ini) { return ini.ReadDateTime(section, name, fallback); });
}

double TKWOptionsStore::ReadFloat(std::string_view name, double fallback) {
  const std::string& section = Section();
  return image_->Read([&](TMemIniFile& ini) { return ini.ReadFloat(section, name, fallback); });
}

int32_t TKWOptionsStore::ReadInteger(std::string_view name, int32_t fallback) {
  const std::string& section = Section();
  return image_->Read([&](TMemIniFile& ini) { return ini.ReadInteger(section, name, fallback); });
}

std::string TKWOptionsStore::ReadString(std::string_view name, std::string_view fallback) {
  const std::string& section = Section();
  // A fallback returned by the ini is unescaped too, so a mark in it becomes a line break.
  return UnescapeLineBreaks(image_->Read([&](TMemIniFile& ini) { return ini.ReadString(section, name, fallback); }));
}

TDateTime TKWOptionsStore::ReadTime(std::string_view name, TDateTime fallback) {
  const std::string& section = Section();
  return image_->Read([&](TMemIniFile& ini) { return ini.ReadTime(section, name, fallback); });
}

void TKWOptionsStore::ReadCurrentSectionNames(TStringList* names) {
  if (names == nullptr) throw EAssertionFailed("Assertion failure: no list to fill");
  const std::string& section = Section();
  image_->Read([&](TMemIniFile& ini) {
    ini.ReadSection(section, *names);
    // Read hands back the callback's result; here only the filled list matters, so the 0 is
    // ignored.
    return 0;
  });
}

void TKWOptionsStore::GetSectionNames(TStringList* names) {
  if (names == nullptr) throw EAssertionFailed("Assertion failure: no list to fill");
  image_->Read([&](TMemIniFile& ini) {
    ini.ReadSections(*names);
    return 0;
  });
}

bool TKWOptionsStore::ValueExists(std::string_view name) {
  const std::string& section = Section();
  // Tested after the section, so a store without one throws even for an empty name.
  if (name.empty()) return false;
  return image_->Read([&](TMemIniFile& ini) { return ini.ValueExists(section, name); });
}

// Makes a write method that calls the ini method of the same name. An empty name is dropped
// without setting the flag, but only after the section check. The flag is set last, so a write
// that throws does not set it.
#define QUILLON_STORE_WRITE(Method, Type)                                                              \
  void TKWOptionsStore::Method(std::string_view name, Type value) {                                    \
    const std::string& section = Section();                                                            \
    if (name.empty()) return;                                                                          \
    image_->Write(section, name, [&](TMemIniFile& ini) { ini.Method(section, name, value); });         \
    modified_ = true;                                                                                  \
  }

QUILLON_STORE_WRITE(WriteBool, bool)
QUILLON_STORE_WRITE(WriteDate, TDateTime)
QUILLON_STORE_WRITE(WriteDateTime, TDateTime)
QUILLON_STORE_WRITE(WriteFloat, double)
QUILLON_STORE_WRITE(WriteInteger, int32_t)
QUILLON_STORE_WRITE(WriteTime, TDateTime)

#undef QUILLON_STORE_WRITE

void TKWOptionsStore::WriteString(std::string_view name, std::string_view value) {
  const std::string& section = Section();
  if (name.empty()) return;
  // The step the macro's methods lack; ReadString undoes it.
  const std::string escaped = EscapeLineBreaks(value);
  image_->Write(section, name, [&](TMemIniFile& ini) { ini.WriteString(section, name, escaped); });
  modified_ = true;
}

std::string TKWOptionsStore::GetFilename() { return image_ ? image_->FileName() : std::string(); }

// Each store has its own section and stack but shares the image of its type, so a reader sees
// another store's writes before they are committed.
std::shared_ptr<IKWOptionsReader> NewOptionsReader(TKWOptionType optionType) {
  return std::make_shared<TKWOptionsStore>(optionType);
}

std::shared_ptr<IKWOptionsWriter> NewOptionsWriter(TKWOptionType optionType) {
  return std::make_shared<TKWOptionsStore>(optionType);
}

// Writes that must reach the file have to be committed before this call.
void ShutDownOptionsStore() { TSettingsImage::ResetAll(); }

}  // namespace quillon

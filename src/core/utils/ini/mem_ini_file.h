// An ini file held whole in memory: loaded once, looked up through hashed dictionaries, and
// written back whole in first-seen order. The settings store keeps its images in these.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/utils/ini/custom_ini_file.h"

namespace quillon {

class TEncoding;

// Loading drops comments and text before the first section, merges a repeated section into
// the first, keeps a line without "=" as a name without value, and takes a value as the text
// after the first "=" to the end of the line, quotes included. Look-ups ignore the case of
// ASCII letters unless the image is case-sensitive.
class TMemIniFile : public TCustomIniFile {
 public:
  // Without an encoding the file's byte-order mark decides, and UTF-8 without one. A file
  // that is missing gives an empty image.
  explicit TMemIniFile(std::string fileName, const TEncoding* encoding = nullptr, bool caseSensitive = false);
  // The image of a stream, read from position 0; UpdateFile writes it back there.
  explicit TMemIniFile(TStream& stream, const TEncoding* encoding = nullptr, bool caseSensitive = false);
  ~TMemIniFile() override;

  std::string ReadString(std::string_view section, std::string_view name, std::string_view fallback) override;
  void WriteString(std::string_view section, std::string_view name, std::string_view value) override;
  bool SectionExists(std::string_view section) override;
  bool ValueExists(std::string_view section, std::string_view name) override;
  void ReadSection(std::string_view section, TStringList& names) override;
  using TCustomIniFile::ReadSections;
  void ReadSections(TStringList& sections) override;
  void ReadSectionValues(std::string_view section, TStringList& lines) override;
  void EraseSection(std::string_view section) override;
  void DeleteKey(std::string_view section, std::string_view name) override;
  // Writes the whole image (to a temporary file renamed over the old one) and clears the
  // modified flag.
  void UpdateFile() override;

  void Clear();
  // Takes another file name; with reload the image is read again from it.
  void Rename(std::string fileName, bool reload);
  // The image as the lines UpdateFile writes, and an image from such lines.
  void GetStrings(TStringList& lines) const;
  void SetStrings(const TStringList& lines);
  // The bytes UpdateFile writes: the lines joined with CR LF, in the image's encoding, after
  // its byte-order mark.
  std::string SaveToBytes() const;

  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool value);
  const TEncoding& Encoding() const { return *encoding_; }
  bool Modified() const { return modified_; }
  void SetModified(bool value) { modified_ = value; }
  // When set, destroying a modified image writes it.
  bool AutoSave() const { return autoSave_; }
  void SetAutoSave(bool value) { autoSave_ = value; }

 private:
  class TSection;
  struct TLine {
    std::string Name;
    std::string Value;
    bool HasValue;
  };

  std::string Prepare(std::string_view name) const;
  void LoadFromFile();
  void LoadFromText(std::string_view bytes);
  void AddLines(std::string_view text);
  TSection* FindSection(std::string_view name) const;
  TSection& AddSection(std::string name);
  void RebuildSectionIndex();

  std::vector<std::unique_ptr<TSection>> sections_;
  std::unordered_map<std::string, std::size_t> sectionIndex_;
  const TEncoding* encoding_;
  TStream* stream_ = nullptr;
  bool caseSensitive_;
  bool modified_ = false;
  bool autoSave_ = false;
};

}  // namespace quillon

// Ini files read and written line by line on disk, the way the system's profile functions do:
// each read looks at the file as it is now, and a write rewrites the file keeping its
// comments and every other line. Values lose one pair of enclosing quotes.
#pragma once

#include <string>
#include <string_view>

#include "core/utils/ini/custom_ini_file.h"

namespace quillon {

class TIniFile : public TCustomIniFile {
 public:
  explicit TIniFile(std::string fileName) : TCustomIniFile(std::move(fileName)) {}
  ~TIniFile() override;

  // Values longer than 2047 characters come back cut to that length.
  std::string ReadString(std::string_view section, std::string_view name, std::string_view fallback) override;
  // Raises EIniFileException "Unable to write to <file>: <reason>" when the file cannot be
  // written or the section, name or value holds a line break.
  void WriteString(std::string_view section, std::string_view name, std::string_view value) override;
  void ReadSection(std::string_view section, TStringList& names) override;
  using TCustomIniFile::ReadSections;
  void ReadSections(TStringList& sections) override;
  void ReadSectionValues(std::string_view section, TStringList& lines) override;
  // Raises as WriteString does.
  void EraseSection(std::string_view section) override;
  // Replaces the section's keys by the name=value lines in one rewrite of the file, where the
  // section stood or at the end; raises as WriteString does.
  void WriteSection(std::string_view section, const TStringList& lines);
  // Sets the entry of each name=value line, as WriteString does one by one, in one rewrite
  // of the file; raises as WriteString does.
  void WriteStrings(std::string_view section, const TStringList& lines);
  // A failure is ignored.
  void DeleteKey(std::string_view section, std::string_view name) override;
  // Writes go to the file at once, so there is nothing left to flush.
  void UpdateFile() override {}

 protected:
  // The longest value ReadString answers, in UTF-16 code units; 0 for no limit.
  virtual std::size_t ValueLimit() const { return 2047; }
};

// The profile-function ini file whose reads have no length limit: project side files and the
// ini actions read through it.
class TQuillonIniFile : public TIniFile {
 public:
  using TIniFile::TIniFile;

 protected:
  std::size_t ValueLimit() const override { return 0; }
};

}  // namespace quillon

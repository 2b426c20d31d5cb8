// The common face of the ini-file classes: sections of name=value lines, with typed reads and
// writes that every kind of ini file shares. Descendants say where the lines live.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/datetime.h"
#include "core/base/exception.h"

namespace quillon {

class TStream;
class TStringList;

QUILLON_DECLARE_EXCEPTION(EIniFileException, Exception);

class TCustomIniFile {
 public:
  explicit TCustomIniFile(std::string fileName) : fileName_(std::move(fileName)) {}
  virtual ~TCustomIniFile() = default;
  TCustomIniFile(const TCustomIniFile&) = delete;
  TCustomIniFile& operator=(const TCustomIniFile&) = delete;

  const std::string& FileName() const { return fileName_; }

  virtual bool SectionExists(std::string_view section);
  virtual bool ValueExists(std::string_view section, std::string_view name);

  virtual std::string ReadString(std::string_view section, std::string_view name, std::string_view fallback) = 0;
  virtual void WriteString(std::string_view section, std::string_view name, std::string_view value) = 0;

  // Decimal, or hexadecimal after "$" or "0x"; the fallback when the text is no number.
  virtual int ReadInteger(std::string_view section, std::string_view name, int fallback);
  virtual void WriteInteger(std::string_view section, std::string_view name, int value);
  // An integer that is not 0; written as "1" and "0".
  virtual bool ReadBool(std::string_view section, std::string_view name, bool fallback);
  virtual void WriteBool(std::string_view section, std::string_view name, bool value);
  // Hexadecimal digits, two a byte, put into the stream at its position; the position is kept
  // and the result is the number of bytes from there to the stream's end (0 for no text).
  virtual int64_t ReadBinaryStream(std::string_view section, std::string_view name, TStream& value);
  // The bytes from the stream's position to its end as hexadecimal digits.
  virtual void WriteBinaryStream(std::string_view section, std::string_view name, TStream& value);
  // Dates, times and numbers in the shared format settings; an empty or unreadable text
  // gives the fallback.
  virtual TDateTime ReadDate(std::string_view section, std::string_view name, TDateTime fallback);
  virtual TDateTime ReadDateTime(std::string_view section, std::string_view name, TDateTime fallback);
  virtual double ReadFloat(std::string_view section, std::string_view name, double fallback);
  virtual TDateTime ReadTime(std::string_view section, std::string_view name, TDateTime fallback);
  virtual void WriteDate(std::string_view section, std::string_view name, TDateTime value);
  virtual void WriteDateTime(std::string_view section, std::string_view name, TDateTime value);
  virtual void WriteFloat(std::string_view section, std::string_view name, double value);
  virtual void WriteTime(std::string_view section, std::string_view name, TDateTime value);

  // Each of these clears the list first.
  virtual void ReadSection(std::string_view section, TStringList& names) = 0;
  virtual void ReadSections(TStringList& sections) = 0;
  // The sections whose names begin with the prefix (letter case ignored), full names.
  virtual void ReadSections(std::string_view prefix, TStringList& sections);
  // The rest of each section name that begins with the prefix and a "\"; without recurse
  // only the rests that hold no further "\". An empty prefix lists all sections.
  virtual void ReadSubSections(std::string_view prefix, TStringList& sections, bool recurse = false);
  virtual void ReadSectionValues(std::string_view section, TStringList& lines) = 0;

  virtual void EraseSection(std::string_view section) = 0;
  virtual void DeleteKey(std::string_view section, std::string_view name) = 0;
  virtual void UpdateFile() = 0;

 protected:
  void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }

 private:
  std::string fileName_;
};

}  // namespace quillon

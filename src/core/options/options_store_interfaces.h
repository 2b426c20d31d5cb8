// Typed access to the user or the machine settings file, one section at a time: every option
// object reads and writes its values through these interfaces and never opens the files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/datetime.h"
#include "core/base/interface.h"

namespace quillon {

class TStringList;

// Which settings file: the user's own, or the one every user of the machine shares.
enum TKWOptionType : int { ktUser = 0, ktMachine = 1 };

class IKWOptionStore : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{0DE49369-39B3-4043-8328-C0A1E9E02775}";

  // Makes the section current; with erase its values are removed first.
  virtual void SetKey(std::string_view name, bool erase) = 0;
  // Opens the sub-key current + "_" + name (or, with no current section, acts as SetKey).
  virtual void PushKey(std::string_view name, bool erase) = 0;
  // Back to the section that was current before the last PushKey.
  virtual void PopKey() = 0;
  virtual TKWOptionType GetOptionType() = 0;
  // Whether the file holds a section of that name, letter case ignored.
  virtual bool HasKey(std::string_view name) = 0;
  // Writes this process's changes to the file.
  virtual void Commit() = 0;
};

// Every read but GetSectionNames needs a current section and raises "Key Name not set!"
// without one. A missing or unreadable value yields the default.
class IKWOptionsReader : public virtual IKWOptionStore {
 public:
  static constexpr std::string_view IID = "{30AF55F8-F7A9-4873-930F-93E893E8D3E6}";

  virtual bool ReadBool(std::string_view name, bool fallback) = 0;
  virtual TDateTime ReadDate(std::string_view name, TDateTime fallback) = 0;
  virtual TDateTime ReadDateTime(std::string_view name, TDateTime fallback) = 0;
  virtual double ReadFloat(std::string_view name, double fallback) = 0;
  virtual int32_t ReadInteger(std::string_view name, int32_t fallback) = 0;
  // Every "{[CRLF]}" (any letter case) of the result, a returned default included, becomes
  // CR LF.
  virtual std::string ReadString(std::string_view name, std::string_view fallback) = 0;
  virtual TDateTime ReadTime(std::string_view name, TDateTime fallback) = 0;
  // The value names of the current section, and the section names of the file, in file order.
  virtual void ReadCurrentSectionNames(TStringList* names) = 0;
  virtual void GetSectionNames(TStringList* names) = 0;
  virtual bool ValueExists(std::string_view name) = 0;
};

// A write with an empty value name does nothing.
class IKWOptionsWriter : public virtual IKWOptionStore {
 public:
  static constexpr std::string_view IID = "{F5F72633-A55D-46A0-8DBC-5A6EFC9E5D37}";

  virtual void WriteBool(std::string_view name, bool value) = 0;
  virtual void WriteDate(std::string_view name, TDateTime value) = 0;
  virtual void WriteDateTime(std::string_view name, TDateTime value) = 0;
  virtual void WriteFloat(std::string_view name, double value) = 0;
  virtual void WriteInteger(std::string_view name, int32_t value) = 0;
  // Line breaks are stored as "{[CRLF]}", so a value always stays on its line.
  virtual void WriteString(std::string_view name, std::string_view value) = 0;
  virtual void WriteTime(std::string_view name, TDateTime value) = 0;
  // The settings file's full path.
  virtual std::string GetFilename() = 0;
};

}  // namespace quillon

// Reads and rewrites the assembly-attribute source files of .NET projects in Pascal, C#, VB.NET,
// C++/CLI, J# and F#: finds every [assembly: Name(value)] line, replaces values for which an
// entry is pending, lets a callback see and change each value, and appends the attributes a
// file lacks inside a marked region. It knows nothing of actions or logging.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/base/interface.h"
#include "core/base/reflection/class_info.h"
#include "core/base/reflection/enum_info.h"

namespace quillon {

class TPerlRegEx;
class TStringList;
class TEncoding;

QUILLON_ENUM(TQuillonAssemblyInfoLanguage, alPascal, alCSharp, alVB, alCPP, alOther, alJSharp, alFSharp, alNil)

class IQuillonAssemblyInfoUpdater;

// Implemented by the updater's user.
class IQuillonAssemblyInfoCallBack : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{C158043F-BA96-4E66-AEDE-585969EE7332}";
  // Once per file, after the backup and before the file is read: entries may be queued here.
  virtual void OnProcessFile(const std::string& fileName, IQuillonAssemblyInfoUpdater& updater) = 0;
  virtual void AssemblyInfoProcessMessage(const std::string& message) = 0;
  // For every attribute line found; may change the value.
  virtual void AssemblyInfoProcessEntry(const std::string& fileName, const std::string& entryName,
                                        std::string& entryValue) = 0;
};

class IQuillonAssemblyInfoUpdater : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{37064C44-4704-4C6A-BC5F-7D6468BAE376}";
  virtual void SetCallBack(IQuillonAssemblyInfoCallBack* callBack) = 0;
  virtual void AddEntry(const std::string& name, const std::string& value, bool isQuoted) = 0;
  virtual void RemoveEntry(const std::string& name) = 0;
  // The object scripts are handed.
  virtual std::shared_ptr<IInterface> GetImplementation() = 0;
  // Read mode (readOnly) only inspects the file. False for a missing file, or a read-only one
  // outside read mode; errors reading or writing raise.
  virtual bool ProcessFile(const std::string& fileName, bool backupFile, bool readOnly, bool updateOnly) = 0;
};

class IQuillonTestableAssemblyInfoUpdater : public IQuillonAssemblyInfoUpdater {
 public:
  static constexpr std::string_view IID = "{865BD24E-9D9E-44D3-A670-800DB390CE4D}";
  virtual void SetLanguage(const std::string& fileName) = 0;
  // Processes lines held in memory; no file is read or written and OnProcessFile is not called.
  virtual bool TestFile(TStringList& lines, const std::string& fileName, bool updateOnly) = 0;
  virtual bool TestLine(const std::string& line, const std::string& fileName, bool updateOnly) = 0;
};

class TQuillonAssemblyInfo : public TObject,
                             public IQuillonTestableAssemblyInfoUpdater,
                             public std::enable_shared_from_this<TQuillonAssemblyInfo> {
  QUILLON_CLASS(TQuillonAssemblyInfo, TObject)

 public:
  TQuillonAssemblyInfo();
  ~TQuillonAssemblyInfo() override;

  void SetCallBack(IQuillonAssemblyInfoCallBack* callBack) override { callBack_ = callBack; }
  void AddEntry(const std::string& name, const std::string& value, bool isQuoted) override;
  void RemoveEntry(const std::string& name) override;
  std::shared_ptr<IInterface> GetImplementation() override;
  bool ProcessFile(const std::string& fileName, bool backupFile, bool readOnly, bool updateOnly) override;
  void SetLanguage(const std::string& fileName) override;
  bool TestFile(TStringList& lines, const std::string& fileName, bool updateOnly) override;
  bool TestLine(const std::string& line, const std::string& fileName, bool updateOnly) override;

  // What scripts call: a Boolean from a script arrives as a variant.
  void ScriptAddEntry(const std::string& name, const std::string& value, bool isQuoted) { AddEntry(name, value, isQuoted); }
  void ScriptRemoveEntry(const std::string& name) { RemoveEntry(name); }

  TQuillonAssemblyInfoLanguage GetLanguage() const { return language_; }
  const std::string& GetFileExt() const { return fileExt_; }
  const std::string& GetQuoteChar() const { return quoteChar_; }
  const std::string& GetAssembly() const { return assembly_; }
  const std::string& GetFirstChar() const { return firstChar_; }
  const std::string& GetLastChar() const { return lastChar_; }
  bool GetIsCurrentLineQuoted() const { return isCurrentLineQuoted_; }
  void SetIsCurrentLineQuoted(bool value) { isCurrentLineQuoted_ = value; }
  // Pending entries as name=value lines, in order.
  std::vector<std::string> PendingEntries() const;

  // Splits an attribute line; raises "Must Call SetLangauge First!" before a language is set.
  bool GetNameValue(const std::string& line, std::string& name, std::string& value, std::string& begin,
                    std::string& end);

 private:
  struct TEntry {
    std::string name;
    std::string value;
    bool quoted = false;
  };

  int FindEntry(const std::string& name) const;
  bool ProcessEntry(std::string name, std::string& value);
  std::string BuildLine(const std::string& name, const std::string& value, bool quoted, bool verbatim,
                        const std::string& messagePrefix, const std::string& begin, const std::string& end);
  bool InternalProcessFile();
  void CheckForInsertionLine(int index);
  bool InternalAddNewEntries();
  void InsertOrAppend(const std::string& line);
  void Message(const std::string& text);

  std::vector<std::string> lines_;
  std::string fileName_;
  TQuillonAssemblyInfoLanguage language_ = alNil;
  std::string fileExt_;
  std::string quoteChar_ = "\"";
  std::string assembly_ = "assembly: ";
  std::string firstChar_ = "[";
  std::string lastChar_ = "]";
  bool isCurrentLineQuoted_ = true;
  bool isCurrentLineVerbatim_ = false;
  int insertLine_ = -1;
  std::unique_ptr<TPerlRegEx> regEx_;
  std::unique_ptr<TPerlRegEx> commentRegEx_;
  // The patterns the two were compiled from.
  const char* regExPattern_ = nullptr;
  const char* commentPattern_ = nullptr;
  std::unique_ptr<TPerlRegEx> attributeSuffix_;
  std::vector<TEntry> newEntries_;
  std::string openComment_;
  std::string closeComment_;
  IQuillonAssemblyInfoCallBack* callBack_ = nullptr;
};

std::shared_ptr<IQuillonAssemblyInfoUpdater> NewAssemblyInfoUpdater();

}  // namespace quillon

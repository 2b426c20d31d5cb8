// A file set for descriptor tests: a fixed list of names with the output quoting and
// separator a test sets; everything a descriptor does not read does nothing.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/base/string_list.h"
#include "core/variables/filesets/fileset_interfaces.h"

namespace quillon::testing {

// Holds a list of file names in memory and turns it into quoted, separated text, so that a
// descriptor under test has a file set to read. Each GetFileListAsString overload ends in Join and
// fills in whatever argument the caller leaves out from the stored quoting and separator. The
// count and the access by index read the same names, so one SetFiles call changes all of these
// answers together. GetFileList hands out a separate list that SetFiles does not touch.
class FakeFileSet : public IKWFileSet {
 public:
  explicit FakeFileSet(std::string name, std::vector<std::string> files = {})
      : name_(std::move(name)), files_(std::move(files)) {}

  // Replaces the whole list. A descriptor that shares this object sees the new names on its next
  // read, which the descriptor tests rely on.
  void SetFiles(std::vector<std::string> files) { files_ = std::move(files); }

  std::string Get_Category() override { return std::string(kFileSetCategory); }
  std::string Get_Name() override { return name_; }
  void Set_Name(const std::string& name) override { name_ = name; }
  void Reset() override {}
  TObject* GetObject() override { return nullptr; }
  std::string GetPropertyAsString(const std::string&, bool) override { return {}; }
  bool HasProperty(const std::string&) override { return false; }
  void RefreshFileSet(const std::shared_ptr<IKWActionInternal>&) override {}
  void Refresh() override {}
  TStringList& GetFileList() override { return list_; }
  std::shared_ptr<IKWFileSetPatternList> GetPatternList() override { return nullptr; }
  void SetPatternList(const std::shared_ptr<IKWFileSetPatternList>&) override {}
  std::shared_ptr<IKWFileSetPatternList> GetExcludePatternList() override { return nullptr; }
  void SetExcludePatternList(const std::shared_ptr<IKWFileSetPatternList>&) override {}
  std::shared_ptr<IKWFileSetFilterList> GetFilterList() override { return nullptr; }
  void SetFilterList(const std::shared_ptr<IKWFileSetFilterList>&) override {}
  std::string GetBaseDirectory() override { return {}; }
  void SetBaseDirectory(const std::string&) override {}
  std::string GetExpandedBaseDirectory() override { return {}; }
  TFileSetQuoteType GetOutputQuoting() override { return quote_; }
  TFileSetSepType GetOutputSeparator() override { return separator_; }
  void SetOutputQuoting(TFileSetQuoteType quote) override { quote_ = quote; }
  void SetOutputSeparator(TFileSetSepType separator) override { separator_ = separator; }
  // With the defaults and the files a, b and c this gives "a","b","c", double quotes included.
  std::string GetFileListAsString() override { return Join(quote_, FileSetSeparatorText(separator_)); }
  std::string GetFileListAsString(TFileSetQuoteType quote) override {
    return Join(quote, FileSetSeparatorText(separator_));
  }
  std::string GetFileListAsString(TFileSetSepType separator) override {
    return Join(quote_, FileSetSeparatorText(separator));
  }
  std::string GetFileListAsString(TFileSetQuoteType quote, TFileSetSepType separator) override {
    return Join(quote, FileSetSeparatorText(separator));
  }
  // A separator given as text goes into the result as it stands; the enum overloads first turn
  // theirs into text with FileSetSeparatorText.
  std::string GetFileListAsString(TFileSetQuoteType quote, const std::string& separator) override {
    return Join(quote, separator);
  }
  std::string GetFileListAsString(const std::string& separator) override { return Join(quote_, separator); }
  int64_t GetTotalSize() override { return 0; }
  bool GetRecurseHiddenSystem() override { return false; }
  void SetRecurseHiddenSystem(bool) override {}
  int GetCount() override { return static_cast<int>(files_.size()); }
  // An index outside the list gives an empty string, not an exception. The check for a negative
  // index has to come before the cast, which would turn -1 into a huge unsigned number.
  std::string GetFileName(int index) override {
    return index >= 0 && index < GetCount() ? files_[static_cast<std::size_t>(index)] : std::string();
  }
  bool GetSortAscending() override { return false; }
  TFileSetSorting GetSortBy() override { return fsNone; }
  void SetSortAscending(bool) override {}
  void SetSortBy(TFileSetSorting) override {}

 private:
  // Puts the separator before each name but the first, so one name or none gives no separator.
  // Quote marks inside a name are copied unchanged.
  std::string Join(TFileSetQuoteType quote, std::string_view separator) const {
    const std::string mark(FileSetQuoteText(quote));
    std::string text;
    for (std::size_t i = 0; i < files_.size(); ++i) {
      if (i > 0) text += separator;
      text += mark + files_[i] + mark;
    }
    return text;
  }

  std::string name_;
  std::vector<std::string> files_;
  // GetFileList returns a reference, so the list has to live as long as the file set does.
  TStringList list_;
  TFileSetQuoteType quote_ = qtDouble;
  TFileSetSepType separator_ = spComma;
};

}  // namespace quillon::testing

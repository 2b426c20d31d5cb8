// A file set: a named project object that describes files by a base directory, include and
// exclude patterns and filters, and after a refresh lists the matching files (full paths, each
// with size and last-write time), sorted as configured, with their total size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/serialization/serializable_object.h"
#include "core/variables/filesets/fileset_interfaces.h"
#include "core/variables/filesets/fileset_walker.h"

namespace quillon {

class TKWFileSetObject : public TSerializableObject, public IKWFileSet {
  QUILLON_CLASS(TKWFileSetObject, TSerializableObject)

 public:
  // Empty pattern, exclude and filter lists come from the service container.
  TKWFileSetObject();
  ~TKWFileSetObject() override;

  std::string Get_Category() override { return std::string(kFileSetCategory); }
  std::string Get_Name() override { return name_; }
  void Set_Name(const std::string& name) override { name_ = name; }
  void Reset() override { Clear(); }
  std::string GetName() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }

  // Drops the list; the total size stays as it was.
  void Clear();
  // Expands the base directory, the filters and the patterns through the action; false at the
  // first that fails (the action has logged why).
  bool Prepare(const std::shared_ptr<IKWActionInternal>& action);

  TObject* GetObject() override { return this; }
  std::string GetPropertyAsString(const std::string& name, bool raiseIfMissing) override;
  bool HasProperty(const std::string& name) override;

  // Raises "Failed to prepare FileSet." when preparing fails; a stop during the walk leaves
  // the list found so far, unsorted.
  void RefreshFileSet(const std::shared_ptr<IKWActionInternal>& action) override;
  void Refresh() override;

  TStringList& GetFileList() override;
  // The record of the file at index; raises the list's index error outside the list.
  const TFileRec& GetFileRec(int index) const;
  // Zeros outside the list.
  TFileRec GetFileDetails(int index) override;
  // The full name at index; raises the list's index error outside the list.
  std::string GetFile(int index) const;

  std::shared_ptr<IKWFileSetPatternList> GetPatternList() override { return patterns_; }
  void SetPatternList(const std::shared_ptr<IKWFileSetPatternList>& list) override { patterns_ = list; }
  std::shared_ptr<IKWFileSetPatternList> GetExcludePatternList() override { return excludes_; }
  void SetExcludePatternList(const std::shared_ptr<IKWFileSetPatternList>& list) override { excludes_ = list; }
  std::shared_ptr<IKWFileSetFilterList> GetFilterList() override { return filters_; }
  void SetFilterList(const std::shared_ptr<IKWFileSetFilterList>& list) override { filters_ = list; }

  std::string GetBaseDirectory() override { return baseDirectory_; }
  void SetBaseDirectory(const std::string& directory) override { baseDirectory_ = directory; }
  std::string GetExpandedBaseDirectory() override { return expandedBaseDirectory_; }

  TFileSetQuoteType GetOutputQuoting() override { return outputQuoting_; }
  TFileSetSepType GetOutputSeparator() override { return outputSeparator_; }
  // Both refuse (ERangeError) a value outside the type.
  void SetOutputQuoting(TFileSetQuoteType quote) override;
  void SetOutputSeparator(TFileSetSepType separator) override;

  std::string GetFileListAsString() override;
  std::string GetFileListAsString(TFileSetQuoteType quote) override;
  std::string GetFileListAsString(TFileSetSepType separator) override;
  std::string GetFileListAsString(TFileSetQuoteType quote, TFileSetSepType separator) override;
  std::string GetFileListAsString(TFileSetQuoteType quote, const std::string& separator) override;
  std::string GetFileListAsString(const std::string& separator) override;

  int64_t GetTotalSize() override { return totalSize_; }
  bool GetRecurseHiddenSystem() override { return recurseHiddenSystem_; }
  void SetRecurseHiddenSystem(bool value) override { recurseHiddenSystem_ = value; }

  int GetCount() override { return static_cast<int>(entries_.size()); }
  std::string GetFileName(int index) override;

  bool GetSortAscending() override { return sortAscending_; }
  TFileSetSorting GetSortBy() override { return sortBy_; }
  void SetSortAscending(bool value) override { sortAscending_ = value; }
  // Refuses (ERangeError) a value outside the type.
  void SetSortBy(TFileSetSorting value) override;

  // The base children, then the include list, the exclude list and the filter list.
  void GetChildren(const TSerializeChildProc& proc) override;
  // A pattern list named "PATTERNLIST" (any case) becomes the include list, any other the
  // exclude list; a filter list becomes the filter list.
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;

 private:
  void Sort();
  void MarkFileListStale();

  std::string name_;
  std::string baseDirectory_;
  std::string expandedBaseDirectory_;
  std::shared_ptr<IKWFileSetPatternList> patterns_;
  std::shared_ptr<IKWFileSetPatternList> excludes_;
  std::shared_ptr<IKWFileSetFilterList> filters_;
  TFileSetQuoteType outputQuoting_ = qtDouble;
  TFileSetSepType outputSeparator_ = spComma;
  bool recurseHiddenSystem_ = false;
  TFileSetSorting sortBy_ = fsNone;
  bool sortAscending_ = false;

  std::vector<TFileSetEntry> entries_;
  // The names of entries_, in the same order; made when first asked for after a change.
  std::unique_ptr<TStringList> fileList_;
  bool fileListStale_ = false;
  int64_t totalSize_ = 0;
  std::shared_ptr<IKWActionInternal> stopSource_;  // held only while RefreshFileSet runs
};

// Binds IKWFileSet in the container and registers the class for reading.
void RegisterFileSetObjectTypes();

}  // namespace quillon

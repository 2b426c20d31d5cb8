// The file set as the rest of the engine sees it: the object, a list of file sets and the
// service through which a project hands out its file sets.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/serialization/project_object.h"
#include "core/variables/filesets/fileset_types.h"

namespace quillon {

class IKWActionInternal;
class IKWFileSetFilterList;
class IKWFileSetPatternList;
class TObject;
class TStringList;

// The category every file set reports through IProjectObject.
inline constexpr std::string_view kFileSetCategory = "FileSetObject";

class IKWFileSet : public virtual IProjectObject {
 public:
  static constexpr std::string_view IID = "{1ACC003D-B8E2-49F0-B0A4-CB9959D12C71}";

  virtual TObject* GetObject() = 0;
  // The text of a published property; an unknown name gives "" or, with raiseIfMissing,
  // raises "Object does not have a property named : <name>".
  virtual std::string GetPropertyAsString(const std::string& name, bool raiseIfMissing) = 0;
  virtual bool HasProperty(const std::string& name) = 0;

  // Prepares through the action (which logs why it could not), walks and sorts.
  virtual void RefreshFileSet(const std::shared_ptr<IKWActionInternal>& action) = 0;
  // Walks again with the texts of the last preparation; does not sort.
  virtual void Refresh() = 0;

  // Full names of the listed files, owned by the file set.
  virtual TStringList& GetFileList() = 0;
  // Size and time stamp of the listed file at index; a set that keeps none answers zeros.
  virtual TFileRec GetFileDetails(int /*index*/) { return {}; }

  virtual std::shared_ptr<IKWFileSetPatternList> GetPatternList() = 0;
  virtual void SetPatternList(const std::shared_ptr<IKWFileSetPatternList>& list) = 0;
  virtual std::shared_ptr<IKWFileSetPatternList> GetExcludePatternList() = 0;
  virtual void SetExcludePatternList(const std::shared_ptr<IKWFileSetPatternList>& list) = 0;
  virtual std::shared_ptr<IKWFileSetFilterList> GetFilterList() = 0;
  virtual void SetFilterList(const std::shared_ptr<IKWFileSetFilterList>& list) = 0;

  virtual std::string GetBaseDirectory() = 0;
  virtual void SetBaseDirectory(const std::string& directory) = 0;
  virtual std::string GetExpandedBaseDirectory() = 0;

  virtual TFileSetQuoteType GetOutputQuoting() = 0;
  virtual TFileSetSepType GetOutputSeparator() = 0;
  virtual void SetOutputQuoting(TFileSetQuoteType quote) = 0;
  virtual void SetOutputSeparator(TFileSetSepType separator) = 0;

  // The names, each enclosed in the quote character, joined by the separator; the forms
  // without a quote or separator use OutputQuoting and OutputSeparator.
  virtual std::string GetFileListAsString() = 0;
  virtual std::string GetFileListAsString(TFileSetQuoteType quote) = 0;
  virtual std::string GetFileListAsString(TFileSetSepType separator) = 0;
  virtual std::string GetFileListAsString(TFileSetQuoteType quote, TFileSetSepType separator) = 0;
  virtual std::string GetFileListAsString(TFileSetQuoteType quote, const std::string& separator) = 0;
  virtual std::string GetFileListAsString(const std::string& separator) = 0;

  virtual int64_t GetTotalSize() = 0;
  virtual bool GetRecurseHiddenSystem() = 0;
  virtual void SetRecurseHiddenSystem(bool value) = 0;

  virtual int GetCount() = 0;
  // "" outside the list.
  virtual std::string GetFileName(int index) = 0;

  virtual bool GetSortAscending() = 0;
  virtual TFileSetSorting GetSortBy() = 0;
  virtual void SetSortAscending(bool value) = 0;
  virtual void SetSortBy(TFileSetSorting value) = 0;
};

class IKWFileSetList : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{3B26313A-44FF-4FBD-9C62-54728E1CED2A}";

  virtual int GetCount() = 0;
  // Raises the list's index error outside the list.
  virtual std::shared_ptr<IKWFileSet> GetFileSet(int index) = 0;
  // The first file set of that name, without regard to case; empty when none.
  virtual std::shared_ptr<IKWFileSet> FindFileSetByName(const std::string& name) = 0;
};

class IKWFileSetListPrivate : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{3C9A2348-D94B-457A-8747-56FD8C39774C}";
  virtual void Add(const std::shared_ptr<IKWFileSet>& fileSet) = 0;
};

// Implemented by a project and by the proxy of an included project.
class IKWFileSetService : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{645FD313-9BAB-4B0E-836A-9C0D67631314}";

  // A new list of the project's file sets, in project order.
  virtual std::shared_ptr<IKWFileSetList> GetFileSetList() = 0;
  virtual std::shared_ptr<IKWFileSet> GetFileSetByName(const std::string& name) = 0;
  // -1 when absent.
  virtual int GetFileSetIndex(const std::string& name) = 0;
  virtual std::shared_ptr<IKWFileSet> GetFileSetByIndex(int index) = 0;
};

// For editors of plug-in property pages.
class IKWFileSetDesignServices : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{3273D979-1CB2-453B-94C6-F119A6E898EE}";
  virtual std::shared_ptr<IKWFileSetList> GetProjectFileSets() = 0;
};

}  // namespace quillon

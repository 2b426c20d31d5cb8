// What a file set is made of: include and exclude patterns, filters and their lists, and the
// registry that makes filters by type name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/datetime.h"
#include "core/base/interface.h"
#include "core/types/action_types.h"
#include "core/variables/filesets/fileset_types.h"

namespace quillon {

class IKWActionInternal;
class TClassInfo;

class IKWFileSetPattern : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{379FB370-81CD-4DC3-950E-F5D7AC2F2F95}";

  virtual bool GetRecurse() = 0;
  virtual void SetRecurse(bool value) = 0;
  virtual std::string GetItem() = 0;
  virtual void SetItem(const std::string& value) = 0;
  virtual std::string GetComment() = 0;
  virtual void SetComment(const std::string& value) = 0;
  // The Item as the last Prepare expanded it.
  virtual std::string GetExpandedItem() = 0;
  // The pattern's script object.
  virtual std::shared_ptr<IInterface> GetDispatch() = 0;
  // Expands the Item through the action (without one, takes it as written); false when the
  // expansion failed or came out empty, which the action has logged.
  virtual bool Prepare(const std::shared_ptr<IKWActionInternal>& action, bool isInclude) = 0;
  virtual bool GetDirectoriesOnly() = 0;
  virtual void SetDirectoriesOnly(bool value) = 0;
  virtual TIncludedAttributes GetIncludedAttributes() = 0;
  virtual void SetIncludedAttributes(TIncludedAttributes value) = 0;
};

class IKWFileSetPatternList : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{211EFDD4-1844-4F5F-840E-0AF58BBD4293}";

  virtual int GetCount() = 0;
  // Raises the list's index error outside the list.
  virtual std::shared_ptr<IKWFileSetPattern> GetFileSetPattern(int index) = 0;
  virtual void Clear() = 0;
  // A new pattern with the defaults, appended.
  virtual std::shared_ptr<IKWFileSetPattern> AddFileSetPattern() = 0;
  virtual std::string GetName() = 0;
  virtual void SetName(const std::string& name) = 0;
  virtual std::shared_ptr<IInterface> GetDispatch() = 0;
};

class IKWFileSetFilter : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{E86084C3-4EEC-4894-B3A4-7523570023B0}";

  // True keeps the entry found in folder dir (which ends with a path delimiter).
  virtual bool TestMatch(const TFileSetSearchRec& entry, const std::string& dir) = 0;
  virtual std::string GetTypeName_() = 0;
  virtual std::string GetFilterInfo() = 0;
  virtual bool Prepare(const std::shared_ptr<IKWActionInternal>& action) = 0;
  virtual std::shared_ptr<IInterface> GetDispatch() = 0;
};

class IKWFileSetFilterContains : public virtual IKWFileSetFilter {
 public:
  static constexpr std::string_view IID = "{067C72F3-DE9F-4AEB-B7CD-9C771DFB9526}";
  virtual std::string GetCompareText() = 0;
  virtual void SetCompareText(const std::string& value) = 0;
  virtual bool GetCaseSensitive() = 0;
  virtual void SetCaseSensitive(bool value) = 0;
};

class IKWFileSetFilterPathContains : public virtual IKWFileSetFilter {
 public:
  static constexpr std::string_view IID = "{ADDB9F94-48AD-4498-8B6D-06704A19E649}";
  virtual std::string GetCompareText() = 0;
  virtual void SetCompareText(const std::string& value) = 0;
  virtual bool GetCaseSensitive() = 0;
  virtual void SetCaseSensitive(bool value) = 0;
  virtual bool GetIsRegExp() = 0;
  virtual void SetIsRegExp(bool value) = 0;
};

class IKWFileSetFilterAttribs : public virtual IKWFileSetFilter {
 public:
  static constexpr std::string_view IID = "{E68F6904-1819-47EB-8529-671AB20CD634}";
  // Four positions: read-only, system, hidden, archive.
  virtual std::string GetAttribs() = 0;
  virtual void SetAttribs(const std::string& value) = 0;
};

class IKWFileSetFilterDate : public virtual IKWFileSetFilter {
 public:
  static constexpr std::string_view IID = "{95FB3E48-A592-4124-846C-0C394422F2E3}";
  virtual TDateTime GetTheDateTime() = 0;
  virtual void SetTheDateTime(TDateTime value) = 0;
  virtual std::string GetTheDateTimeAsStr() = 0;
  virtual void SetTheDateTimeAsStr(const std::string& value) = 0;
  virtual TFilterWhen GetWhen() = 0;
  virtual void SetWhen(TFilterWhen value) = 0;
  virtual uint32_t GetGranularity() = 0;
  virtual void SetGranularity(uint32_t seconds) = 0;
  virtual TFileDateAttrib GetFileDateAttrib() = 0;
  virtual void SetFileDateAttrib(TFileDateAttrib value) = 0;
};

class IKWFileSetFilterSize : public virtual IKWFileSetFilter {
 public:
  static constexpr std::string_view IID = "{A3382534-1764-45DF-90B4-5B594425BB76}";
  virtual uint32_t GetSize() = 0;
  virtual void SetSize(uint32_t value) = 0;
  virtual TSizeCompare GetCompareBy() = 0;
  virtual void SetCompareBy(TSizeCompare value) = 0;
  virtual TFileSizeUnits GetUnits() = 0;
  virtual void SetUnits(TFileSizeUnits value) = 0;
};

class IKWFileSetFilterList : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{20531302-847A-40DD-BBCC-C29B995720A3}";

  // Appends the filter and returns it.
  virtual std::shared_ptr<IKWFileSetFilter> AddFileSetFilter(const std::shared_ptr<IKWFileSetFilter>& filter) = 0;
  virtual int GetCount() = 0;
  virtual void Clear() = 0;
  // Empty outside the list.
  virtual std::shared_ptr<IKWFileSetFilter> GetFileSetFilter(int index) = 0;
  virtual std::shared_ptr<IInterface> GetDispatch() = 0;
};

// The contract of the editor frames of filters; they live in editor packages.
class IKWFileSetFilterFrame : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{CEB712A2-5FBE-4DB8-B74F-92FE9362DE51}";
};

struct TFileSetFilterType {
  std::string TypeName;
  const TClassInfo* FilterClass = nullptr;
};

// Type names are found without regard to case.
class IKWFileSetFilterRegistry : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{3E3E365E-EF5D-4C38-94E2-020C6993C510}";

  // Replaces the content of list with the registered types, in registration order.
  virtual void GetFilterTypes(std::vector<TFileSetFilterType>& list) = 0;
  // Empty when the type name is not registered.
  virtual std::shared_ptr<IKWFileSetFilter> CreateFilter(const std::string& typeName) = 0;
  virtual const TClassInfo* GetFilterFrameClass(const std::string& typeName) = 0;
  // The first class registered under a type name keeps it.
  virtual void RegisterFilterClass(const TClassInfo& filterClass) = 0;
  virtual void RegisterFilterFrame(const TClassInfo& filterClass, const TClassInfo& frameClass) = 0;
};

}  // namespace quillon

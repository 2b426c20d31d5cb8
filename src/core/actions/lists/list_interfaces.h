// Named stacks and queues of texts that live among a project's objects and that list actions
// of parallel branches share, with the registry of list kinds and the editors' lookup.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"
#include "core/base/reflection/enum_info.h"
#include "core/serialization/project_object.h"

namespace quillon {

class IInterfacedStringList;
class TClassInfo;
class TStringList;

// Both kinds take items from the front; a queue adds at the end, a stack at the front.
QUILLON_ENUM(TKWListType, ltQueue, ltStack)

// The project-object category of list objects.
inline constexpr std::string_view kListObjectCategory = "ListObject";

class IKWList : public virtual IProjectObject {
 public:
  static constexpr std::string_view IID = "{56F74804-02F9-49FD-BEB4-2F8D78D73CD6}";

  virtual std::string TypeName() = 0;
  virtual std::string GetCategory() = 0;
  virtual std::string GetName() = 0;
  virtual void SetName(const std::string& name) = 0;
  virtual void ClearList() = 0;
  virtual int GetCount() = 0;
  virtual TKWListType GetListType() = 0;
  virtual void SetListType(TKWListType value) = 0;
  // Adds every line of text (empty ones too) by the kind's rule.
  virtual void AddListItems(std::string_view text) = 0;
  // Empty text does nothing.
  virtual void Push(const std::string& text) = 0;
  // Each entry that is neither empty nor exactly CR LF, in order.
  virtual void Push(const TStringList& items) = 0;
  // The front item, waiting up to timeoutSeconds for one; raises "No items in the list."
  // (with the time-out named when one was given) when none came.
  virtual std::string Pop(int timeoutSeconds) = 0;
  // The front item, left in place; raises "No items in the list" when empty.
  virtual std::string Peek() = 0;
  // Inserts before the 0-based position from the front; empty text does nothing; a position
  // outside 0 to count raises EListError.
  virtual void Insert(const std::string& text, int index) = 0;
  // A new list of the items, front first.
  virtual std::shared_ptr<IInterfacedStringList> GetListItems() = 0;
  virtual bool IsEmpty() = 0;
};

class IKWListList : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{5B218CC8-B9EB-46CE-9ACD-F4591EB272AC}";
  virtual int GetCount() = 0;
  // None for an index outside the list.
  virtual std::shared_ptr<IKWList> GetList(int index) = 0;
  // The first list of that name without regard to case; none when absent.
  virtual std::shared_ptr<IKWList> FindListByName(const std::string& name) = 0;
};

class IKWListListPrivate : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{10B2BFD2-2BFB-444B-BD2F-3B0D5E8C8D93}";
  virtual void AddList(const std::shared_ptr<IKWList>& list) = 0;
};

class IKWListTypeRegistry : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{2CC8D419-1DD2-461E-B0D4-C83EB861DF75}";
  // Adds the class under typeName unless that name is registered already.
  virtual void RegisterListType(const TClassInfo& cls, const std::string& typeName) = 0;
  // Appends the registered names, in registration order.
  virtual void GetListTypes(TStringList& list) = 0;
  // The class registered under the name (without regard to case); null when none is.
  virtual const TClassInfo* FindListType(const std::string& typeName) = 0;
};

class IKWListDesignServices : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{5D5EB454-79A2-4A53-8E96-5F6D19906C81}";
  // The edited project's lists whose type name is in typeNames (comma text; empty: all).
  virtual std::shared_ptr<IKWListList> GetLists(const std::string& typeNames) = 0;
};

}  // namespace quillon

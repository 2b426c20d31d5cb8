// The list object: a named queue or stack of texts among a project's objects. Only its name
// and kind are saved; the items live while the project is loaded.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "core/actions/lists/list_interfaces.h"
#include "core/serialization/serializable_object.h"

namespace quillon {

class TKWListObject : public TSerializableObject, public IKWList {
  QUILLON_CLASS(TKWListObject, TSerializableObject)

 public:
  static std::string GetTypeName() { return "BaseList"; }

  std::string Get_Category() override;
  std::string Get_Name() override { return GetName(); }
  void Set_Name(const std::string& name) override { SetName(name); }
  void Reset() override { ClearList(); }

  std::string TypeName() override { return GetTypeName(); }
  std::string GetCategory() override { return Get_Category(); }
  std::string GetName() override;
  void SetName(const std::string& name) override;
  void ClearList() override;
  int GetCount() override;
  TKWListType GetListType() override;
  void SetListType(TKWListType value) override;
  void AddListItems(std::string_view text) override;
  void Push(const std::string& text) override;
  void Push(const TStringList& items) override;
  std::string Pop(int timeoutSeconds) override;
  std::string Peek() override;
  void Insert(const std::string& text, int index) override;
  std::shared_ptr<IInterfacedStringList> GetListItems() override;
  bool IsEmpty() override;

 private:
  // The published forms of name and kind.
  std::string NameValue() const;
  TKWListType ListTypeValue() const;
  // Adds by the kind's rule; the caller holds lock_.
  void AddLocked(std::string text);

  // Items are read and written only under lock_, and a pop waits on itemAdded_ rather than
  // polling the count unlocked.
  mutable std::mutex lock_;
  std::condition_variable itemAdded_;
  std::string FName;
  TKWListType FListType = ltQueue;
  std::deque<std::string> FList;
  // An item was added by a step that had read a secret: the list holds a secret until cleared,
  // and every step that reads an item has read one.
  bool FHoldsSecret = false;
};

}  // namespace quillon

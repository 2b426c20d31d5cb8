// A shared, reference-counted list of text lines, each able to keep one interface reference
// alive (action lists by ID, loaded assemblies by key, ...).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"
#include "core/base/string_list.h"

namespace quillon {

class IInterfacedStringList : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{754CC9FF-6781-4C31-8498-F68D53000BC2}";

  virtual int GetCount() const = 0;
  virtual std::shared_ptr<IInterface> GetObject(int index) const = 0;
  virtual void SetObject(int index, std::shared_ptr<IInterface> object) = 0;
  virtual std::string GetString(int index) const = 0;
  virtual void SetString(int index, std::string text) = 0;
  virtual TDuplicates GetDuplicates() const = 0;
  virtual void SetDuplicates(TDuplicates value) = 0;
  virtual std::string GetText() const = 0;
  virtual void SetText(std::string_view text) = 0;
  virtual int Add(std::string text) = 0;
  virtual int AddObject(std::string text, std::shared_ptr<IInterface> object) = 0;
  virtual void Clear() = 0;
  // Does nothing for an index outside 0 to GetCount() - 1.
  virtual void Delete(int index) = 0;
  // Removes the first line that holds this very reference; nothing when none does.
  virtual void Remove(const std::shared_ptr<IInterface>& object) = 0;
  virtual void Exchange(int index1, int index2) = 0;
  // Binary search: meaningful on a sorted list only.
  virtual bool Find(std::string_view text, int& index) const = 0;
  virtual int IndexOf(std::string_view text) const = 0;
  virtual int IndexOfName(std::string_view name) const = 0;
  // The first line that holds this very reference, or -1.
  virtual int IndexOfObject(const std::shared_ptr<IInterface>& object) const = 0;
  virtual void Insert(int index, std::string text) = 0;
  virtual void InsertObject(int index, std::string text, std::shared_ptr<IInterface> object) = 0;
  virtual void Move(int currentIndex, int newIndex) = 0;
  virtual void Sort() = 0;
};

// Over an unsorted, case-insensitive TStringList that accepts duplicates. Each line's
// reference is owned by the list until the line is deleted, replaced or cleared.
class TBaseInterfacedStringList : public IInterfacedStringList {
 public:
  TBaseInterfacedStringList();
  ~TBaseInterfacedStringList() override;

  int GetCount() const override;
  std::shared_ptr<IInterface> GetObject(int index) const override;
  void SetObject(int index, std::shared_ptr<IInterface> object) override;
  std::string GetString(int index) const override;
  void SetString(int index, std::string text) override;
  TDuplicates GetDuplicates() const override;
  void SetDuplicates(TDuplicates value) override;
  std::string GetText() const override;
  void SetText(std::string_view text) override;
  int Add(std::string text) override;
  int AddObject(std::string text, std::shared_ptr<IInterface> object) override;
  void Clear() override;
  void Delete(int index) override;
  void Remove(const std::shared_ptr<IInterface>& object) override;
  void Exchange(int index1, int index2) override;
  bool Find(std::string_view text, int& index) const override;
  int IndexOf(std::string_view text) const override;
  int IndexOfName(std::string_view name) const override;
  int IndexOfObject(const std::shared_ptr<IInterface>& object) const override;
  void Insert(int index, std::string text) override;
  void InsertObject(int index, std::string text, std::shared_ptr<IInterface> object) override;
  void Move(int currentIndex, int newIndex) override;
  void Sort() override;

 protected:
  TStringList& List() noexcept { return list_; }
  const TStringList& List() const noexcept { return list_; }

 private:
  TStringList list_;
};

class TInterfacedStringList : public TBaseInterfacedStringList {};

}  // namespace quillon

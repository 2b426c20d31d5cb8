// The options list: one object per registration, created and loaded when first asked for,
// found by category and name or by a script name, and saved as a whole.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"
#include "core/base/names.h"

namespace quillon {

class IKWOptionsObject;

class IKWOptionsList : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{80381CFA-BA6E-4188-81F7-3D9EFAACBF01}";

  virtual std::shared_ptr<IKWOptionsObject> Get(std::string_view category, std::string_view name) = 0;
  virtual int Count() = 0;
  virtual std::shared_ptr<IKWOptionsObject> GetAt(int index) = 0;
  // The first object, in list order, whose script name is the name (letter case ignored) or
  // whose option key contains it.
  virtual std::shared_ptr<IKWOptionsObject> Find(std::string_view name) = 0;
  virtual bool IsModified() = 0;
  virtual void LoadAll() = 0;
  // Saves every object into its file. Failures of single user options and machine options
  // that cannot be written (unless forced) are collected and raised together at the end,
  // unless forced.
  virtual void SaveAll(bool force, bool writeVersion) = 0;
};

class IOptionsListInternal : public IKWOptionsList {
 public:
  static constexpr std::string_view IID = "{BE48B07F-5405-455F-93DC-B43D84918887}";
  virtual void Clear() = 0;
};

class TKWOptionsList : public IOptionsListInternal {
 public:
  TKWOptionsList() = default;

  // Adds the object under the key; false (and the object is dropped) when the key is taken.
  bool Add(const std::string& key, std::shared_ptr<IKWOptionsObject> option);

  std::shared_ptr<IKWOptionsObject> Get(std::string_view category, std::string_view name) override;
  int Count() override { return int(lookup_.size()); }
  std::shared_ptr<IKWOptionsObject> GetAt(int index) override;
  std::shared_ptr<IKWOptionsObject> Find(std::string_view name) override;
  bool IsModified() override;
  void LoadAll() override;
  void SaveAll(bool force, bool writeVersion) override;
  void Clear() override;

  // Whether the machine settings file can be written: IsKilnworksINIWritable unless a test
  // sets its own answer (empty goes back to it).
  static void SetMachineFileWritableCheck(std::function<bool()> check);

 private:
  NameMap<std::shared_ptr<IKWOptionsObject>> byKey_;
  std::vector<std::shared_ptr<IKWOptionsObject>> lookup_;  // in creation order
};

// The current options list, built from the registrations and loaded on first demand.
// Errors while loading propagate and leave no list behind.
std::shared_ptr<IKWOptionsList> OptionsList();
// Drops the current list; the next OptionsList builds a fresh one.
void ResetRegisteredOptionsList();
void ShutDownOptionsService();

}  // namespace quillon

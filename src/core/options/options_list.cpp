/*
 * Builds, loads, searches and saves the one current list of option objects. The first
 * OptionsList() call creates an object for each registered class, then loads them all; later calls
 * return the same list until ResetRegisteredOptionsList drops it. Objects are kept twice, in a map
 * for lookup by category and name and in a vector whose insertion order drives loading, saving and
 * searching. Each object's type decides whether it uses the user or the machine settings.
 */
#include "core/options/options_list.h"

#include <mutex>

#include "core/base/exception.h"
#include "core/options/options_object.h"
#include "core/options/options_service.h"
#include "core/options/options_store.h"
#include "core/options/user_options_object.h"
#include "core/utils/product_files.h"
#include "core/utils/regular_expression.h"

namespace quillon {

namespace {

std::shared_ptr<TKWOptionsList>& CurrentList() {
  static auto* list = new std::shared_ptr<TKWOptionsList>;
  return *list;
}

std::function<bool()>& MachineWritableCheck() {
  static auto* check = new std::function<bool()>;
  return *check;
}

bool MachineFileWritable() {
  std::function<bool()> check;
  {
    std::lock_guard guard(OptionsRegistrationLock());
    check = MachineWritableCheck();
  }
  return check ? check() : IsKilnworksINIWritable();
}

void SaveOne(IKWOptionsObject& option, TKWOptionsStore& writer) {
  // For an upgraded object the old section is selected first and the new one last, so the values
  // go to the new section.
  if (option.GetWasUpgraded()) writer.SetKey(option.GetOldVersionOptionKey(), true);
  writer.SetKey(option.GetOptionKey(), true);
  option.SaveOptions(writer);
}

std::shared_ptr<TKWOptionsList> BuildList() {
  auto list = std::make_shared<TKWOptionsList>();
  auto defs = OptionsDef();
  const int count = defs->GetOptionInfoCount();
  for (int i = 0; i < count; ++i) {
    const TOptionInfo* info = defs->GetOptionInfo(i);
    std::shared_ptr<IKWOptionsObject> option = info->OptionClass->Create();
    if (!info->OptionTypeID.empty()) {
      // Done before the list is loaded: the type set here decides which settings the object is
      // read from, and the definition tells it its properties.
      if (auto configure = Supports<ICustomOptionsObjectConfigure>(option)) {
        configure->SetOptionTypeID(info->OptionTypeID);
        configure->SetOptionType(info->OptionType);
      }
    }
    list->Add(info->Name, std::move(option));
  }
  list->LoadAll();
  return list;
}

}  // namespace

bool TKWOptionsList::Add(const std::string& key, std::shared_ptr<IKWOptionsObject> option) {
  // A duplicate key keeps the first object. The map gets a copy of the pointer, so the move below
  // can give the original to lookup_.
  if (!byKey_.emplace(key, option).second) return false;
  lookup_.push_back(std::move(option));
  return true;
}

std::shared_ptr<IKWOptionsObject> TKWOptionsList::Get(std::string_view category, std::string_view name) {
  auto it = byKey_.find(OptionRegistrationKey(category, name));
  return it == byKey_.end() ? nullptr : it->second;
}

std::shared_ptr<IKWOptionsObject> TKWOptionsList::GetAt(int index) {
  if (index < 0 || std::size_t(index) >= lookup_.size()) return nullptr;
  return lookup_[std::size_t(index)];
}

std::shared_ptr<IKWOptionsObject> TKWOptionsList::Find(std::string_view name) {
  const std::string escaped = RegEx::Escape(name);
  const RegExOptions options{RegExOption::IgnoreCase};
  // The name must fill a whole field between bars here, but may be any part of the option key:
  // "valid" matches the key "Validation". The first hit in list order wins.
  const auto byName = RegEx::NewRegularExpression("\\|" + escaped + "\\|", options);
  const auto byKey = RegEx::NewRegularExpression(escaped, options);
  for (const auto& option : lookup_) {
    if (byName->IsMatch(option->GetScriptOptionsName()) || byKey->IsMatch(option->GetOptionKey())) return option;
  }
  return nullptr;
}

bool TKWOptionsList::IsModified() {
  for (const auto& option : lookup_) {
    if (option->IsModified()) return true;
  }
  return false;
}

void TKWOptionsList::LoadAll() {
  for (TKWOptionType type : {ktUser, ktMachine}) {
    auto reader = NewOptionsReader(type);
    for (const auto& option : lookup_) {
      if (option->GetOptionType() != type) continue;
      std::string key = option->GetOptionKey();
      const std::string old = option->GetOldVersionOptionKey();
      // The old section counts only when the new one is absent. With neither present the new key
      // stays selected and LoadOptions still runs, so defaults are applied.
      if (!reader->HasKey(key) && !old.empty() && reader->HasKey(old)) {
        key = old;
        option->SetWasUpgraded(true);
      }
      reader->SetKey(key, false);
      option->LoadOptions(*reader);
    }
  }
}

void TKWOptionsList::SaveAll(bool force, bool writeVersion) {
  std::string failures;
  auto userWriter = std::make_shared<TKWOptionsStore>(ktUser);
  for (const auto& option : lookup_) {
    if (option->GetOptionType() != ktUser) continue;
    // One failing object is noted and the rest are still written; the error is raised at the end.
    try {
      SaveOne(*option, *userWriter);
    } catch (const std::exception&) {
      failures += "\r\n" + option->GetOptionsName() + " (failed writing to Tessera User INI)";
    }
  }
  userWriter->Commit();

  auto machineWriter = std::make_shared<TKWOptionsStore>(ktMachine);
  bool writable = false;
  bool asked = false;
  for (const auto& option : lookup_) {
    if (option->GetOptionType() != ktMachine) continue;
    // Asked at most once, and only if a machine object exists.
    if (!asked) {
      writable = MachineFileWritable();
      asked = true;
    }
    if (writable || force) {
      SaveOne(*option, *machineWriter);
    } else {
      failures += "\r\n" + option->GetOptionsName() + " (failed writing to Tessera INI)";
    }
  }
  // A machine file nobody wrote to is left alone: where it cannot be written, the collected
  // list says so instead of the file's write error.
  if (machineWriter->Modified()) machineWriter->Commit();

  if (writeVersion) {
    try {
      machineWriter->SetKey("Kilnworks", false);
      machineWriter->WriteString("KWVersion", "7.0.0.2101");
      machineWriter->Commit();
    } catch (const std::exception&) {
      // The version stamp is informative only.
    }
  }
  // With force the collected failures are dropped; errors thrown directly, such as by the user
  // Commit, still reach the caller.
  if (!force && !failures.empty()) throw Exception("\r\nThe following options could not be saved: " + failures);
}

void TKWOptionsList::Clear() {
  byKey_.clear();
  lookup_.clear();
}

void TKWOptionsList::SetMachineFileWritableCheck(std::function<bool()> check) {
  std::lock_guard guard(OptionsRegistrationLock());
  MachineWritableCheck() = std::move(check);
}

std::shared_ptr<IKWOptionsList> OptionsList() {
  std::lock_guard guard(OptionsRegistrationLock());
  auto& current = CurrentList();
  // Built under the lock so that two threads cannot make two lists. If BuildList throws, current
  // stays empty and the next call tries again.
  if (!current) current = BuildList();
  return current;
}

void ResetRegisteredOptionsList() {
  std::lock_guard guard(OptionsRegistrationLock());
  auto& current = CurrentList();
  // Emptied first because callers may still hold the list; otherwise its option objects would live
  // as long as they do.
  if (current) current->Clear();
  current.reset();
}

void ShutDownOptionsService() { ResetRegisteredOptionsList(); }

}  // namespace quillon

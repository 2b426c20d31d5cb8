/*
 * Keeps the option registrations in order, with an index by key, and passes look-ups of live
 * objects to the options list. Registering a class or a package-defined option builds a record
 * under the registration lock, then resets the list, so the next look-up builds one from the
 * current records. A look-up that finds nothing asks for deferred packages and tries once more.
 * The free functions at the end put the service into the container and resolve it as each of its
 * interfaces.
 */
#include "core/options/options_service.h"

#include <mutex>

#include "core/base/exception.h"
#include "core/ioc/core_ioc.h"
#include "core/options/option_string_expand.h"
#include "core/options/options_list.h"
#include "core/options/options_object.h"
#include "core/options/user_options_def.h"
#include "core/options/user_options_object.h"
#include "core/utils/deferred_packages.h"

namespace quillon {

TOptionsService::TOptionsService() = default;
TOptionsService::~TOptionsService() = default;

// Takes no lock itself; both callers hold the registration lock. The index stores the position the
// record is about to get, which stays right because records are only appended: with two records
// held, a new key maps to 2.
void TOptionsService::Add(std::unique_ptr<TOptionInfo> info) {
  if (byKey_.count(info->Name) != 0) return;
  byKey_.emplace(info->Name, infos_.size());
  infos_.push_back(std::move(info));
}

void TOptionsService::RegisterOption(const TKWOptionsObjectClass& optionClass, std::string_view iconResourceName) {
  {
    std::lock_guard guard(OptionsRegistrationLock());
    auto info = std::make_unique<TOptionInfo>();
    // Only the address is kept, so the class object must outlive the service; the one
    // OptionsClassOf returns is static.
    info->OptionClass = &optionClass;
    info->Category = optionClass.GetCategory();
    info->Name = OptionRegistrationKey(info->Category, optionClass.GetName());
    info->IconResourceName = std::string(iconResourceName);
    info->SearchKeyWords = optionClass.RegGetSearchKeyWords();
    Add(std::move(info));
  }
  // Runs after the guard's scope has ended, and also when the key was taken and nothing was added.
  ResetRegisteredOptionsList();
}

// Repeated calls append again, so a page registered twice is listed twice. The options list is not
// reset, unlike after a registration.
void TOptionsService::AddPages(const std::string& key, const std::vector<TKWOptionPageClass>& pageClasses) {
  std::lock_guard guard(OptionsRegistrationLock());
  auto it = byKey_.find(key);
  if (it != byKey_.end()) infos_[it->second]->AddPageClasses(pageClasses);
}

void TOptionsService::RegisterOptionPages(const TKWOptionsObjectClass& optionClass,
                                          const std::vector<TKWOptionPageClass>& pageClasses) {
  AddPages(OptionRegistrationKey(optionClass.GetCategory(), optionClass.GetName()), pageClasses);
}

void TOptionsService::RegisterOptionPages(IKWOptionsObject& option, const std::vector<TKWOptionPageClass>& pageClasses) {
  AddPages(OptionRegistrationKey(option.GetOptionsCategory(), option.GetOptionsName()), pageClasses);
}

// An option no one registered may be a package's that has not been loaded yet.
std::shared_ptr<IKWOptionsObject> TOptionsService::GetOptionsObject(std::string_view category,
                                                                    std::string_view name) {
  if (auto option = OptionsList()->Get(category, name)) return option;
  // OptionsList is called afresh because a registration made by a newly loaded package resets the
  // list, and the one searched before would lack it.
  return DemandDeferredPackages() ? OptionsList()->Get(category, name) : nullptr;
}

std::shared_ptr<IKWOptionsObject> TOptionsService::FindOptionsObject(std::string_view name) {
  if (auto option = OptionsList()->Find(name)) return option;
  return DemandDeferredPackages() ? OptionsList()->Find(name) : nullptr;
}

std::shared_ptr<IStringExpand> TOptionsService::GetStringExpand() { return NewOptionStringExpand(); }

const TOptionInfo* TOptionsService::GetOptionInfo(int index) {
  std::lock_guard guard(OptionsRegistrationLock());
  if (index < 0 || std::size_t(index) >= infos_.size()) return nullptr;
  // The service owns the record, and growth of infos_ moves only the owning pointers, so the
  // address stays valid. The lock covers this look-up, not later reads through the pointer.
  return infos_[std::size_t(index)].get();
}

const TOptionInfo* TOptionsService::GetOptionInfo(IKWOptionsObject& option) {
  const std::string key = OptionRegistrationKey(option.GetOptionsCategory(), option.GetOptionsName());
  std::lock_guard guard(OptionsRegistrationLock());
  auto it = byKey_.find(key);
  return it == byKey_.end() ? nullptr : infos_[it->second].get();
}

int TOptionsService::GetOptionInfoCount() {
  std::lock_guard guard(OptionsRegistrationLock());
  return int(infos_.size());
}

void TOptionsService::RegisterCustomOption(std::string_view optionTypeId, std::string_view searchKeyWords,
                                           std::shared_ptr<TBitmap> picture) {
  {
    std::lock_guard guard(OptionsRegistrationLock());
    auto defs = CustomActionOptionDefs();
    auto def = defs ? defs->GetOptionsDef(optionTypeId) : nullptr;
    // Thrown before Add and the reset, so the registrations and the current list stay as they
    // were.
    if (!def) throw EArgumentException("No loaded action package defines the options " + std::string(optionTypeId));
    auto info = std::make_unique<TOptionInfo>();
    // Package-defined options share this one class object; the key and OptionTypeID tell them
    // apart.
    info->OptionClass = &UserOptionsObjectClass();
    info->Category = def->GetCategory();
    info->Name = OptionRegistrationKey(info->Category, def->GetOptionTitle());
    info->Bitmap = std::move(picture);
    info->OptionTypeID = std::string(optionTypeId);
    info->OptionType = def->GetSaveLocation() == olUser ? ktUser : ktMachine;
    info->SearchKeyWords = std::string(searchKeyWords);
    Add(std::move(info));
  }
  ResetRegisteredOptionsList();
}

TCriticalSection& OptionsRegistrationLock() {
  // Never deleted, so no order of destruction at exit can end it while it is still needed.
  static TCriticalSection* lock = new TCriticalSection;  // used by static objects' shut-down as well
  return *lock;
}

// Has to run before the first OptionsService call, which resolves this registration.
void RegisterOptionsService() { TCoreIoCRegister::RegisterType<IOptionsService, TOptionsService>(true); }

std::shared_ptr<IOptionsService> OptionsService() { return TCoreIoC::Resolve<IOptionsService>(); }

std::shared_ptr<IKWOptionsDef> OptionsDef() { return Supports<IKWOptionsDef>(OptionsService()); }

std::shared_ptr<ICustomOptionsService> CustomOptionsService() {
  return Supports<ICustomOptionsService>(OptionsService());
}

}  // namespace quillon

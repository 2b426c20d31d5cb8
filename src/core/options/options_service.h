// The options service: the registrations of option classes (and of the options that action
// packages define) from which the options list is built, and the look-ups hosts and scripts
// use to reach the current option objects.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"
#include "core/base/names.h"
#include "core/options/option_page.h"
#include "core/options/options_store_interfaces.h"
#include "core/utils/critical_section.h"

namespace quillon {

class IKWOptionsObject;
class IStringExpand;
class TBitmap;
class TKWOptionsObjectClass;

// One registration: a class under the key category + "\" + name, the pages that edit it, and
// for a package-defined option its type identifier and file.
struct TOptionInfo {
  const TKWOptionsObjectClass* OptionClass = nullptr;
  std::string Name;  // the registration key
  std::string Category;
  std::string IconResourceName;
  std::shared_ptr<TBitmap> Bitmap;  // a 16 by 16 picture, when the host loaded one
  int ImageIndex = -1;
  std::vector<TKWOptionPageClass> PageClasses;  // in tab order
  std::string OptionTypeID;  // empty for registered classes
  TKWOptionType OptionType = ktMachine;
  std::string SearchKeyWords;

  void AddPageClasses(const std::vector<TKWOptionPageClass>& pages) {
    PageClasses.insert(PageClasses.end(), pages.begin(), pages.end());
  }
  int GetPageClassCount() const { return int(PageClasses.size()); }
};

class IOptionsService : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{86FBD8CD-FB8F-42AA-BC1C-03D643FEE2C4}";

  // A key already registered is ignored. Every registration resets the options list.
  virtual void RegisterOption(const TKWOptionsObjectClass& optionClass, std::string_view iconResourceName) = 0;
  // Appends pages to a registration; nothing happens for a key that is not registered. Only
  // the IDE host shows them, so packages register them only there.
  virtual void RegisterOptionPages(const TKWOptionsObjectClass& optionClass,
                                   const std::vector<TKWOptionPageClass>& pageClasses) = 0;
  virtual void RegisterOptionPages(IKWOptionsObject& option, const std::vector<TKWOptionPageClass>& pageClasses) = 0;
  // The current options list's object of category and name, or found by a name; empty when
  // there is none.
  virtual std::shared_ptr<IKWOptionsObject> GetOptionsObject(std::string_view category, std::string_view name) = 0;
  virtual std::shared_ptr<IKWOptionsObject> FindOptionsObject(std::string_view name) = 0;
  // An expander of option texts; none until engine start-up installed its maker.
  virtual std::shared_ptr<IStringExpand> GetStringExpand() = 0;
};

class IKWOptionsDef : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{744FE559-FC59-46F4-9375-A5B02094DEC7}";

  // Null for an index outside the registrations, or an object that is not registered.
  virtual const TOptionInfo* GetOptionInfo(int index) = 0;
  virtual const TOptionInfo* GetOptionInfo(IKWOptionsObject& option) = 0;
  virtual int GetOptionInfoCount() = 0;
};

class ICustomOptionsService : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{6B0669C2-2E90-449C-9BEF-83DF3B54B3F0}";

  // Registers the options page an action package defines under the type identifier. Raises
  // EArgumentException when no loaded package defines it.
  virtual void RegisterCustomOption(std::string_view optionTypeId, std::string_view searchKeyWords,
                                    std::shared_ptr<TBitmap> picture) = 0;
};

class TOptionsService : public IOptionsService, public IKWOptionsDef, public ICustomOptionsService {
 public:
  TOptionsService();
  ~TOptionsService() override;

  void RegisterOption(const TKWOptionsObjectClass& optionClass, std::string_view iconResourceName) override;
  void RegisterOptionPages(const TKWOptionsObjectClass& optionClass,
                           const std::vector<TKWOptionPageClass>& pageClasses) override;
  void RegisterOptionPages(IKWOptionsObject& option, const std::vector<TKWOptionPageClass>& pageClasses) override;
  std::shared_ptr<IKWOptionsObject> GetOptionsObject(std::string_view category, std::string_view name) override;
  std::shared_ptr<IKWOptionsObject> FindOptionsObject(std::string_view name) override;
  std::shared_ptr<IStringExpand> GetStringExpand() override;

  const TOptionInfo* GetOptionInfo(int index) override;
  const TOptionInfo* GetOptionInfo(IKWOptionsObject& option) override;
  int GetOptionInfoCount() override;

  void RegisterCustomOption(std::string_view optionTypeId, std::string_view searchKeyWords,
                            std::shared_ptr<TBitmap> picture) override;

 private:
  // Keeps the registration unless its key is taken.
  void Add(std::unique_ptr<TOptionInfo> info);
  void AddPages(const std::string& key, const std::vector<TKWOptionPageClass>& pageClasses);

  std::vector<std::unique_ptr<TOptionInfo>> infos_;  // in registration order
  NameMap<std::size_t> byKey_;
};

// The key an option class is registered and listed under.
inline std::string OptionRegistrationKey(std::string_view category, std::string_view name) {
  return std::string(category) + "\\" + std::string(name);
}

// The lock that serialises registrations with the building and resetting of the options list.
TCriticalSection& OptionsRegistrationLock();

// Registers TOptionsService with the container as the singleton of IOptionsService.
void RegisterOptionsService();
// The singleton as each of its interfaces.
std::shared_ptr<IOptionsService> OptionsService();
std::shared_ptr<IKWOptionsDef> OptionsDef();
std::shared_ptr<ICustomOptionsService> CustomOptionsService();

}  // namespace quillon

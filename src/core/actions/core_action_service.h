// The action-type registry: types by category, display name and key, their icons' slots in the
// image list, property pages per class and the listeners told every change.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

#include "core/actions/action_service.h"
#include "core/actions/action_type_data.h"
#include "core/actions/image_manager.h"
#include "core/base/names.h"

namespace quillon {

// Reads an action type's icon from the module that holds its class; false when there is none.
using TActionIconLoader =
    std::function<bool(const TKWActionClass& actionClass, const std::string& resourceName, TBitmap& icon)>;
// Keeps a property editor for the design-time editors.
using TPropertyEditorRegistrar =
    std::function<void(const std::string& propertyType, const TKWActionClass& actionClass,
                       const std::string& propertyName, const std::string& editorClass)>;

// What the host program gives the registry. Only the IDE host installs an icon loader, so
// other hosts read no icons and every type keeps image index -1.
struct TActionServiceHost {
  TActionIconLoader IconLoader;
  TPropertyEditorRegistrar PropertyEditorRegistrar;
};

// Set by the host before the registry is first made; registries made later take it.
void SetActionServiceHost(TActionServiceHost host);

// One category of the registry; owns its types, in registration order.
class TBuildActionCategory {
 public:
  explicit TBuildActionCategory(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const noexcept { return name_; }
  void AddActionType(std::shared_ptr<TKWActionTypeData> actionType);
  // Empty for an index out of range.
  std::shared_ptr<TKWActionTypeData> GetActionInfo(int index) const;
  int GetActionInfoCount() const noexcept { return static_cast<int>(types_.size()); }
  // The first type whose display name is exactly name.
  std::shared_ptr<TKWActionTypeData> GetActionTypeByName(const std::string& name) const;
  // Removes the type; answers its image index, -1 when the category does not hold it.
  int RemoveActionType(const TKWActionTypeData& actionType);

 private:
  std::string name_;
  std::vector<std::shared_ptr<TKWActionTypeData>> types_;
};

class TCoreActionService final : public ICoreActionService,
                                 public ICoreActionServiceEx,
                                 public ICoreActionImageManager,
                                 public ICoreCustomActionRegister {
 public:
  // With the host set by SetActionServiceHost.
  TCoreActionService();
  explicit TCoreActionService(TActionServiceHost host);
  ~TCoreActionService() override;

  // The same registry as IActionServiceInternal. It is a part of its own, as its operation
  // names overlap with ICoreActionService's.
  IActionServiceInternal& Internal() noexcept;

  // ICoreActionService
  void RegisterActionType(const std::string& category, const TKWActionClass& actionClass,
                          const std::string& iconResourceName = {}) override;
  TKWActionClass GetActionClassByName(const std::string& name) const override;
  void RegisterPropertyPages(const TClassInfo& actionClass, const std::vector<TPropertyPageClass>& pages) override;
  void RegisterPropertyEditor(const std::string& propertyType, const TKWActionClass& actionClass,
                              const std::string& propertyName, const std::string& editorClass) override;

  // ICoreActionServiceEx
  TBuildActionCategories GetCategories() const override;

  // ICoreActionImageManager
  int GetImageIndexByTypeID(const std::string& key) const override;
  int GetImageIndexByClass(const TClassInfo& actionClass) const override;
  int GetImageIndexByName(const std::string& key) const override;
  void UpdateActionImage(TKWAction& action) const override;
  const TActionImageList& GetImageList() const override { return images_; }
  int GetStatusImageIndex(TKWImageType image) const override { return static_cast<int>(image); }

  // ICoreCustomActionRegister
  void BeginBatch() override;
  void RegisterCustomActionType(const TCustomActionRegoRec& record) override;
  void UnregisterCustomActionType(const std::string& name, const std::string& category,
                                  const std::string& customActionId) override;
  void EndBatch() override;

 private:
  class TInternal;
  using TypeMap = NameMap<std::shared_ptr<TKWActionTypeData>>;

  TBuildActionCategory& FindOrCreateCategory(const std::string& name);
  std::shared_ptr<TKWActionTypeData> FindByKey(const std::string& key) const;
  std::shared_ptr<TKWActionTypeData> FindByName(const std::string& name) const;
  int LoadIcon(const TKWActionClass& actionClass, const std::string& resourceName);
  int StoreCustomImage(const TBitmap& bitmap);
  void AddType(std::shared_ptr<TKWActionTypeData> actionType, const std::string& key);
  void NotifyAdded(const TKWActionTypeData& actionType);
  template <class Call>
  void NotifyEach(Call call);

  TActionServiceHost host_;
  std::unique_ptr<TInternal> internal_;
  // A package whose loading was put off may register its types from any thread, while other
  // threads look types and icons up: changes take it alone, lookups together. Listeners are
  // told outside it, so that they may look the registry up.
  mutable std::shared_mutex lock_;
  std::vector<std::shared_ptr<IActionRegistrationNotifier>> notifiers_;
  // In ascending order of the name by ordinal comparison; found through categoryByName_
  // case-insensitively.
  std::vector<std::unique_ptr<TBuildActionCategory>> categories_;
  NameMap<TBuildActionCategory*> categoryByName_;
  std::map<const TClassInfo*, std::vector<TPropertyPageClass>> propertyPages_;
  TActionImageList images_;
  int freeImageIndex_ = -1;
  std::string currentPackage_ = "Core";
  TypeMap typesByName_;
  TypeMap typesByKey_;
};

}  // namespace quillon

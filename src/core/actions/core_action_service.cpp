#include "core/actions/core_action_service.h"

#include <algorithm>
#include <utility>

#include "core/actions/base_action.h"
#include "core/base/names.h"
#include "core/serialization/serialization_registry.h"
#include "core/utils/deferred_packages.h"

namespace quillon {

// ---- categories ----------------------------------------------------------------------------

void TBuildActionCategory::AddActionType(std::shared_ptr<TKWActionTypeData> actionType) {
  types_.push_back(std::move(actionType));
}

std::shared_ptr<TKWActionTypeData> TBuildActionCategory::GetActionInfo(int index) const {
  if (index < 0 || index >= GetActionInfoCount()) return nullptr;
  return types_[static_cast<size_t>(index)];
}

std::shared_ptr<TKWActionTypeData> TBuildActionCategory::GetActionTypeByName(const std::string& name) const {
  for (const auto& type : types_) {
    if (type->Name() == name) return type;
  }
  return nullptr;
}

int TBuildActionCategory::RemoveActionType(const TKWActionTypeData& actionType) {
  auto found = std::find_if(types_.begin(), types_.end(), [&](const auto& type) { return type.get() == &actionType; });
  if (found == types_.end()) return -1;
  const int imageIndex = (*found)->ImageIndex();
  types_.erase(found);
  return imageIndex;
}

namespace {

// ---- snapshots handed to the editors -------------------------------------------------------

class TBuildActionTestInfo final : public IBuildActionInfo {
 public:
  explicit TBuildActionTestInfo(std::shared_ptr<const TKWActionTypeData> info) : info_(std::move(info)) {}

  TKWActionClass GetActionClass() const override { return info_->ActionClass(); }
  std::string GetActionClassName() const override { return info_->ActionClass().ClassName(); }
  std::string GetDisplayName() const override { return info_->Name(); }
  std::string GetCategory() const override { return info_->Category(); }
  std::string GetActionTypeID() const override { return info_->ActionTypeID(); }
  int GetImageIndex() const override { return info_->ImageIndex(); }
  std::string GetPackage() const override { return info_->Package(); }
  std::string GetKeywords() const override { return info_->Keywords(); }

 private:
  std::shared_ptr<const TKWActionTypeData> info_;
};

class TBuildActionTestCategory final : public IBuildActionCategory {
 public:
  explicit TBuildActionTestCategory(std::string name) : name_(std::move(name)) {}

  std::string GetName() const override { return name_; }
  const std::vector<std::shared_ptr<IBuildActionInfo>>& GetActions() const override { return actions_; }
  void Add(std::shared_ptr<IBuildActionInfo> info) { actions_.push_back(std::move(info)); }

 private:
  std::string name_;
  std::vector<std::shared_ptr<IBuildActionInfo>> actions_;
};

// Tells one notifier one change; EndUpdate comes even when the change itself fails.
template <class Change>
void NotifyUpdate(IActionRegistrationNotifier& notifier, Change change) {
  notifier.BeginUpdate();
  try {
    change(notifier);
  } catch (...) {
    notifier.EndUpdate();
    throw;
  }
  notifier.EndUpdate();
}

}  // namespace

// ---- the internal interface ----------------------------------------------------------------

class TCoreActionService::TInternal final : public IActionServiceInternal {
 public:
  explicit TInternal(TCoreActionService& owner) : owner_(owner) {}

  void AddNotifier(const std::shared_ptr<IActionRegistrationNotifier>& notifier, bool replay) override {
    if (!notifier) return;
    std::vector<std::shared_ptr<TKWActionTypeData>> registered;
    {
      std::unique_lock lock(owner_.lock_);
      owner_.notifiers_.push_back(notifier);
      if (!replay) return;
      for (const auto& category : owner_.categories_) {
        for (int i = 0; i < category->GetActionInfoCount(); ++i) registered.push_back(category->GetActionInfo(i));
      }
    }
    NotifyUpdate(*notifier, [&](IActionRegistrationNotifier& n) {
      for (const auto& type : registered) n.ActionTypeAdded(*type);
    });
  }

  void RemoveNotifier(const std::shared_ptr<IActionRegistrationNotifier>& notifier) override {
    std::unique_lock lock(owner_.lock_);
    auto& list = owner_.notifiers_;
    list.erase(std::remove(list.begin(), list.end(), notifier), list.end());
  }

  bool GetPropertyPages(const TClassInfo& actionClass, std::vector<TPropertyPageClass>& pages) const override {
    pages.clear();
    std::shared_lock lock(owner_.lock_);
    auto found = owner_.propertyPages_.find(&actionClass);
    if (found == owner_.propertyPages_.end()) return false;
    pages = found->second;
    return true;
  }

  TKWActionClass GetActionClassByName(const std::string& name) const override {
    return owner_.GetActionClassByName(name);
  }

  std::string GetPackageByName(const std::string& name) const override {
    auto type = owner_.FindByName(name);
    return type ? type->Package() : std::string();
  }

  std::string GetPackageByTypeID(const std::string& key) const override {
    auto type = owner_.FindByKey(key);
    return type ? type->Package() : std::string();
  }

  std::string GetCurrentPackage() const override {
    std::shared_lock lock(owner_.lock_);
    return owner_.currentPackage_;
  }
  void SetCurrentPackage(const std::string& package) override {
    std::unique_lock lock(owner_.lock_);
    owner_.currentPackage_ = package;
  }

  std::string GetActionNameByTypeID(const std::string& key) const override {
    auto type = owner_.FindByKey(key);
    return type ? type->Name() : std::string();
  }

 private:
  TCoreActionService& owner_;
};

// ---- the registry --------------------------------------------------------------------------

namespace {

TActionServiceHost& HostSlot() {
  static TActionServiceHost host;
  return host;
}

}  // namespace

void SetActionServiceHost(TActionServiceHost host) { HostSlot() = std::move(host); }

TCoreActionService::TCoreActionService() : TCoreActionService(HostSlot()) {}

TCoreActionService::TCoreActionService(TActionServiceHost host)
    : host_(std::move(host)), internal_(std::make_unique<TInternal>(*this)) {
  // The status images hold the first slots whether or not a host draws them.
  for (int i = 0; i < kStatusImageCount; ++i) images_.Add(TBitmap());
}

TCoreActionService::~TCoreActionService() = default;

IActionServiceInternal& TCoreActionService::Internal() noexcept { return *internal_; }

template <class Call>
void TCoreActionService::NotifyEach(Call call) {
  // A listener may add or remove listeners while it is told.
  std::vector<std::shared_ptr<IActionRegistrationNotifier>> notifiers;
  {
    std::shared_lock lock(lock_);
    notifiers = notifiers_;
  }
  for (const auto& notifier : notifiers) call(*notifier);
}

void TCoreActionService::NotifyAdded(const TKWActionTypeData& actionType) {
  NotifyEach([&](IActionRegistrationNotifier& notifier) {
    NotifyUpdate(notifier, [&](IActionRegistrationNotifier& n) { n.ActionTypeAdded(actionType); });
  });
}

TBuildActionCategory& TCoreActionService::FindOrCreateCategory(const std::string& name) {
  if (auto found = categoryByName_.find(name); found != categoryByName_.end()) return *found->second;
  auto category = std::make_unique<TBuildActionCategory>(name);
  TBuildActionCategory& result = *category;
  // Ordinal order of the spelling first seen; the lookup above is what ignores case.
  auto before = std::find_if(categories_.begin(), categories_.end(),
                             [&](const auto& existing) { return existing->Name() >= name; });
  categories_.insert(before, std::move(category));
  categoryByName_.emplace(name, &result);
  return result;
}

std::shared_ptr<TKWActionTypeData> TCoreActionService::FindByKey(const std::string& key) const {
  std::shared_lock lock(lock_);
  auto found = typesByKey_.find(key);
  return found == typesByKey_.end() ? nullptr : found->second;
}

std::shared_ptr<TKWActionTypeData> TCoreActionService::FindByName(const std::string& name) const {
  std::shared_lock lock(lock_);
  auto found = typesByName_.find(name);
  return found == typesByName_.end() ? nullptr : found->second;
}

void TCoreActionService::AddType(std::shared_ptr<TKWActionTypeData> actionType, const std::string& key) {
  FindOrCreateCategory(actionType->Category()).AddActionType(actionType);
  typesByName_[actionType->Name()] = actionType;
  typesByKey_[key] = std::move(actionType);
}

int TCoreActionService::LoadIcon(const TKWActionClass& actionClass, const std::string& resourceName) {
  if (!host_.IconLoader || resourceName.empty()) return -1;
  try {
    TBitmap icon;
    if (!host_.IconLoader(actionClass, resourceName, icon)) return -1;
    if (icon.Width() != TActionImageList::kImageSize || icon.Height() != TActionImageList::kImageSize) return -1;
    return images_.Add(std::move(icon));
  } catch (const std::exception&) {
    // A missing or broken icon never fails the registration.
    return -1;
  }
}

void TCoreActionService::RegisterActionType(const std::string& category, const TKWActionClass& actionClass,
                                            const std::string& iconResourceName) {
  if (!actionClass) throw EAssertionFailed("RegisterActionType needs an action class");
  const std::string& className = actionClass.ClassName();
  std::shared_ptr<TKWActionTypeData> actionType;
  {
    std::unique_lock lock(lock_);
    if (typesByKey_.count(className)) return;
    actionType = std::make_shared<TKWActionTypeData>(
        actionClass, actionClass.ActionName ? actionClass.ActionName() : className, category, currentPackage_,
        std::string(), actionClass.ActionKeywords ? actionClass.ActionKeywords() : std::string());
    actionType->SetImageIndex(LoadIcon(actionClass, iconResourceName));
    AddType(actionType, className);
  }
  // Before the listeners: one that fails must not keep projects from storing the class.
  TSerializationRegistry::RegisterClassInfo(*actionClass.Info, className, false);
  NotifyAdded(*actionType);
}

TKWActionClass TCoreActionService::GetActionClassByName(const std::string& name) const {
  auto type = FindByName(name);
  // A type no one registered may be a package's that has not been loaded yet.
  if (!type && DemandDeferredPackages()) type = FindByName(name);
  return type ? type->ActionClass() : TKWActionClass();
}

void TCoreActionService::RegisterPropertyPages(const TClassInfo& actionClass,
                                               const std::vector<TPropertyPageClass>& pages) {
  std::unique_lock lock(lock_);
  auto& list = propertyPages_[&actionClass];
  list.insert(list.end(), pages.begin(), pages.end());
}

void TCoreActionService::RegisterPropertyEditor(const std::string& propertyType, const TKWActionClass& actionClass,
                                                const std::string& propertyName, const std::string& editorClass) {
  if (host_.PropertyEditorRegistrar) {
    host_.PropertyEditorRegistrar(propertyType, actionClass, propertyName, editorClass);
  }
}

TBuildActionCategories TCoreActionService::GetCategories() const {
  // Whoever lists the types lists the packages' too, loaded now if their loading was put off.
  DemandDeferredPackages();
  std::shared_lock lock(lock_);
  TBuildActionCategories result;
  result.reserve(categories_.size());
  for (const auto& category : categories_) {
    auto snapshot = std::make_shared<TBuildActionTestCategory>(category->Name());
    for (int i = 0; i < category->GetActionInfoCount(); ++i) {
      snapshot->Add(std::make_shared<TBuildActionTestInfo>(category->GetActionInfo(i)));
    }
    result.push_back(std::move(snapshot));
  }
  return result;
}

int TCoreActionService::GetImageIndexByTypeID(const std::string& key) const {
  auto type = FindByKey(key);
  return type ? type->ImageIndex() : -1;
}

int TCoreActionService::GetImageIndexByClass(const TClassInfo& actionClass) const {
  return GetImageIndexByTypeID(actionClass.Name());
}

int TCoreActionService::GetImageIndexByName(const std::string& key) const { return GetImageIndexByTypeID(key); }

void TCoreActionService::UpdateActionImage(TKWAction& action) const {
  action.SetimageIndex(GetImageIndexByClass(action.ClassType()));
}

void TCoreActionService::BeginBatch() {
  NotifyEach([](IActionRegistrationNotifier& notifier) { notifier.BeginBatch(); });
}

void TCoreActionService::EndBatch() {
  NotifyEach([](IActionRegistrationNotifier& notifier) { notifier.EndBatch(); });
}

int TCoreActionService::StoreCustomImage(const TBitmap& bitmap) {
  const int slot = freeImageIndex_;
  // A picture of the wrong size would leave the slot showing the type removed before, so the
  // type goes without an icon and the slot stays free for the next one.
  if (bitmap.Width() != TActionImageList::kImageSize || bitmap.Height() != TActionImageList::kImageSize) return -1;
  freeImageIndex_ = -1;
  try {
    if (images_.Replace(slot, bitmap)) return slot;
    return images_.Add(bitmap);
  } catch (const std::exception&) {
    return -1;
  }
}

void TCoreActionService::RegisterCustomActionType(const TCustomActionRegoRec& record) {
  std::shared_ptr<TKWActionTypeData> actionType;
  {
    std::unique_lock lock(lock_);
    if (typesByKey_.count(record.CustomActionID)) return;
    if (record.SerializeAs.empty()) throw EKWException("Action [" + record.Name + "] had no serialize as value");
    if (!record.ActionClass) throw EAssertionFailed("RegisterCustomActionType needs an action class");
    actionType = std::make_shared<TKWActionTypeData>(record.ActionClass, record.Name, record.Category,
                                                     record.Package, record.CustomActionID, record.SearchKeyWords);
    actionType->SetImageIndex(record.Bitmap ? StoreCustomImage(*record.Bitmap) : -1);
    AddType(actionType, record.CustomActionID);
  }
  TSerializationRegistry::RegisterClassInfo(*record.ActionClass.Info, record.SerializeAs, false);
  NotifyAdded(*actionType);
}

void TCoreActionService::UnregisterCustomActionType(const std::string& name, const std::string& /*category*/,
                                                    const std::string& customActionId) {
  NotifyEach([&](IActionRegistrationNotifier& notifier) {
    NotifyUpdate(notifier, [&](IActionRegistrationNotifier& n) { n.ActionTypeRemoved(customActionId); });
  });

  auto type = customActionId.empty() ? FindByName(name) : FindByKey(customActionId);
  if (!type) return;
  std::unique_lock lock(lock_);
  // Out of both dictionaries, so no lookup reaches a type that is gone.
  std::erase_if(typesByName_, [&](const auto& entry) { return entry.second == type; });
  std::erase_if(typesByKey_, [&](const auto& entry) { return entry.second == type; });

  // The category the type was registered in holds it, whatever category the caller named.
  auto category = categoryByName_.find(type->Category());
  if (category == categoryByName_.end()) return;
  // By identity: a type registered without an ID must not take a built-in type with it.
  const int imageIndex = category->second->RemoveActionType(*type);
  if (imageIndex >= 0) freeImageIndex_ = imageIndex;
}

}  // namespace quillon

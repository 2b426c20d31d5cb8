// The action-type registry's interfaces: registering built-in, plug-in and package-defined
// action types, finding them again, and telling listeners such as the editor's palette.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/actions/action_class.h"
#include "core/actions/image_manager.h"
#include "core/actions/property_pages.h"
#include "core/base/interface.h"
#include "core/graphics/bitmap.h"

namespace quillon {

class TKWActionTypeData;

// One registered type as the editors see it.
class IBuildActionInfo : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{BE4C1D5A-6C86-40A4-B9AB-3BA7001E505B}";

  virtual TKWActionClass GetActionClass() const = 0;
  virtual std::string GetActionClassName() const = 0;
  virtual std::string GetDisplayName() const = 0;
  virtual std::string GetCategory() const = 0;
  virtual std::string GetActionTypeID() const = 0;
  virtual int GetImageIndex() const = 0;
  virtual std::string GetPackage() const = 0;
  virtual std::string GetKeywords() const = 0;
};

class IBuildActionCategory : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{BE6D4834-3103-4186-A555-B227FCAC0F1A}";

  virtual std::string GetName() const = 0;
  // The category's types in registration order.
  virtual const std::vector<std::shared_ptr<IBuildActionInfo>>& GetActions() const = 0;
};

using TBuildActionCategories = std::vector<std::shared_ptr<IBuildActionCategory>>;

// Told every change of the registry. Each addition or removal comes between BeginUpdate and
// EndUpdate; a package reload wraps its changes in BeginBatch and EndBatch.
class IActionRegistrationNotifier : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{8B72B986-1E03-47F6-A3B6-4734516AB804}";

  virtual void BeginBatch() = 0;
  virtual void BeginUpdate() = 0;
  virtual void ActionTypeAdded(const TKWActionTypeData& actionType) = 0;
  virtual void ActionTypeRemoved(const std::string& customActionId) = 0;
  virtual void EndUpdate() = 0;
  virtual void EndBatch() = 0;
};

class ICoreActionService : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{6F5CFE13-E41A-411F-837E-A45C67B1EDEE}";

  // Registers a built-in or plug-in type; a class registered before is ignored. The icon is
  // read from iconResourceName only inside the IDE host.
  virtual void RegisterActionType(const std::string& category, const TKWActionClass& actionClass,
                                  const std::string& iconResourceName = {}) = 0;
  // The class of the type with that display name (any case); empty when none.
  virtual TKWActionClass GetActionClassByName(const std::string& name) const = 0;
  // Appends page kinds to the class's pages, in order.
  virtual void RegisterPropertyPages(const TClassInfo& actionClass, const std::vector<TPropertyPageClass>& pages) = 0;
  // Hands the arguments to the design-time property-editor runtime, when a host installed one.
  virtual void RegisterPropertyEditor(const std::string& propertyType, const TKWActionClass& actionClass,
                                      const std::string& propertyName, const std::string& editorClass) = 0;
};

class ICoreActionServiceEx : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{50F3F3EE-D44B-4241-B657-BF24E94961EE}";

  // One entry per category in category order, each with its types in registration order.
  virtual TBuildActionCategories GetCategories() const = 0;
};

class IActionServiceInternal : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{BEA32033-9447-4764-A05C-2D684BA77204}";

  // With replay, the notifier is told every type registered so far, in category order.
  virtual void AddNotifier(const std::shared_ptr<IActionRegistrationNotifier>& notifier, bool replay) = 0;
  virtual void RemoveNotifier(const std::shared_ptr<IActionRegistrationNotifier>& notifier) = 0;
  // Replaces pages with the class's page kinds; false (and pages empty) when it has none.
  virtual bool GetPropertyPages(const TClassInfo& actionClass, std::vector<TPropertyPageClass>& pages) const = 0;
  virtual TKWActionClass GetActionClassByName(const std::string& name) const = 0;
  // By display name; empty when unknown.
  virtual std::string GetPackageByName(const std::string& name) const = 0;
  // key: an action type ID, or the class name of a type without one; empty when unknown.
  virtual std::string GetPackageByTypeID(const std::string& key) const = 0;
  virtual std::string GetCurrentPackage() const = 0;
  // The package that every type registered from now on records.
  virtual void SetCurrentPackage(const std::string& package) = 0;
  virtual std::string GetActionNameByTypeID(const std::string& key) const = 0;
};

// A package-defined action type.
struct TCustomActionRegoRec {
  std::string Name;
  std::string Category;
  std::string Package;
  TKWActionClass ActionClass;
  std::optional<TBitmap> Bitmap;
  std::string CustomActionID;
  std::string SerializeAs;
  std::string SearchKeyWords;
};

class ICoreCustomActionRegister : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{7A68B297-E72A-416A-B6A8-6401FB8A5E09}";

  virtual void BeginBatch() = 0;
  // Raises EKWException when the record has no SerializeAs.
  virtual void RegisterCustomActionType(const TCustomActionRegoRec& record) = 0;
  // Finds the type by ID, or by display name when the ID is empty.
  virtual void UnregisterCustomActionType(const std::string& name, const std::string& category,
                                          const std::string& customActionId) = 0;
  virtual void EndBatch() = 0;
};

// The registry from the service container.
std::shared_ptr<ICoreActionService> ActionService();
// The same object as IActionServiceInternal; raises EAssertionFailed when it has none.
std::shared_ptr<IActionServiceInternal> ActionServiceInternal();
// The same object as ICoreActionImageManager; empty when it has none.
std::shared_ptr<ICoreActionImageManager> ActionImageManager();
// The same object as ICoreCustomActionRegister; empty when it has none.
std::shared_ptr<ICoreCustomActionRegister> CustomActionRegister();

namespace action_service {
// Registers the registry as the container's singleton ICoreActionService; a second call
// raises the container's duplicate-registration error.
void RegisterTypes();
// Drops the singleton so the next resolution makes a fresh registry.
void Shutdown();
}  // namespace action_service

}  // namespace quillon

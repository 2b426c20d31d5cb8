// The contract between an action type's property pages and the editor that shows them. Pages
// are page models without a toolkit; the IDE host draws them and calls these operations.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/exception.h"
#include "core/base/interface.h"

namespace quillon {

class IKWAction;

// Base of the failures the plug-in interface raises.
QUILLON_DECLARE_EXCEPTION(EKWException, Exception);

class IPropertyPage : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{DCBF5E68-5E30-4319-8C5B-2DDCD2A6EB49}";

  // Fills the page from the action.
  virtual void ReadActionData(IKWAction& action) = 0;
  // Stores the page's values into the action.
  virtual void WriteActionData(IKWAction& action) = 0;
  // The tab caption.
  virtual std::string PageName() const = 0;
};

// Called when the editor shows the page and when it leaves it.
class IPropertyPageActivate : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{FCA0ACF0-71F4-4BE8-96B6-10850184C2BF}";

  virtual void OnPageActivate() = 0;
  virtual void OnPageDeActivate() = 0;
};

class IPropertyPageDestroy : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{D84C4FDA-C1D0-4848-B31C-37D114F5684C}";

  // Called before the page is destroyed, while its owner still exists.
  virtual void PageDestroy() = 0;
};

class IPropertyPageValidation : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{23808BED-EB87-47BB-99A4-9414C2F27D19}";

  // The page's check when the editor is accepted; false keeps the editor open.
  virtual bool Validate() = 0;
};

class IPropertyPageGetHint : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{5FFA4F01-2B80-4B4F-AB9F-39D417E5DA7E}";

  virtual std::string GetHint() const = 0;
};

// A marker: the page reads its action at once rather than when it is first shown.
class IPropertyPageNoDelayRead : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{BB302356-2988-4619-8D56-AD650A2E8C02}";
};

class IPropertyPageVariableChange : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{1C2F7B04-8879-4120-9A5F-642E2BC62827}";

  // The project's variables changed.
  virtual void VariableChanged() = 0;
};

// The editor that hosts an action's pages; pages find their sibling pages through it.
class IPropertyPageOwner : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{B33AEEDF-7861-47EC-ABD1-82FB1837C9D2}";

  virtual int GetPageCount() const = 0;
  // Empty for an index outside 0..GetPageCount()-1.
  virtual std::shared_ptr<IInterface> GetPage(int index) const = 0;
};

// A kind of property page: its class name and how to make a page of it.
struct TPropertyPageClass {
  std::string ClassName;
  std::function<std::shared_ptr<IPropertyPage>()> Create;
};

}  // namespace quillon

// Base of the property pages of the shared forms and the plug-ins: named control states and a
// binding table read in order and written in order, the enabling rules applied by
// UpdateActions. Testable without a toolkit; the host draws the states.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/actions/property_pages.h"
#include "forms/pages/control_state.h"
#include "forms/pages/page_binding.h"

namespace quillon {

class IInterface;
class IKWAction;

class TPageModel : public IPropertyPage, public IPropertyPageActivate {
 public:
  explicit TPageModel(std::string pageName) : pageName_(std::move(pageName)) {}

  std::string PageName() const override { return pageName_; }
  // Keeps the action for the page's dialogs, fills every bound control in table order, then
  // applies the enabling rules.
  void ReadActionData(IKWAction& action) override;
  // Stores every bound control in table order (the write order).
  void WriteActionData(IKWAction& action) override;
  void OnPageActivate() override { UpdateActions(); }
  void OnPageDeActivate() override {}

  // Applies each row's enabling rule; pages call it after the user changes a control.
  virtual void UpdateActions();

  // A control of the page; an unknown name raises EKWException naming it.
  TControlState& Control(std::string_view name);
  const TControlState& Control(std::string_view name) const;
  const std::vector<TPageBinding>& Bindings() const { return bindings_; }

 protected:
  TControlState& AddControl(std::string name, TControlState initial = {});
  void Bind(TPageBinding binding);
  // The action last read, for the dialogs that expand through it; not owned, and only valid
  // while the editor that shows the page keeps the action.
  IKWAction* Action() const { return action_; }
  std::shared_ptr<IInterface> ActionInterface() const;

 private:
  std::string pageName_;
  std::vector<std::pair<std::string, TControlState>> controls_;
  std::vector<TPageBinding> bindings_;
  IKWAction* action_ = nullptr;
};

}  // namespace quillon
